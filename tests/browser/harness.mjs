// SPDX-License-Identifier: GPL-3.0-or-later
// The browser side of the tests: Debian's chromium or firefox-esr (the
// engine named by VESKARON_BROWSER, chromium unless told), headless, driven
// by puppeteer-core, on the site served from 127.0.0.1 by web/serve.mjs.
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer } from '../../web/serve.mjs';

export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = path.resolve(process.env.VESKARON_SITE_DIR ?? path.join(sourceDir, 'build-web/site'));
export const singleFile = path.join(path.dirname(siteDir), 'veskaron.html');

const engines = {
  chromium: { setting: 'CHROME_PATH', names: ['chromium', 'chromium-browser'], install: 'apt install chromium' },
  firefox: { setting: 'FIREFOX_PATH', names: ['firefox-esr', 'firefox'], install: 'apt install firefox-esr' },
};
export const engine = process.env.VESKARON_BROWSER ?? 'chromium';
if (!(engine in engines)) throw new Error(`VESKARON_BROWSER names ${engine}: chromium or firefox`);

// Screenshots and figures; those of firefox in a folder of their own.
export const artifactDir = path.join(
  path.resolve(process.env.VESKARON_ARTIFACT_DIR ?? path.join(sourceDir, 'build-web/test-artifacts')),
  engine === 'chromium' ? '' : engine,
);

export const width = 80;
export const height = 25;
export const choicePrompt = 'Select Option 1 through 4   ';
export const keyWait = 'Hit any key to return to system';
export const gaugePrompt = 'Enter the AWG number (1 to 40)  ';
export const againPrompt = 'Another calculation? (Y or N)  ';
export const functionKeyLine = Array.from({ length: 10 }, (_, i) => String(i + 1).padEnd(8)).join('');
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

// Pitch 1, inductance 100, gauge 20, from the clearing after the gauge.
export const coilRows = [
  '# 20 AWG = 31.9 mils or .811 mm diameter',
  '',
  'For length/diameter ratio = 0.45:1 and winding pitch = 1',
  'Inductance =  100 microhenries',
  'Coil length = 1.18 inches or  30 millimeters',
  'Coil diameter = 2.63 inches or  66.8 millimeters',
  'Number of turns = 37',
  'Wire length required = 25.4 feet or  7.7 meters',
  '',
  'For length/diameter ratio = 1:1 and winding pitch = 1',
  'Inductance =  100 microhenries',
  'Coil length = 1.81 inches or  46 millimeters',
  'Coil diameter = 1.81 inches or  46 millimeters',
  'Number of turns = 56.7',
  'Wire length required = 26.8 feet or  8.2 meters',
  '',
  'For length/diameter ratio = 2:1 and winding pitch = 1',
  'Inductance =  100 microhenries',
  'Coil length = 2.71 inches or  68.8 millimeters',
  'Coil diameter = 1.36 inches or  34.5 millimeters',
  'Number of turns = 85',
  'Wire length required = 30.2 feet or  9.2 meters',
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

// The browser to drive: the setting (CHROME_PATH, FIREFOX_PATH), or
// Debian's browser on the PATH.
export function browserPath() {
  const { setting, names, install } = engines[engine];
  const configured = process.env[setting];
  if (configured) {
    if (!existsSync(configured)) throw new Error(`${setting} names ${configured}, which does not exist`);
    return configured;
  }
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error(`${engine} not found: install Debian's (${install}) or set ${setting}`);
}

function launchOptions(executablePath, userDataDir) {
  if (engine === 'firefox') {
    // The clipboard readable by the tests without the browser asking.
    return {
      browser: 'firefox',
      executablePath,
      headless: true,
      userDataDir,
      extraPrefsFirefox: { 'dom.events.testing.asyncClipboard': true },
    };
  }
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return { executablePath, headless: true, userDataDir, args };
}

// One browser and one server for a test file; close() ends both. The browser
// is found first, and a failed start closes what it opened, so that a
// missing browser ends the tests at once.
export async function startBrowser() {
  const executablePath = browserPath();
  if (!existsSync(path.join(siteDir, 'index.html'))) {
    throw new Error(`no site in ${siteDir}: cmake --preset web && cmake --build --preset web`);
  }
  const server = await startServer(siteDir, 0);
  const userDataDir = mkdtempSync(path.join(tmpdir(), `veskaron-${engine}-`));
  let browser;
  try {
    browser = await puppeteer.launch(launchOptions(executablePath, userDataDir));
  } catch (error) {
    await new Promise((resolve) => server.close(resolve));
    rmSync(userDataDir, { recursive: true, force: true });
    throw new Error(`${engine} (${executablePath}) did not start: ${error.message}`);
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

// A server of its own for a test, on a free port, to be stopped;
// `otherTypes` gives other media types by file ending.
export async function serve(root, otherTypes) {
  const server = await startServer(root, 0, otherTypes);
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// A copy of the site in a folder of its own, for a test to change;
// remove() removes it.
export function copySite(name) {
  const directory = mkdtempSync(path.join(tmpdir(), `veskaron-${name}-`));
  cpSync(siteDir, directory, { recursive: true });
  return { directory, remove: () => rmSync(directory, { recursive: true, force: true }) };
}

// A page in a browser context of its own (its own storage, service worker
// and permissions), the clipboard open to it; close() closes both.
export async function openPage(session, url = session.url) {
  const context = await session.browser.createBrowserContext();
  if (engine === 'chromium' && url.startsWith('http')) {
    await context.overridePermissions(new URL(url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }
  const page = await context.newPage();
  return { page, close: () => context.close() };
}

// A page with the program waiting at the choice prompt; `prepare` acts on
// the page before it loads. Page errors and requests to anywhere but the
// site fail the test that reads `problems`.
export async function openProgram(session, prepare, url = session.url) {
  const { page, close } = await openPage(session, url);
  await prepare?.(page);
  await page.evaluateOnNewDocument(installKeyWaitWatch);
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(url) && !request.url().startsWith('data:')) {
      problems.push(`request outside the site: ${request.url()}`);
    }
  });
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.goto(url);
  await waitForPrompt(page);
  return { page, problems, close };
}

// Runs in the page before its own script: window.veskaronWaiting is true
// from the program's wait for a key (after it dropped the keys typed ahead)
// until the next key; window.veskaronTyped counts the keys. A watch the
// test set before is kept.
function installKeyWaitWatch() {
  const earlier = window.veskaronWatch;
  window.veskaronWaiting = false;
  window.veskaronTyped = 0;
  window.veskaronWatch = (terminal) => {
    const other = earlier?.(terminal);
    return {
      typed() {
        window.veskaronWaiting = false;
        window.veskaronTyped += 1;
        other?.typed();
      },
      waiting() {
        window.veskaronWaiting = true;
        other?.waiting();
      },
      discarded() {
        window.veskaronWaiting = false;
        other?.discarded();
      },
    };
  };
}

// Waits until the program waits for a key with all it wrote drawn; with
// `typedBefore` (window.veskaronTyped before a key), a wait after that key.
export async function waitForKeyWait(page, typedBefore = -1) {
  await page.waitForFunction((before) => window.veskaronWaiting && window.veskaronTyped > before, {}, typedBefore);
  await page.evaluate(() => new Promise((resolve) => window.veskaron.terminal.write('', () => requestAnimationFrame(resolve))));
}

// The program waits at the choice prompt.
export function waitForPrompt(page) {
  return waitForScreen(page, (s) => s.rows[9] === choicePrompt.padEnd(width) && s.cursor[1] === 29);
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
      // The text, and the program past dropping the keys typed before it.
      await waitForText(page, step.waitFor);
      await waitForKeyWait(page);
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

// The middle of a cell of the terminal (row and column from 1), in the
// page's coordinates.
export function cellCentre(page, row, column) {
  return page.evaluate(
    (y, x) => {
      const { terminal } = window.veskaron;
      const box = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
      return {
        x: box.left + (x - 0.5) * (box.width / terminal.cols),
        y: box.top + (y - 0.5) * (box.height / terminal.rows),
      };
    },
    row,
    column,
  );
}

// Presses `key` with the modifiers held.
export async function chord(page, modifiers, key) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
}

export const readClipboard = (page) => page.evaluate(() => navigator.clipboard.readText());
export const writeClipboard = (page, text) => page.evaluate((t) => navigator.clipboard.writeText(t), text);

// Runs axe-core (from node_modules) in the page; its violations, each with
// the elements it found.
export async function accessibilityViolations(page) {
  await page.evaluate(readFileSync(path.join(sourceDir, 'node_modules/axe-core/axe.min.js'), 'utf8'));
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
}
