// SPDX-License-Identifier: GPL-3.0-or-later
// The browser side of the tests: Debian's chromium, headless, driven by
// puppeteer-core, on the site served from 127.0.0.1 by web/serve.mjs.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer } from '../../web/serve.mjs';

export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = path.resolve(process.env.VESKARON_SITE_DIR ?? path.join(sourceDir, 'build-web/site'));
export const artifactDir = path.resolve(
  process.env.VESKARON_ARTIFACT_DIR ?? path.join(sourceDir, 'build-web/test-artifacts'),
);

export const width = 80;
export const height = 25;
export const choicePrompt = 'Select Option 1 through 4   ';
export const keyWait = 'Hit any key to return to system';
export const startRows = [
  'VESKARON by Tavrin Quennick, Q9ZV',
  '',
  'OPTIONS',
  '',
  '1. Convert wire gauge to wire diameter in mils and millimeters',
  '2. Design a loading coil',
  '3. Calculate inductance for coil dimensions in inches',
  '4. Calculate inductance for coil dimensions in millimeters',
  '',
];

// Rows as the screen holds them: each of full width, blank rows below.
export function padded(rows) {
  const full = rows.map((row) => row.padEnd(width));
  while (full.length < height) full.push(' '.repeat(width));
  return full;
}

// The error location differs from build to build.
export function maskLocations(rows) {
  return rows.map((row) => row.replace(/ at address [0-9A-F]{4}:[0-9A-F]{4}/, ' at address ????:????'));
}

// The browser to drive: CHROME_PATH, or Debian's chromium on the PATH.
export function chromiumPath() {
  const configured = process.env.CHROME_PATH;
  if (configured) {
    if (!existsSync(configured)) throw new Error(`CHROME_PATH names ${configured}, which does not exist`);
    return configured;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('chromium not found: install Debian\'s chromium (apt install chromium) or set CHROME_PATH');
}

// One browser and one server for a test file; close() ends both. The browser
// is found first, and a failed start closes what it opened, so that a
// missing browser ends the tests at once.
export async function startBrowser() {
  const executablePath = chromiumPath();
  if (!existsSync(path.join(siteDir, 'index.html'))) {
    throw new Error(`no site in ${siteDir}: cmake --preset web && cmake --build --preset web`);
  }
  const server = await startServer(siteDir, 0);
  const userDataDir = mkdtempSync(path.join(tmpdir(), 'veskaron-chromium-'));
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath, headless: true, userDataDir, args });
  } catch (error) {
    await new Promise((resolve) => server.close(resolve));
    rmSync(userDataDir, { recursive: true, force: true });
    throw new Error(`chromium (${executablePath}) did not start: ${error.message}`);
  }
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    browser,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// A page with the program waiting at the choice prompt; `prepare` acts on
// the page before it loads. Page errors and requests to anywhere but the
// site fail the test that reads `problems`.
export async function openProgram(session, prepare) {
  const page = await session.browser.newPage();
  await prepare?.(page);
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(session.url) && !request.url().startsWith('data:')) {
      problems.push(`request outside the site: ${request.url()}`);
    }
  });
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.goto(session.url);
  await waitForScreen(page, (s) => s.rows[9] === choicePrompt.padEnd(width) && s.cursor[1] === 29);
  return { page, problems };
}

// Rows, cursor (row and column from 1) and cursor visibility, read from
// xterm.js's buffer.
export function screen(page) {
  return page.evaluate(() => {
    const { terminal } = window.veskaron;
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < terminal.rows; y += 1) rows.push(buffer.getLine(buffer.viewportY + y).translateToString(false));
    return {
      rows,
      cursor: [buffer.cursorY + 1, buffer.cursorX + 1],
      cursorVisible: !terminal._core.coreService.isCursorHidden,
      cursorStyle: terminal._core.coreService.decPrivateModes.cursorStyle ?? terminal.options.cursorStyle,
      running: window.veskaron.running,
    };
  });
}

export function screenDump(shown) {
  return shown.rows.map((row, i) => `${String(i + 1).padStart(2)} |${row}|`).join('\n') + `\ncursor ${shown.cursor}`;
}

// Waits until the screen meets `condition`; the screen.
export async function waitForScreen(page, condition, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const shown = await screen(page);
    if (condition(shown)) return shown;
    if (Date.now() > deadline) throw new Error(`the screen did not come as expected:\n${screenDump(shown)}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

export function waitForText(page, text, timeout) {
  return waitForScreen(page, (s) => s.rows.some((row) => row.includes(text)), timeout);
}

// The screen once it stopped changing for a while.
export async function settledScreen(page, quiet = 250) {
  let last = null;
  let since = Date.now();
  for (;;) {
    const shown = await screen(page);
    const key = JSON.stringify(shown);
    if (key !== last) {
      last = key;
      since = Date.now();
    } else if (Date.now() - since >= quiet) {
      return shown;
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

const pageKeys = {
  Enter: 'Enter',
  Backspace: 'Backspace',
  Delete: 'Delete',
  Insert: 'Insert',
  Home: 'Home',
  End: 'End',
  Left: 'ArrowLeft',
  Right: 'ArrowRight',
  Tab: 'Tab',
  Escape: 'Escape',
};

// Plays steps of sessions.mjs on the page: real key presses, control bytes
// by the page's buttons, waits for a text.
export async function play(page, steps) {
  for (const step of steps) {
    if (step.text !== undefined) {
      await page.keyboard.type(step.text);
    } else if (step.waitFor !== undefined) {
      await waitForText(page, step.waitFor);
    } else if (step.key !== undefined) {
      await page.keyboard.press(pageKeys[step.key]);
      // A lone Esc is told apart from a sequence by a pause.
      if (step.key === 'Escape') await new Promise((resolve) => setTimeout(resolve, 100));
    } else {
      await page.click(`button[data-key="${step.byte}"]`);
    }
  }
}

// Types a line and Enter, then waits for the next prompt if one is named.
export async function answer(page, text, nextPrompt) {
  await play(page, [{ text }, { key: 'Enter' }]);
  if (nextPrompt !== undefined) await waitForText(page, nextPrompt.trimEnd());
}

export async function saveScreenshot(page, name) {
  mkdirSync(artifactDir, { recursive: true });
  const file = path.join(artifactDir, name);
  await (await page.$('#terminal')).screenshot({ path: file });
  return file;
}
