// SPDX-License-Identifier: GPL-3.0-or-later
// The page for a keyboard user and a screen reader: leaving the terminal by
// keyboard and reaching every control, the visible focus, axe-core's rules,
// the screen's text line by line, and the bell.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  accessibilityViolations,
  answer,
  choicePrompt,
  keyWait,
  openProgram,
  play,
  startBrowser,
  startRows,
  waitForText,
  gaugePrompt as harnessGaugePrompt,
  againPrompt as harnessAgainPrompt,
} from './harness.mjs';

const gaugePrompt = harnessGaugePrompt.trimEnd();
const againPrompt = harnessAgainPrompt.trimEnd();
const startLines = [...startRows, choicePrompt].map((row) => row.trimEnd()).filter((row) => row !== '');

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

// What has the focus: the terminal, or a control by its text or label.
function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (element === null || element === document.body) return null;
    if (element.classList.contains('xterm-helper-textarea')) return 'terminal';
    return element.getAttribute('aria-label') ?? element.closest('label')?.textContent.trim() ?? element.textContent.trim();
  });
}

// The focus mark of the focused element: its outline, or for the terminal
// the outline of its frame.
function focusMark(page) {
  return page.evaluate(() => {
    let element = document.activeElement;
    if (element.classList.contains('xterm-helper-textarea')) element = document.getElementById('terminal');
    const style = getComputedStyle(element);
    return { style: style.outlineStyle, width: parseFloat(style.outlineWidth), colour: style.outlineColor };
  });
}

test('keyboard only: Shift+Tab leaves the terminal, Tab reaches every control and the terminal again', async () => {
  const { page, close } = await openProgram(session);
  const controls = [
    ...['Esc', 'Tab', 'Insert', 'Delete', 'Home', 'End', 'Left', 'Right'],
    ...['Ctrl+T', 'Ctrl+C', 'Ctrl+N', 'Ctrl+W', 'Ctrl+Q'],
    ...['Copy screen', 'Screen reader mode', 'Bell sound', 'veskaron.html', 'licence', 'licence'],
  ];
  assert.equal(await focused(page), 'terminal');
  await page.evaluate(() => {
    window.bells = 0;
    window.veskaron.terminal.onBell(() => {
      window.bells += 1;
    });
  });
  const terminalMark = await focusMark(page);
  assert.ok(terminalMark.style !== 'none' && terminalMark.width >= 2, `terminal: ${JSON.stringify(terminalMark)}`);
  // The page says so, and tells it to a screen reader at the terminal.
  const hint = await page.$eval('#leaveHint', (line) => line.textContent);
  assert.match(hint, /^Shift\+Tab leaves the terminal/);
  assert.equal(await page.$eval('.xterm-helper-textarea', (field) => field.getAttribute('aria-describedby')), 'leaveHint');

  // A key chosen by keyboard goes to the program, and the focus back to the
  // terminal.
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  for (let i = 0; i < 8; i += 1) await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'Ctrl+T');
  await page.keyboard.press('Enter');
  await waitForText(page, '1       2       3');
  assert.equal(await focused(page), 'terminal');
  // The tick boxes by Space.
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  for (let i = 0; i < 14; i += 1) await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'Screen reader mode');
  await page.keyboard.press(' ');
  assert.equal(await page.$eval('#screenReader', (box) => box.checked), true);
  await page.keyboard.press(' ');

  // The whole way round, last: once the focus went out of the page, headless
  // firefox gives no key to it again.
  await page.focus('.xterm-helper-textarea');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const reached = [await focused(page)];
  const marks = [await focusMark(page)];
  for (let i = 0; i < controls.length + 4 && reached.at(-1) !== 'terminal'; i += 1) {
    await page.keyboard.press('Tab');
    const now = await focused(page);
    if (now === null) continue; // out of the page, before it comes round again
    reached.push(now);
    if (now !== 'terminal') marks.push(await focusMark(page));
  }
  assert.deepEqual(reached, [...controls, 'terminal']);
  for (const [i, mark] of marks.entries()) {
    assert.ok(mark.style !== 'none' && mark.width >= 2, `${reached[i]}: ${JSON.stringify(mark)}`);
  }
  // Shift+Tab is the page's: the program did not have it (it rings the bell).
  assert.equal(await page.evaluate(() => window.bells), 0);

  await close();
});

test('axe-core finds no violation: at the start, in screen-reader mode, and with the program ended', async () => {
  const { page, close } = await openProgram(session);
  assert.deepEqual(await accessibilityViolations(page), []);
  await page.click('#screenReader');
  await page.focus('.xterm-helper-textarea');
  await answer(page, '1', gaugePrompt);
  assert.deepEqual(await accessibilityViolations(page), []);
  await play(page, [{ byte: 3 }, { waitFor: keyWait }, { text: 'x' }]);
  await page.waitForFunction(() => !window.veskaron.running);
  assert.deepEqual(await accessibilityViolations(page), []);
  await close();
});

const spokenLines = (page) => page.$$eval('#spoken p', (lines) => lines.map((line) => line.textContent));

// Waits until the live region holds `lines`; what it holds then.
async function expectSpoken(page, lines) {
  await page
    .waitForFunction((wanted) => JSON.stringify([...document.querySelectorAll('#spoken p')].map((p) => p.textContent)) === wanted, { timeout: 5000 }, JSON.stringify(lines))
    .catch(() => {});
  assert.deepEqual(await spokenLines(page), lines);
}

test('screen-reader mode: what changed since the last key wait, once, a line for each row; nothing from before a restart', async () => {
  // The tick box as a screen-reader user left it on an earlier visit.
  const { page, close } = await openProgram(session, (p) =>
    p.evaluateOnNewDocument(() => localStorage.setItem('veskaron.screenReader', 'on')),
  );
  assert.equal(await page.$eval('#screenReader', (box) => box.checked), true);
  assert.equal(await page.$eval('#spoken', (region) => region.getAttribute('aria-live')), 'polite');
  await expectSpoken(page, startLines);
  await page.keyboard.type('1');
  await expectSpoken(page, ['1']);
  await page.keyboard.press('Enter');
  await expectSpoken(page, [gaugePrompt]);
  await page.keyboard.type('12');
  await waitForText(page, `${gaugePrompt}  12`);
  await page.keyboard.press('Backspace');
  await expectSpoken(page, [`${gaugePrompt}  1`]);
  await page.keyboard.type('2');
  await answer(page, '', againPrompt);
  await expectSpoken(page, ['# 12 AWG = 80.8 mils or 2.051 mm diameter', againPrompt]);

  // The break and its key wait; after the restart only the new screen.
  await play(page, [{ byte: 3 }]);
  await expectSpoken(page, ['*Break*', keyWait]);
  await page.keyboard.press('x');
  await page.waitForFunction(() => !window.veskaron.running);
  await page.click('#restart');
  await expectSpoken(page, startLines);
  // Again from a break at the menu, whose rows the new start screen shares:
  // the start screen is said whole.
  await play(page, [{ byte: 3 }]);
  await expectSpoken(page, ['*Break*', keyWait]);
  await page.keyboard.press('x');
  await page.waitForFunction(() => !window.veskaron.running);
  await page.click('#restart');
  await expectSpoken(page, startLines);
  await close();
});

test('with screen-reader mode off the screen is there as text, and nothing is said', async () => {
  const { page, close } = await openProgram(session);
  const screenText = () => page.$$eval('#screenText > div', (rows) => rows.map((row) => row.textContent));
  const rows = (lines) => [...lines, ...Array(25 - lines.length).fill('')];
  await page.waitForFunction(() => document.querySelectorAll('#screenText > div').length === 25);
  assert.deepEqual(await screenText(), rows([...startRows, choicePrompt.trimEnd()]));
  await answer(page, '1', gaugePrompt);
  await answer(page, '12', againPrompt);
  await page.waitForFunction(() => document.querySelector('#screenText > div').textContent.startsWith('# 12'));
  assert.deepEqual(await screenText(), rows(['# 12 AWG = 80.8 mils or 2.051 mm diameter', '', againPrompt]));
  assert.deepEqual(await spokenLines(page), []);
  // The text is for screen readers: out of sight, in the page's reading order.
  const hidden = await page.$eval('#screenText', (text) => text.closest('.visually-hidden').getBoundingClientRect().width);
  assert.ok(hidden <= 1);
  await close();
});

test('the bell: a flash of the terminal, and a tone once the sound is on', async () => {
  // Counts the tones the page makes.
  const { page, close } = await openProgram(session, (p) =>
    p.evaluateOnNewDocument(() => {
      window.tones = 0;
      const original = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function createOscillator() {
        window.tones += 1;
        return original.call(this);
      };
    }),
  );
  // A bell rung with the flash still on restarts it: the flash is watched
  // as it comes on.
  await page.evaluate(() => {
    window.flashes = 0;
    new MutationObserver(() => {
      if (document.getElementById('terminal').classList.contains('bell')) window.flashes += 1;
    }).observe(document.getElementById('terminal'), { attributes: true, attributeFilter: ['class'] });
  });
  await page.keyboard.press('ArrowUp'); // no earlier line: the bell
  await page.waitForFunction(() => window.flashes === 1);
  await page.waitForFunction(() => !document.getElementById('terminal').classList.contains('bell'));
  assert.equal(await page.evaluate(() => window.tones), 0, 'silent until the sound is switched on');

  await page.click('#bellSound');
  assert.equal(await page.evaluate(() => window.tones), 1, 'the tick box plays the tone once');
  await page.focus('.xterm-helper-textarea');
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction(() => window.flashes === 2);
  assert.equal(await page.evaluate(() => window.tones), 2);
  await close();
});
