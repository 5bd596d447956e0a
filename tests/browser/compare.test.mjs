// SPDX-License-Identifier: GPL-3.0-or-later
// The page shows what the terminal shows: whole sessions played on the page
// and on the native program in tmux give the same 25 rows, cursor and
// cursor visibility (error locations masked).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import {
  browserPath,
  maskLocations,
  openProgram,
  play,
  screenDump,
  settledScreen,
  sourceDir,
  startBrowser,
} from './harness.mjs';
import { comparedSessions } from './sessions.mjs';

const nativeBinary = path.resolve(process.env.VESKARON_BINARY ?? path.join(sourceDir, 'build/veskaron'));
const names = Object.keys(comparedSessions);

let session;
let nativeScreens;
before(async () => {
  browserPath(); // a missing browser is told before the native side runs
  if (!existsSync(nativeBinary)) throw new Error(`no native program at ${nativeBinary}: set VESKARON_BINARY`);
  // All native sessions in one run of the tmux side, started before the browser.
  const done = spawnSync('python3', [path.join(sourceDir, 'tests/browser/nativeScreens.py')], {
    input: JSON.stringify(names.map((name) => comparedSessions[name])),
    encoding: 'utf8',
    env: { ...process.env, VESKARON_BINARY: nativeBinary, PYTHONDONTWRITEBYTECODE: '1' },
    timeout: 120000,
  });
  if (done.status !== 0) throw new Error(`the native side failed: ${done.stderr}${done.error ?? ''}`);
  nativeScreens = JSON.parse(done.stdout);
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

names.forEach((name, index) => {
  test(`the page and the terminal agree: ${name}`, async () => {
    const { page, problems, close } = await openProgram(session);
    await play(page, comparedSessions[name]);
    const { cursorStyle, ...shown } = await settledScreen(page);
    const native = nativeScreens[index];
    const dumps = `page:\n${screenDump(shown)}\nterminal:\n${screenDump(native)}`;
    assert.deepEqual(maskLocations(shown.rows), maskLocations(native.rows), dumps);
    assert.deepEqual(shown.cursor, native.cursor, dumps);
    assert.equal(shown.cursorVisible, native.cursorVisible, dumps);
    assert.deepEqual(problems, []);
    await close();
  });
});
