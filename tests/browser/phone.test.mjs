// SPDX-License-Identifier: GPL-3.0-or-later
// The page on a phone (390 by 844, touch, device scale 3): a whole session
// typed on the touch keyboard and the page's key row with the cursor always
// in view, each key of the row, the phone on its side, and axe-core's rules
// on that layout.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  accessibilityViolations,
  choicePrompt,
  coilRows,
  keyWait,
  openProgram,
  padded,
  saveScreenshot,
  screen,
  screenDump,
  settledScreen,
  startBrowser,
  startRows,
  waitForKeyWait,
  waitForText,
  gaugePrompt,
  againPrompt,
  functionKeyLine,
} from './harness.mjs';

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The height left above a touch keyboard.
const withKeyboard = { ...phone, height: 450 };

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

const openOnPhone = () => openProgram(session, (page) => page.setViewport(phone));

// Where the cursor's cell is against what shows of the page: the visual
// viewport, less the terminal's frame when it scrolls sideways and the key
// row over its foot.
function cursorView(page) {
  return page.evaluate(() => {
    const { terminal } = window.veskaron;
    const screen = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
    const width = screen.width / terminal.cols;
    const height = screen.height / terminal.rows;
    const buffer = terminal.buffer.active;
    const cell = {
      left: screen.left + Math.min(buffer.cursorX, terminal.cols - 1) * width,
      top: screen.top + buffer.cursorY * height,
    };
    cell.right = cell.left + width;
    cell.bottom = cell.top + height;
    const frame = document.getElementById('terminal');
    const box = frame.getBoundingClientRect();
    const viewport = window.visualViewport;
    const shown = {
      left: Math.max(viewport.offsetLeft, box.left + frame.clientLeft),
      right: Math.min(viewport.offsetLeft + viewport.width, box.left + frame.clientLeft + frame.clientWidth),
      top: viewport.offsetTop,
      bottom: Math.min(viewport.offsetTop + viewport.height, document.getElementById('keys').getBoundingClientRect().top),
    };
    const inside = cell.left >= shown.left - 0.5 && cell.right <= shown.right + 0.5 && cell.top >= shown.top - 0.5 && cell.bottom <= shown.bottom + 0.5;
    return { inside, cell, shown, cursor: [buffer.cursorY + 1, buffer.cursorX + 1] };
  });
}

// The key row's button for a key, by its name or its byte.
const keyButton = (key) => `#keys button[data-key="${key}"]`;

// The steps of a session on the phone: {soft} types on the touch keyboard
// (text put in, no key events), {enter} is its Enter key, {tap} taps a key
// of the row. After each the screen settles and the cursor must show.
async function playOnPhone(page, steps) {
  for (const step of steps) {
    const typedBefore = await page.evaluate(() => window.veskaronTyped);
    if (step.soft !== undefined) {
      for (const character of step.soft) await page.keyboard.sendCharacter(character);
    } else if (step.enter) {
      await page.keyboard.press('Enter');
    } else {
      await (await page.$(keyButton(step.tap))).tap();
    }
    if (step.waitFor !== undefined) await waitForText(page, step.waitFor);
    // A lone Esc is told apart from a sequence by a pause.
    if (step.tap === '27') await settledScreen(page, 150);
    else await waitForKeyWait(page, typedBefore);
    const shown = await screen(page);
    const view = await cursorView(page);
    assert.ok(view.inside, `${JSON.stringify(step)}: the cursor is out of view: ${JSON.stringify(view)}\n${screenDump(shown)}`);
  }
}

test('a whole option 2 session on a phone, the cursor in view after every key', async () => {
  const { page, problems, close } = await openOnPhone();
  // The hint follows the layout of the font's new size, which a busy
  // browser may finish after the first prompt.
  await page.waitForFunction(() => !document.getElementById('panHint').hidden, { timeout: 5000 }).catch(() => {});
  const look = await page.evaluate(() => ({
    fontSize: window.veskaron.terminal.options.fontSize,
    panHint: !document.getElementById('panHint').hidden,
    focused: document.activeElement.classList.contains('xterm-helper-textarea'),
  }));
  assert.deepEqual(look, { fontSize: 12, panHint: true, focused: true });
  assert.ok((await cursorView(page)).inside);
  await playOnPhone(page, [
    { soft: '2' },
    { enter: true, waitFor: 'Enter the winding pitch (minimum = 1.0)' },
    { soft: '1' },
    { enter: true, waitFor: 'Enter the desired inductance in microhenries' },
  ]);
  // The touch keyboard opens: what shows of the page is less high.
  await page.setViewport(withKeyboard);
  await playOnPhone(page, [
    { soft: '1' },
    { soft: '0' },
    { soft: '0' },
    { soft: '0' },
    { tap: 'Left' },
    { tap: 'Delete' },
    { tap: 'Home' },
    { tap: 'End' },
    { enter: true, waitFor: gaugePrompt.trimEnd() },
    { soft: '9' },
    { tap: '27' },
    { soft: '0' },
    { tap: 'Home' },
    { tap: 'Insert' },
    { soft: '2' },
    { enter: true, waitFor: againPrompt.trimEnd() },
  ]);
  const shown = await settledScreen(page);
  assert.deepEqual(shown.rows, padded([...coilRows, againPrompt]), screenDump(shown));
  assert.deepEqual(shown.cursor, [24, againPrompt.length + 1]);
  await saveScreenshot(page, 'phone-option-2-report.png');
  assert.deepEqual(problems, []);
  await close();
});

test('each key of the row, tapped, with the focus left in the terminal', async () => {
  const { page, close } = await openOnPhone();
  const sizes = await page.$$eval('#keys button', (buttons) =>
    buttons.map((button) => {
      const box = button.getBoundingClientRect();
      return [button.textContent, Math.round(box.width), Math.round(box.height)];
    }),
  );
  assert.equal(sizes.length, 13);
  for (const [name, width, height] of sizes) assert.ok(width >= 44 && height >= 44, `${name}: ${width} by ${height}`);

  await playOnPhone(page, [{ soft: '1' }, { enter: true, waitFor: gaugePrompt.trimEnd() }]);
  const startOfRows = [...startRows, `${choicePrompt}1`, ''];
  const column = gaugePrompt.length + 1;
  const steps = [
    [[{ soft: '1234' }, { tap: 'Home' }], '1234', 0],
    [[{ tap: 'Insert' }, { soft: '9' }], '91234', 1],
    [[{ tap: 'End' }], '91234', 5],
    [[{ tap: 'Left' }], '91234', 4],
    [[{ tap: 'Right' }], '91234', 5],
    [[{ tap: 'Left' }, { tap: 'Delete' }], '9123', 4],
    [[{ tap: 'Home' }, { tap: 'Delete' }], '123', 0],
    [[{ tap: '14' }], '123', 3], // Ctrl+N: to the end
    [[{ tap: '9' }], '123     ', 8], // Tab: blanks up to column 8 of the line
    [[{ tap: '27' }], '', 0], // Esc
    [[{ tap: '23' }, { tap: '17' }], '\u21a8\u25c4', 2], // Ctrl+W, Ctrl+Q: the characters 23 and 17
  ];
  for (const [keys, text, cursor] of steps) {
    await playOnPhone(page, keys);
    const shown = await screen(page);
    assert.deepEqual(shown.rows, padded([...startOfRows, gaugePrompt + text]), `${JSON.stringify(keys)}\n${screenDump(shown)}`);
    assert.deepEqual(shown.cursor, [12, column + cursor], JSON.stringify(keys));
    const insertMode = keys.some((key) => key.tap === 'Insert');
    assert.equal(shown.cursorStyle, insertMode ? 'block' : 'underline', JSON.stringify(keys));
  }
  await playOnPhone(page, [{ tap: '20' }]); // Ctrl+T
  assert.equal((await screen(page)).rows[24], functionKeyLine);
  await playOnPhone(page, [{ tap: '20' }]);
  assert.equal((await screen(page)).rows[24], ' '.repeat(80));
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('xterm-helper-textarea')), true);
  await playOnPhone(page, [{ tap: '3', waitFor: keyWait }]); // Ctrl+C: the break
  assert.equal((await screen(page)).rows[11].trimEnd(), `${gaugePrompt}\u21a8\u25c4*Break*`);
  await close();
});

test('turned on its side the phone shows all 80 columns', async () => {
  const { page, close } = await openProgram(session, (p) => p.setViewport({ ...phone, width: 844, height: 390, isLandscape: true }));
  const look = await page.evaluate(() => {
    const frame = document.getElementById('terminal');
    return {
      fontSize: window.veskaron.terminal.options.fontSize,
      fits: frame.scrollWidth <= frame.clientWidth,
      panHint: !document.getElementById('panHint').hidden,
    };
  });
  assert.ok(look.fontSize >= 14, JSON.stringify(look));
  assert.deepEqual({ fits: look.fits, panHint: look.panHint }, { fits: true, panHint: false });
  await playOnPhone(page, [{ soft: '1' }, { enter: true, waitFor: gaugePrompt.trimEnd() }, { soft: '12' }]);
  await close();
});

test('axe-core finds no violation on the phone', async () => {
  const { page, close } = await openOnPhone();
  assert.deepEqual(await accessibilityViolations(page), []);
  await page.setViewport(withKeyboard);
  assert.deepEqual(await accessibilityViolations(page), []);
  await close();
});
