// SPDX-License-Identifier: GPL-3.0-or-later
// The program in the web page: its screens, read from xterm.js's buffer,
// the editing keys, the page's buttons, copy and paste, the number pad's
// decimal key, printing and the restart.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  answer,
  cellCentre,
  chord,
  engine,
  choicePrompt,
  coilRows,
  keyWait,
  openProgram,
  padded,
  play,
  readClipboard,
  saveScreenshot,
  screen,
  screenDump,
  startBrowser,
  startRows,
  waitForScreen,
  waitForText,
  writeClipboard,
  gaugePrompt,
  againPrompt,
  functionKeyLine,
} from './harness.mjs';


let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  await session?.close();
});

function assertScreen(shown, rows, cursor) {
  assert.deepEqual(shown.rows, padded(rows), screenDump(shown));
  if (cursor !== undefined) assert.deepEqual(shown.cursor, cursor, screenDump(shown));
}

async function expectScreen(page, rows, cursor) {
  const wanted = JSON.stringify(padded(rows));
  const shown = await waitForScreen(
    page,
    (s) => JSON.stringify(s.rows) === wanted && (cursor === undefined || `${s.cursor}` === `${cursor}`),
    5000,
  ).catch(async () => screen(page));
  assertScreen(shown, rows, cursor);
  return shown;
}

test('the start screen, drawn at load, with nothing fetched from elsewhere', async () => {
  const { page, problems, close } = await openProgram(session);
  const shown = await expectScreen(page, [...startRows, choicePrompt], [10, choicePrompt.length + 1]);
  assert.ok(shown.cursorVisible, 'the cursor is shown at the prompt');
  const look = await page.evaluate(() => {
    const row = document.querySelector('.xterm-rows > div');
    const style = getComputedStyle(row);
    return {
      renderer: row !== null,
      colour: getComputedStyle(document.querySelector('.xterm-rows span') ?? row).color,
      background: getComputedStyle(document.querySelector('.xterm-viewport') ?? row).backgroundColor,
      font: style.fontFamily,
      fontLoaded: document.fonts.check('16px "DejaVu Sans Mono CP437"'),
      text: row.textContent,
    };
  });
  assert.ok(look.renderer, 'the DOM renderer draws rows as text');
  assert.equal(look.text.trimEnd(), startRows[0]);
  assert.equal(look.colour, 'rgb(170, 170, 170)', 'light grey characters');
  assert.equal(look.background, 'rgb(0, 0, 0)', 'on black');
  assert.match(look.font, /DejaVu Sans Mono CP437/);
  assert.ok(look.fontLoaded, 'the site\'s own font is loaded');
  await saveScreenshot(page, 'start-screen.png');
  assert.deepEqual(problems, []);
  await close();
});

test('option 1 with gauge 12', async () => {
  const { page, close } = await openProgram(session);
  await answer(page, '1', gaugePrompt);
  await expectScreen(page, [...startRows, `${choicePrompt}1`, '', gaugePrompt], [12, gaugePrompt.length + 1]);
  await answer(page, '12', againPrompt);
  await expectScreen(
    page,
    ['# 12 AWG = 80.8 mils or 2.051 mm diameter', '', againPrompt],
    [3, againPrompt.length + 1],
  );
  await close();
});

test('the whole option 2 report', async () => {
  const { page, close } = await openProgram(session);
  await answer(page, '2', 'Enter the winding pitch (minimum = 1.0)');
  await answer(page, '1', 'Enter the desired inductance in microhenries');
  await answer(page, '100', gaugePrompt);
  await answer(page, '20', againPrompt);
  await expectScreen(page, [...coilRows, againPrompt], [24, againPrompt.length + 1]);
  await saveScreenshot(page, 'option-2-report.png');
  await close();
});

test('option 3 with 0 and 0: the Overflow report, the key wait, the end and the restart', async () => {
  const { page, problems, close } = await openProgram(session);
  await answer(page, '3', 'Enter the coil length in inches');
  await answer(page, '0', 'Enter the coil diameter in inches');
  await answer(page, '0', 'Enter the number of turns');
  await answer(page, '10', keyWait);
  const shown = await screen(page);
  const report = shown.rows[17].trimEnd();
  assert.match(report, /^Overflow in module VESKARON at address [0-9A-F]{4}:[0-9A-F]{4}$/);
  const rows = [
    ...startRows,
    `${choicePrompt}3`,
    '',
    'Enter the coil length in inches  0',
    '',
    'Enter the coil diameter in inches 0',
    '',
    'Enter the number of turns 10',
    '',
    report,
    '',
    keyWait,
  ];
  await expectScreen(page, rows, [20, keyWait.length + 1]);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal((await screen(page)).running, true, 'the program waits for a key');
  assert.equal(await page.$eval('#restart', (button) => button.hidden), true);

  await page.keyboard.press('x');
  await page.waitForFunction(() => !window.veskaron.running, { timeout: 5000 });
  const ended = await expectScreen(page, rows, [21, 1]);
  assert.ok(ended.cursorVisible, 'the cursor is shown again');
  assert.equal(await page.$eval('#status', (status) => status.textContent), 'VESKARON has ended.');
  assert.equal(await page.$eval('#restart', (button) => button.hidden), false);

  // The same error again in the second run: same location, same session.
  await page.click('#restart');
  await expectScreen(page, [...startRows, choicePrompt], [10, choicePrompt.length + 1]);
  assert.equal(await page.$eval('#restart', (button) => button.hidden), true);
  await answer(page, '3', 'Enter the coil length in inches');
  await answer(page, '0', 'Enter the coil diameter in inches');
  await answer(page, '0', 'Enter the number of turns');
  await answer(page, '10', keyWait);
  assert.equal((await screen(page)).rows[17].trimEnd(), report);
  assert.deepEqual(problems, []);
  await close();
});

test('the editing keys of a line', async () => {
  const { page, close } = await openProgram(session);
  await answer(page, '1', gaugePrompt);
  const column = gaugePrompt.length + 1;
  const startOfRows = [...startRows, `${choicePrompt}1`, ''];
  const steps = [
    [[{ text: '1234' }], '1234', 4],
    [[{ key: 'Home' }], '1234', 0],
    [[{ key: 'Insert' }, { text: '9' }], '91234', 1], // inserts
    [[{ key: 'End' }], '91234', 5],
    [[{ key: 'Left' }], '91234', 4],
    [[{ key: 'Backspace' }], '9124', 3],
    [[{ key: 'Delete' }], '912', 3],
    [[{ key: 'Home' }, { key: 'Delete' }], '12', 0],
    [[{ key: 'End' }, { key: 'Tab' }], '12      ', 8], // blanks up to column 8 of the line
    [[{ key: 'Escape' }], '', 0],
    [[{ text: '5' }, { key: 'Home' }, { text: '1' }], '1', 1], // overwrites again
  ];
  for (const [keys, text, cursor] of steps) {
    await play(page, keys);
    const shown = await expectScreen(page, [...startOfRows, gaugePrompt + text], [12, column + cursor]);
    // Insert mode shows a block cursor, overwrite mode an underline.
    const insertMode = keys.some((key) => key.key === 'Insert');
    assert.equal(shown.cursorStyle, insertMode ? 'block' : 'underline', JSON.stringify(keys));
  }
  await answer(page, '', againPrompt);
  await expectScreen(page, ['# 1 AWG = 289.3 mils or 7.348 mm diameter', '', againPrompt]);
  await close();
});

test('the function-key line by its button, and the other buttons', async () => {
  const { page, close } = await openProgram(session);
  const atPrompt = [10, choicePrompt.length + 1];
  await page.click('button[data-key="20"]');
  await expectScreen(page, [...startRows, choicePrompt, ...Array(14).fill(''), functionKeyLine], atPrompt);
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('xterm-helper-textarea')), true,
    'the keys go back to the terminal');
  await page.click('button[data-key="20"]');
  await expectScreen(page, [...startRows, choicePrompt], atPrompt);
  // Ctrl+N is End: after Home and the button the cursor is at the end again.
  await play(page, [{ text: '12' }, { key: 'Home' }, { byte: 14 }]);
  await expectScreen(page, [...startRows, `${choicePrompt}12`], [10, choicePrompt.length + 3]);
  // Ctrl+C is the break.
  await play(page, [{ byte: 3 }]);
  await waitForText(page, keyWait);
  await expectScreen(page, [...startRows, `${choicePrompt}12*Break*`, keyWait]);
  await close();
});

test('a paste goes in as typed keys, code page 437 glyphs included', async () => {
  const { page, close } = await openProgram(session);
  await page.evaluate(() => window.veskaron.terminal.paste('\u00b5\u03bc\u2591\u263a'));
  await expectScreen(page, [...startRows, `${choicePrompt}\u00b5\u00b5\u2591\u263a`]);
  await play(page, [{ key: 'Escape' }]);
  await page.evaluate(() => window.veskaron.terminal.paste('1\n12\n'));
  await expectScreen(page, ['# 12 AWG = 80.8 mils or 2.051 mm diameter', '', againPrompt]);
  await close();
});

test('copy: a selection by Ctrl+C, Ctrl+Shift+C or the Copy command; the whole screen by its button; no selection: the break', async () => {
  const { page, problems, close } = await openProgram(session);
  const atPrompt = [...startRows, choicePrompt];
  // A selection made with the mouse: OPTIONS, on row 3.
  const from = await cellCentre(page, 3, 1);
  const to = await cellCentre(page, 3, 7);
  await page.mouse.move(from.x - 3, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x + 3, to.y, { steps: 5 });
  await page.mouse.up();
  await page.focus('.xterm-helper-textarea');
  assert.equal(await page.evaluate(() => window.veskaron.terminal.getSelection()), 'OPTIONS');
  await chord(page, ['Control'], 'c');
  await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
  assert.equal(await readClipboard(page), 'OPTIONS');
  assert.equal(await page.evaluate(() => window.veskaron.terminal.hasSelection()), false, 'the copy ends the selection');
  await expectScreen(page, atPrompt, [10, choicePrompt.length + 1]);

  await page.evaluate(() => window.veskaron.terminal.select(3, 5, 21));
  await chord(page, ['Control', 'Shift'], 'C');
  await page.waitForFunction(async () => (await navigator.clipboard.readText()) === 'Design a loading coil');
  await page.evaluate(() => {
    window.veskaron.terminal.select(3, 6, 24);
    document.execCommand('copy');
  });
  assert.equal(await readClipboard(page), 'Calculate inductance for');

  await page.click('#copyScreen');
  await page.waitForFunction(async () => (await navigator.clipboard.readText()).startsWith('VESKARON'));
  const rows = [...startRows, choicePrompt.trimEnd()];
  assert.equal(await readClipboard(page), [...rows, ...Array(25 - rows.length).fill('')].join('\n') + '\n');
  assert.equal(await page.$eval('#copied', (line) => line.textContent), 'The screen is copied.');
  await expectScreen(page, atPrompt, [10, choicePrompt.length + 1]);

  // Nothing selected (a click in the terminal ends the selection): Ctrl+C is the break.
  await page.click('.xterm-screen');
  assert.equal(await page.evaluate(() => window.veskaron.terminal.hasSelection()), false);
  await chord(page, ['Control'], 'c');
  await expectScreen(page, [...startRows, `${choicePrompt}*Break*`, keyWait]);
  assert.deepEqual(problems, []);
  await close();
});

test('paste by Ctrl+V, Ctrl+Shift+V and Shift+Insert, as typed keys', async () => {
  const { page, close } = await openProgram(session);
  await writeClipboard(page, '1\n');
  await chord(page, ['Control'], 'v');
  await waitForText(page, gaugePrompt.trimEnd());
  await writeClipboard(page, '1');
  await chord(page, ['Shift'], 'Insert');
  await writeClipboard(page, '2');
  await chord(page, ['Control', 'Shift'], 'V');
  await expectScreen(page, [...startRows, `${choicePrompt}1`, '', `${gaugePrompt}12`], [12, gaugePrompt.length + 3]);
  await answer(page, '', againPrompt);
  await expectScreen(page, ['# 12 AWG = 80.8 mils or 2.051 mm diameter', '', againPrompt]);
  await close();
});

// A German layout's decimal key of the number pad: the key "," at the pad's
// place. Chromium takes it as a key of its own keyboard; firefox's driver
// has no such key, so the page gets the event the key makes.
async function germanDecimalKey(page) {
  if (engine === 'chromium') {
    const cdp = await page.createCDPSession();
    const key = { key: ',', code: 'NumpadDecimal', windowsVirtualKeyCode: 110, location: 3 };
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: ',', ...key });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    await cdp.detach();
  } else {
    await page.$eval('.xterm-helper-textarea', (field) => {
      const init = { key: ',', code: 'NumpadDecimal', location: 3, bubbles: true, cancelable: true };
      if (field.dispatchEvent(new KeyboardEvent('keydown', init))) field.dispatchEvent(new KeyboardEvent('keypress', init));
      field.dispatchEvent(new KeyboardEvent('keyup', init));
    });
  }
}

test('the decimal key of the number pad types a point on a German layout', async () => {
  const { page, close } = await openProgram(session);
  await answer(page, '3', 'Enter the coil length in inches');
  await page.keyboard.type('1');
  await germanDecimalKey(page);
  await page.keyboard.type('5');
  await expectScreen(page, [...startRows, `${choicePrompt}3`, '', 'Enter the coil length in inches  1.5'], [12, 37]);
  await answer(page, '', 'Enter the coil diameter in inches');
  assert.ok(!(await screen(page)).rows.join('').includes('Redo from start'));
  await close();
});

test('printed: black on white, without the buttons', async () => {
  const { page, close } = await openProgram(session);
  if (engine === 'chromium') {
    await page.emulateMediaType('print');
  } else {
    // Firefox's driver has no print emulation: the print rules made to hold on the screen.
    await page.evaluate(() => {
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) if (rule.media?.mediaText === 'print') rule.media.mediaText = 'all';
      }
    });
  }
  const look = await page.evaluate(() => {
    const style = (element) => getComputedStyle(element);
    const row = document.querySelector('.xterm-rows > div');
    return {
      body: [style(document.body).color, style(document.body).backgroundColor],
      text: [...row.querySelectorAll('span')].map((span) => style(span).color).concat(style(row).color),
      backgrounds: ['#terminal', '.xterm-viewport', '.xterm-screen'].map((s) => style(document.querySelector(s)).backgroundColor),
      shown: [...document.querySelectorAll('button, input')].filter((element) => element.getClientRects().length > 0).length,
    };
  });
  const black = 'rgb(0, 0, 0)';
  const white = 'rgb(255, 255, 255)';
  assert.deepEqual(look.body, [black, white]);
  assert.ok(look.text.length > 1 && look.text.every((colour) => colour === black), JSON.stringify(look.text));
  assert.deepEqual(look.backgrounds, [white, white, white]);
  assert.equal(look.shown, 0, 'no buttons or tick boxes on paper');
  await close();
});

test('the restart: one run at a time, however often the button is clicked', async () => {
  const { page, close } = await openProgram(session);
  const starts = () => page.evaluate(() => window.veskaron.starts);
  assert.equal(await starts(), 1);
  await page.evaluate(() => document.getElementById('restart').click());
  assert.equal(await starts(), 1, 'no second start while the program runs');
  await play(page, [{ byte: 3 }, { waitFor: keyWait }, { text: 'x' }]);
  await page.waitForFunction(() => !window.veskaron.running);
  await page.evaluate(() => {
    const button = document.getElementById('restart');
    button.click();
    button.click();
  });
  assert.equal(await starts(), 2);
  await expectScreen(page, [...startRows, choicePrompt], [10, choicePrompt.length + 1]);
  await answer(page, '1', gaugePrompt);
  await answer(page, '12', againPrompt);
  await expectScreen(page, ['# 12 AWG = 80.8 mils or 2.051 mm diameter', '', againPrompt]);
  await close();
});
