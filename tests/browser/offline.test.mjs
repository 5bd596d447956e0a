// SPDX-License-Identifier: GPL-3.0-or-later
// The page saved, installed and offline: a second visit with no network and
// no server, a new version taking the place of the kept one, the web app's
// install, the page in one file opened from the disk and from a server, and
// what the page says when its program cannot load.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
  answer,
  copySite,
  engine,
  keyWait,
  openPage,
  openProgram,
  screen,
  serve,
  singleFile,
  siteDir,
  startBrowser,
  waitForPrompt,
  gaugePrompt as harnessGaugePrompt,
  againPrompt as harnessAgainPrompt,
} from './harness.mjs';

const gaugePrompt = harnessGaugePrompt.trimEnd();
const againPrompt = harnessAgainPrompt.trimEnd();

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

// The page has loaded from the site's service worker's cache once it is
// under its control.
const waitForServiceWorker = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });

async function gaugeTwelve(page) {
  await answer(page, '1', gaugePrompt);
  await answer(page, '12', againPrompt);
  assert.equal((await screen(page)).rows[0].trimEnd(), '# 12 AWG = 80.8 mils or 2.051 mm diameter');
}

test('after one visit the page loads and runs with no network and no server', async () => {
  const site = await serve(siteDir);
  const { page, close } = await openPage(session, site.url);
  try {
    await page.goto(site.url);
    await waitForPrompt(page);
    await waitForServiceWorker(page);
    await site.stop();
    await page.setOfflineMode(true);
    await page.reload();
    await waitForPrompt(page);
    await gaugeTwelve(page);
    // The site's other files are kept too: a licence it links to.
    await page.goto(`${site.url}font/LICENSE-DejaVu.txt`);
    assert.match(await page.evaluate(() => document.body.textContent), /Bitstream/);
  } finally {
    await close();
    await site.stop();
  }
});

test('a new version of the site takes the kept one\'s place at the next load', async () => {
  const copy = copySite('site');
  const root = copy.directory;
  const site = await serve(root);
  const { page, close } = await openPage(session, site.url);
  const heading = () => page.$eval('h1', (h1) => h1.textContent);
  try {
    await page.goto(site.url);
    await waitForPrompt(page);
    await waitForServiceWorker(page);
    // A new build: another page and another service worker.
    const edit = (file, from, to) => {
      const text = readFileSync(path.join(root, file), 'utf8');
      assert.ok(text.includes(from), `${file}: ${from}`);
      writeFileSync(path.join(root, file), text.replace(from, to));
    };
    edit('index.html', '<h1>VESKARON</h1>', '<h1>VESKARON, the new version</h1>');
    edit('serviceWorker.js', "const version = '", "const version = 'new");
    // The visit that finds it: the kept version runs, the new one is kept and said so.
    await page.goto(site.url);
    await waitForPrompt(page);
    assert.equal(await heading(), 'VESKARON');
    await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 10000 });
    // The next load is the new version, and it alone is kept.
    await page.goto(site.url);
    await waitForPrompt(page);
    assert.equal(await heading(), 'VESKARON, the new version');
    assert.equal(await page.evaluate(async () => (await caches.keys()).length), 1);
  } finally {
    await close();
    await site.stop();
    copy.remove();
  }
});

test('the browser can install the page as an app', { skip: engine !== 'chromium' && 'only chromium installs web apps' }, async () => {
  // Not in a context of its own: chromium installs nothing from one.
  const page = await session.browser.newPage();
  await page.goto(session.url);
  await waitForPrompt(page);
  await waitForServiceWorker(page);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { url, errors: manifestErrors } = await cdp.send('Page.getAppManifest');
  assert.equal(url, `${session.url}manifest.webmanifest`);
  assert.deepEqual(manifestErrors, []);
  await page.close();
});

test('the page in one file runs opened from the disk, with nothing fetched, and from a server', async () => {
  const fileUrl = pathToFileURL(singleFile).href;
  const { page, problems, close } = await openProgram(session, undefined, fileUrl);
  // The report names the error's place in the program as on the site.
  await answer(page, '3', 'Enter the coil length in inches');
  await answer(page, '0', 'Enter the coil diameter in inches');
  await answer(page, '0', 'Enter the number of turns');
  await answer(page, '10', keyWait);
  assert.match((await screen(page)).rows[17].trimEnd(), /^Overflow in module VESKARON at address [0-9A-F]{4}:[0-9A-F]{4}$/);
  const look = await page.evaluate(() => ({
    stylesheets: document.querySelectorAll('link[rel="stylesheet"]').length,
    fontLoaded: document.fonts.check('16px "DejaVu Sans Mono CP437"'),
    links: [...document.querySelectorAll('a')].map((link) => link.getAttribute('href')),
    licences: [...document.querySelectorAll('.licence')].map((text) => text.textContent.length > 500),
    manifest: document.querySelector('link[rel="manifest"]') !== null,
  }));
  assert.deepEqual(look, {
    stylesheets: 0,
    fontLoaded: true,
    links: ['#licenceDejaVu', '#licenceXterm'],
    licences: [true, true],
    manifest: false,
  });
  assert.deepEqual(problems, []);
  await close();

  // The same file from the site.
  const served = await openProgram(session, undefined, `${session.url}veskaron.html`);
  await gaugeTwelve(served.page);
  assert.deepEqual(served.problems, []);
  await served.close();
});

// Chromium loads no module script from a file; firefox does, and then the
// site runs as from a server. Either way the page is never blank.
test('the site opened from the disk runs, or says to open the page in one file', async () => {
  const { page, close } = await openPage(session, 'file:');
  await page.goto(pathToFileURL(path.join(siteDir, 'index.html')).href);
  await page.waitForFunction(
    () => document.querySelector('#terminal .failed') !== null || window.veskaron?.terminal.buffer.active.getLine(9).translateToString(true).startsWith('Select Option'),
    { timeout: 10000 },
  );
  if ((await page.$('#terminal .failed')) === null) {
    await gaugeTwelve(page);
  } else {
    const message = await page.$eval('#terminal .failed', (line) => ({
      text: line.textContent,
      link: line.querySelector('a')?.href,
      role: line.getAttribute('role'),
    }));
    assert.match(message.text, /opened as a file.*open veskaron\.html/);
    assert.equal(message.role, 'alert');
    assert.ok(existsSync(fileURLToPath(message.link)), message.link);
  }
  await close();
});

test('a script sent with a type other than JavaScript: a message, not a blank page', async () => {
  for (const ending of ['.mjs', '.js']) {
    const site = await serve(siteDir, { [ending]: 'application/octet-stream' });
    const { page, close } = await openPage(session, site.url);
    try {
      await page.goto(site.url);
      await page.waitForSelector('#terminal .failed', { timeout: 10000 });
      const text = await page.$eval('#terminal .failed', (line) => line.textContent);
      assert.match(text, /^VESKARON could not be loaded.*as JavaScript/, ending);
    } finally {
      await close();
      await site.stop();
    }
  }
});

// The widget opens while the program loads: a program that fails to load
// still leaves the message in its place, not an empty terminal; its
// WebAssembly sent with another type still runs.
test('the program\'s WebAssembly missing: a message in place of the terminal; sent as another type: it runs', async () => {
  const missing = copySite('nowasm');
  rmSync(path.join(missing.directory, 'veskaron.wasm'));
  const sites = [await serve(missing.directory), await serve(siteDir, { '.wasm': 'application/octet-stream' })];
  try {
    const { page, close } = await openPage(session, sites[0].url);
    await page.goto(sites[0].url);
    await page.waitForSelector('#terminal .failed', { timeout: 10000 });
    const shown = await page.$eval('#terminal', (box) => ({ text: box.textContent, widget: box.querySelector('.xterm') !== null }));
    assert.match(shown.text, /^VESKARON could not be loaded.*as JavaScript.*application\/wasm/);
    assert.equal(shown.widget, false);
    await close();
    const other = await openProgram(session, undefined, sites[1].url);
    await gaugeTwelve(other.page);
    assert.deepEqual(other.problems, []);
    await other.close();
  } finally {
    for (const site of sites) await site.stop();
    missing.remove();
  }
});
