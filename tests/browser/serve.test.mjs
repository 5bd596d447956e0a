// SPDX-License-Identifier: GPL-3.0-or-later
// The site's file server: each file with the type a browser needs of it, the
// licences the page links to shown as text, nothing outside the site.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { get } from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startServer } from '../../web/serve.mjs';
import { siteDir } from './harness.mjs';

const text = 'text/plain; charset=utf-8';
const types = [
  ['', 'text/html; charset=utf-8'],
  ['index.html', 'text/html; charset=utf-8'],
  ['page.js', 'text/javascript; charset=utf-8'],
  ['veskaron.js', 'text/javascript; charset=utf-8'],
  ['xterm/xterm.mjs', 'text/javascript; charset=utf-8'],
  ['page.css', 'text/css; charset=utf-8'],
  ['xterm/xterm.css', 'text/css; charset=utf-8'],
  ['veskaron.wasm', 'application/wasm'],
  ['font/DejaVuSansMono-cp437.woff2', 'font/woff2'],
  ['font/LICENSE-DejaVu.txt', text],
  ['xterm/LICENSE.txt', text],
];

let server;
let url;
before(async () => {
  server = await startServer(siteDir, 0);
  url = `http://127.0.0.1:${server.address().port}/`;
});
after(async () => {
  await new Promise((resolve) => server?.close(resolve));
});

test('each file of the site is served with its type', async () => {
  for (const [file, type] of types) {
    const response = await fetch(url + file);
    assert.equal(response.status, 200, file);
    assert.equal(response.headers.get('content-type'), type, file);
    await response.arrayBuffer();
  }
});

test('the links of the page lead to text in the site', async () => {
  const page = readFileSync(path.join(siteDir, 'index.html'), 'utf8');
  const links = [...page.matchAll(/<a href="([^"]+)"/g)].map((match) => match[1]);
  assert.ok(links.length >= 2, 'the page links to the licences');
  for (const link of links) {
    const response = await fetch(new URL(link, url));
    assert.equal(response.status, 200, link);
    assert.equal(response.headers.get('content-type'), text, link);
    assert.match(await response.text(), /licen[cs]e|permission/i, link);
  }
});

// The paths as sent, not as a URL parser would tidy them; the build
// directory around the site holds CMakeCache.txt.
function status(requestPath) {
  return new Promise((resolve, reject) => {
    get({ host: '127.0.0.1', port: server.address().port, path: requestPath }, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on('error', reject);
  });
}

test('nothing outside the site is served', async () => {
  for (const request of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/..%2fCMakeCache.txt', '/missing.html', '/%zz']) {
    assert.equal(await status(request), 404, request);
  }
});
