// SPDX-License-Identifier: GPL-3.0-or-later
// Size and speed of the page, reported (never a pass mark): the site's size
// raw and gzip-compressed without source maps (the page in one file that it
// offers for saving apart), the time from the start of the page load to the
// first prompt drawn, against the floor page and with the processor slowed
// down, from a key to its echo drawn, and to what screen-reader mode says of
// it.
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { answer, artifactDir, choicePrompt, copySite, engine, openProgram, serve, singleFile, siteDir, startBrowser, startRows, waitForScreen } from './harness.mjs';
import { installFirstScreenCapture, installPageTiming } from './pageTiming.mjs';

const loads = 7;
const keys = 30;
const figures = {};

function siteFiles(directory) {
  return readdirSync(directory).flatMap((name) => {
    const file = path.join(directory, name);
    return statSync(file).isDirectory() ? siteFiles(file) : [file];
  });
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
  const round = (value) => Math.round(value * 10) / 10;
  return { median: round(at(0.5)), p90: round(at(0.9)), min: round(sorted[0]), max: round(sorted.at(-1)) };
}

// A page of the program that measures itself; `prepare` acts on the page
// before that.
const openTimedProgram = (session, prepare, url) =>
  openProgram(
    session,
    async (page) => {
      await prepare?.(page);
      await page.evaluateOnNewDocument(installPageTiming, choicePrompt, startRows.length);
    },
    url,
  );

// The floor page: the same page and widget, with the program replaced by
// one write of its first screen (`bytes`) and then a wait for a key that
// never ends, and nothing of the program's WebAssembly fetched. A copy of
// the site in a directory of its own; remove() removes it.
function floorSite(bytes) {
  const site = copySite('floor');
  const program = [
    '// The first screen of the program, written at once.',
    `const firstScreen = Uint8Array.from(atob('${Buffer.from(bytes).toString('base64')}'), (c) => c.charCodeAt(0));`,
    'export default async function createVeskaron({ veskaronPage }) {',
    '  return {',
    '    ccall() {',
    '      veskaronPage.write(firstScreen);',
    '      return veskaronPage.awaitInput(-1).then(() => new Promise(() => {}));',
    '    },',
    '  };',
    '}',
    '',
  ].join('\n');
  writeFileSync(path.join(site.directory, 'veskaron.js'), program);
  const index = path.join(site.directory, 'index.html');
  const preload = '<link rel="preload" href="veskaron.wasm" as="fetch" type="application/wasm" crossorigin>\n';
  const page = readFileSync(index, 'utf8');
  if (!page.includes(preload)) throw new Error(`${index} has no preload of veskaron.wasm`);
  writeFileSync(index, page.replace(preload, ''));
  return site;
}

// The milliseconds from the start of a load of `url` to its first prompt drawn.
async function firstPromptTime(url, prepare) {
  const { page, problems, close } = await openTimedProgram(session, prepare, url);
  await page.waitForFunction(() => window.veskaronTimes.firstPrompt > 0);
  const time = await page.evaluate(() => window.veskaronTimes.firstPrompt);
  await close();
  if (problems.length > 0) throw new Error(problems.join('\n'));
  return time;
}

// Loads of the page and the floor page by turns, one of each first unmeasured;
// the medians and their ratio.
async function againstTheFloor(floorUrl, prepare) {
  const real = [];
  const floor = [];
  await firstPromptTime(session.url, prepare);
  await firstPromptTime(floorUrl, prepare);
  for (let i = 0; i < loads; i += 1) {
    real.push(await firstPromptTime(session.url, prepare));
    floor.push(await firstPromptTime(floorUrl, prepare));
  }
  const realFigures = summary(real);
  const floorFigures = summary(floor);
  return { real: realFigures, floor: floorFigures, ratio: Math.round((realFigures.median / floorFigures.median) * 100) / 100 };
}

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
  mkdirSync(artifactDir, { recursive: true });
  writeFileSync(path.join(artifactDir, 'figures.json'), `${JSON.stringify(figures, null, 2)}\n`);
  console.log(`figures: ${JSON.stringify(figures)}`);
});

test('the size of the site', () => {
  const files = siteFiles(siteDir).filter((file) => !file.endsWith('.map') && path.basename(file) !== 'veskaron.html');
  let raw = 0;
  let gzip = 0;
  const parts = {};
  for (const file of files) {
    const bytes = readFileSync(file);
    const packed = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzip += packed;
    parts[path.relative(siteDir, file)] = { raw: bytes.length, gzip: packed };
  }
  figures.size = { raw, gzip, parts };
  console.log(`site: ${(raw / 1024).toFixed(1)} KiB raw, ${(gzip / 1024).toFixed(1)} KiB gzip-compressed`);
  const single = readFileSync(singleFile);
  figures.singleFileSize = { raw: single.length, gzip: gzipSync(single, { level: 9 }).length };
  console.log(`one file: ${(single.length / 1024).toFixed(1)} KiB raw, ${(figures.singleFileSize.gzip / 1024).toFixed(1)} KiB gzip-compressed`);
});

test('from the page load to the first prompt, against the floor page', async () => {
  // The program's first screen as it writes it, for the floor page.
  const { page, close } = await openProgram(session, (p) => p.evaluateOnNewDocument(installFirstScreenCapture));
  const firstScreen = await page.evaluate(() => window.veskaronFirstScreen);
  await close();
  figures.firstScreenWrites = firstScreen.writes;
  const floor = floorSite(firstScreen.bytes);
  const server = await serve(floor.directory);
  const floorUrl = server.url;
  try {
    const plain = await againstTheFloor(floorUrl);
    figures.firstPromptMilliseconds = plain.real;
    figures.floorFirstPromptMilliseconds = plain.floor;
    figures.firstPromptToFloor = plain.ratio;
    console.log(`first prompt: ${JSON.stringify(plain.real)} ms; floor page ${JSON.stringify(plain.floor)} ms; ${plain.ratio} x the floor`);
    // Firefox cannot slow its processor down.
    if (engine === 'chromium') {
      const slowed = await againstTheFloor(floorUrl, (p) => p.emulateCPUThrottling(4));
      figures.throttledFirstPromptMilliseconds = slowed.real;
      figures.throttledFloorFirstPromptMilliseconds = slowed.floor;
      figures.throttledFirstPromptToFloor = slowed.ratio;
      console.log(`first prompt, 4 x slower processor: ${JSON.stringify(slowed.real)} ms; floor page ${JSON.stringify(slowed.floor)} ms; ${slowed.ratio} x the floor`);
    }
  } finally {
    await server.stop();
    floor.remove();
  }
});

test('from a key to its echo', async () => {
  const { page, close } = await openTimedProgram(session);
  await answer(page, '1', 'Enter the AWG number (1 to 40)');
  await page.evaluate(() => {
    window.veskaronTimes.keyToWidget.length = 0;
    window.veskaronTimes.keyToEcho.length = 0;
  });
  for (let i = 0; i < keys; i += 1) {
    await page.keyboard.type(String(i % 10));
    await waitForScreen(page, (s) => s.cursor[1] === 34 + (i % 40));
    if (i % 40 === 39) await page.keyboard.press('Escape');
    // A pause of its own for each key, so that the keys fall anywhere in a frame.
    await new Promise((resolve) => setTimeout(resolve, 30 + Math.random() * 17));
  }
  await page.waitForFunction((count) => window.veskaronTimes.keyToEcho.length >= count, {}, keys);
  const { keyToWidget, keyToEcho } = await page.evaluate(() => window.veskaronTimes);
  figures.keyToWidgetMilliseconds = summary(keyToWidget);
  figures.keyToEchoMilliseconds = summary(keyToEcho);
  console.log(`key to echo in the widget: ${JSON.stringify(figures.keyToWidgetMilliseconds)} ms`);
  console.log(`key to echo drawn: ${JSON.stringify(figures.keyToEchoMilliseconds)} ms`);
  await close();
});

test('from a key to what screen-reader mode says of it', async () => {
  const { page, close } = await openTimedProgram(session, (p) => p.evaluateOnNewDocument(() => localStorage.setItem('veskaron.screenReader', 'on')));
  await answer(page, '1', 'Enter the AWG number (1 to 40)');
  await page.evaluate(() => {
    window.veskaronTimes.keyToSpoken.length = 0;
  });
  for (let i = 0; i < keys; i += 1) {
    await page.keyboard.type(String(i % 10));
    await page.waitForFunction((count) => window.veskaronTimes.keyToSpoken.length > count, {}, i);
    if (i % 40 === 39) await page.keyboard.press('Escape');
    await new Promise((resolve) => setTimeout(resolve, 30 + Math.random() * 17));
  }
  figures.keyToSpokenMilliseconds = summary(await page.evaluate(() => window.veskaronTimes.keyToSpoken));
  console.log(`key to screen-reader text: ${JSON.stringify(figures.keyToSpokenMilliseconds)} ms`);
  await close();
});
