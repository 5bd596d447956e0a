// SPDX-License-Identifier: GPL-3.0-or-later
// The site's file server: each file with the type a browser needs of it, the
// licences the page links to shown as text, nothing outside the site; the
// web app manifest and its icons.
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
  ['serviceWorker.js', 'text/javascript; charset=utf-8'],
  ['manifest.webmanifest', 'application/manifest+json'],
  ['icons/icon.svg', 'image/svg+xml'],
  ['icons/icon-192.png', 'image/png'],
  ['icons/icon-512.png', 'image/png'],
  ['veskaron.html', 'text/html; charset=utf-8'],
];

let server;
let url;
before(async () => {
  server = await startServer(siteDir, 0);
  url = `http://127.0.0.1:${server.address().port}/`;
});
after(async () => {
  server?.closeAllConnections();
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

test('the links of the page lead to the licences as text in the site, and to the page in one file', async () => {
  const page = readFileSync(path.join(siteDir, 'index.html'), 'utf8');
  const links = [...page.matchAll(/<a href="([^"]+)"[^>]*>([^<]*)</g)];
  const licences = links.filter((link) => link[2] === 'licence').map((link) => link[1]);
  assert.equal(licences.length, 2, 'the page links to the licences');
  assert.deepEqual(links.filter((link) => link[2] !== 'licence').map((link) => link[1]), ['veskaron.html']);
  for (const link of licences) {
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

// Width and height of a PNG image, from its header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the web app manifest: its start within the site, its icons there in their sizes', async () => {
  const manifest = await (await fetch(`${url}manifest.webmanifest`)).json();
  assert.equal(manifest.short_name, 'VESKARON');
  assert.equal(manifest.display, 'standalone');
  assert.equal(new URL(manifest.start_url, url).href, url);
  assert.equal(new URL(manifest.scope, url).href, url);
  const sizes = [];
  for (const icon of manifest.icons) {
    const response = await fetch(new URL(icon.src, url));
    assert.equal(response.status, 200, icon.src);
    assert.equal(response.headers.get('content-type'), icon.type, icon.src);
    const bytes = Buffer.from(await response.arrayBuffer());
    if (icon.type === 'image/png') assert.equal(pngSize(bytes), icon.sizes, icon.src);
    else assert.match(bytes.toString('utf8'), /^<svg [^>]*viewBox="0 0 512 512"/, icon.src);
    sizes.push(icon.sizes);
  }
  assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), 'the sizes a phone asks for');
});

test('the service worker keeps every file of the page', async () => {
  const worker = await (await fetch(`${url}serviceWorker.js`)).text();
  const files = JSON.parse(/^const files = (\[.*\]);$/m.exec(worker)[1]);
  assert.match(worker, /^const version = '[0-9a-f]{16}';$/m);
  const page = readFileSync(path.join(siteDir, 'index.html'), 'utf8');
  const script = readFileSync(path.join(siteDir, 'page.js'), 'utf8');
  // What the page loads, and the licences it links to; not the icons that
  // only installing fetches, nor the page in one file.
  const named = [
    ...[...page.matchAll(/<link rel="(?:icon|stylesheet|preload|manifest)" href="([^"]+)"/g)].map((match) => match[1]),
    ...[...page.matchAll(/<script [^>]*src="([^"]+)"/g)].map((match) => match[1]),
    ...[...page.matchAll(/<a href="([^"]+)">licence</g)].map((match) => match[1]),
    ...[...script.matchAll(/from '\.\/([^']+)'/g)].map((match) => match[1]),
  ];
  assert.ok(named.length >= 9, named.join(' '));
  for (const file of ['./', 'veskaron.wasm', ...named]) assert.ok(files.includes(file), file);
  for (const file of files) {
    const response = await fetch(new URL(file, url));
    assert.equal(response.status, 200, file);
    await response.arrayBuffer();
  }
});
