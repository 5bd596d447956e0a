// SPDX-License-Identifier: GPL-3.0-or-later
// Size and speed of the page, reported (never a pass mark): the site's size
// raw and gzip-compressed without source maps (the page in one file that it
// offers for saving apart), the time from the start of the page load to the
// first prompt drawn, from a key to its echo drawn, and to what
// screen-reader mode says of it.
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { answer, artifactDir, openProgram, singleFile, siteDir, startBrowser, waitForScreen } from './harness.mjs';
import { installPageTiming } from './pageTiming.mjs';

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

// A page of the program that measures itself.
const openTimedProgram = (session) => openProgram(session, (page) => page.evaluateOnNewDocument(installPageTiming));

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

test('from the page load to the first prompt', async () => {
  const times = [];
  for (let i = 0; i < loads; i += 1) {
    const { page, close } = await openTimedProgram(session);
    await page.waitForFunction(() => window.veskaronTimes.firstPrompt > 0);
    times.push(await page.evaluate(() => window.veskaronTimes.firstPrompt));
    await close();
  }
  figures.firstPromptMilliseconds = summary(times);
  console.log(`first prompt: ${JSON.stringify(figures.firstPromptMilliseconds)} ms`);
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
  const { page, close } = await openProgram(session, async (p) => {
    await p.evaluateOnNewDocument(() => localStorage.setItem('veskaron.screenReader', 'on'));
    await p.evaluateOnNewDocument(installPageTiming);
  });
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
