// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: the terminal widget and the keys typed into
// it, the page's own keys and buttons, the view on a narrow screen, the
// screen's text for screen readers, the bell, and each run's start.
import { Terminal } from './xterm/xterm.mjs';
import createVeskaron from './veskaron.js';

const fontFamily = '"DejaVu Sans Mono CP437", monospace';
// 80 columns of 16 px fit a desktop window; a narrower screen takes a
// smaller font, down to the smallest that reads well, and then the view
// follows the cursor.
const fontSize = 16;
const smallestFontSize = 12;
const encoder = new TextEncoder();

// Typed bytes wait here until the program takes them; a program that waits
// for them is woken by the next key.
const typed = { chunks: [], wake: null };

const terminal = new Terminal({
  cols: 80,
  rows: 25,
  scrollback: 0,
  fontFamily,
  fontSize,
  cursorBlink: false,
  theme: {
    foreground: '#aaaaaa',
    background: '#000000',
    cursor: '#aaaaaa',
    cursorAccent: '#000000',
    black: '#000000',
    white: '#aaaaaa',
  },
});

// A test that measures the page sets window.veskaronWatch before the page
// loads (tests/browser/pageTiming.mjs); it hears of the keys typed, the
// waits for them and the discards. The page itself measures nothing.
const watch = window.veskaronWatch?.(terminal) ?? null;

const element = (id) => document.getElementById(id);
const terminalBox = element('terminal');
const keyRow = element('keys');
const status = element('status');
const restart = element('restart');
const screenReader = element('screenReader');
const bellSound = element('bellSound');

function type(bytes) {
  if (bytes.length === 0) return;
  typed.chunks.push(bytes);
  watch?.typed();
  const wake = typed.wake;
  typed.wake = null;
  if (wake) wake(true);
}

const typeText = (text) => type(encoder.encode(text));

// What the program calls (platform/web/pageBridge.cpp).
const page = {
  write(bytes) {
    terminal.write(bytes);
  },
  takeInput(capacity) {
    const first = typed.chunks[0];
    if (first === undefined) return new Uint8Array(0);
    if (first.length <= capacity) {
      typed.chunks.shift();
      return first;
    }
    typed.chunks[0] = first.subarray(capacity);
    return first.subarray(0, capacity);
  },
  awaitInput(timeout) {
    watch?.waiting();
    if (typed.chunks.length > 0) return Promise.resolve(true);
    screenSettled();
    return new Promise((resolve) => {
      let timer = null;
      typed.wake = (ready) => {
        if (timer !== null) clearTimeout(timer);
        resolve(ready);
      };
      if (timeout >= 0) {
        timer = setTimeout(() => {
          typed.wake = null;
          resolve(false);
        }, timeout);
      }
    });
  },
  // Keys that the browser has not handed over yet count as typed too.
  discardInput() {
    return new Promise((resolve) => {
      setTimeout(() => {
        typed.chunks.length = 0;
        watch?.discarded();
        resolve();
      }, 0);
    });
  },
};

// The screen as text: its rows, without trailing blanks.
function screenRows() {
  const buffer = terminal.buffer.active;
  return Array.from({ length: terminal.rows }, (_, y) => buffer.getLine(buffer.viewportY + y).translateToString(true).trimEnd());
}

// What to say of a new screen: the rows that changed, each a line of its
// own. A row that only grew says what was added (the echo of typed keys);
// rows that moved up with a scroll are not said again.
function changedLines(before, after) {
  let shift = 0;
  let fewest = Infinity;
  for (let by = 0; by < after.length; by += 1) {
    const changes = after.filter((row, y) => row !== (before[y + by] ?? '')).length;
    if (changes < fewest) {
      fewest = changes;
      shift = by;
    }
  }
  const lines = [];
  after.forEach((row, y) => {
    const old = before[y + shift] ?? '';
    if (row === old || row.trim() === '') return;
    lines.push(old.trim() !== '' && row.startsWith(old) ? row.slice(old.length).trim() : row.trim());
  });
  return lines;
}

// The rows as readable text (for screen readers, whether their mode is on
// or not), and in screen-reader mode what changed since the last wait for
// a key, said once. The rows are taken when the widget has drawn all that
// the program wrote; a restart drops what the run before left unsaid.
const screenText = element('screenText');
const spoken = element('spoken');
let saidRows = [];
let runNumber = 0;

function paragraphs(lines, tag) {
  return lines.map((line) => {
    const paragraph = document.createElement(tag);
    paragraph.textContent = line;
    return paragraph;
  });
}

function screenSettled() {
  const run = runNumber;
  terminal.write('', () => {
    if (run !== runNumber) return;
    const rows = screenRows();
    if (rows.every((row, y) => row === saidRows[y])) return;
    const lines = changedLines(saidRows, rows);
    saidRows = rows;
    screenText.replaceChildren(...paragraphs(rows, 'div'));
    if (screenReader.checked && lines.length > 0) spoken.replaceChildren(...paragraphs(lines, 'p'));
  });
}

function forgetScreen() {
  runNumber += 1;
  saidRows = [];
  screenText.replaceChildren();
  spoken.replaceChildren();
}

// The clipboard: the browser's own where the page may use it, else the copy
// command on a text field of its own.
async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    const field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('aria-hidden', 'true');
    field.className = 'visually-hidden';
    const focused = document.activeElement;
    document.body.append(field);
    field.select();
    const copied = document.execCommand('copy');
    field.remove();
    focused?.focus();
    return copied;
  }
}

const copied = element('copied');
async function copyAndSay(text, what) {
  copied.textContent = (await copyText(text)) ? `${what} is copied.` : `The browser did not let the page copy ${what.toLowerCase()}.`;
}

function copySelection() {
  const text = terminal.getSelection();
  terminal.clearSelection();
  if (text !== '') copyAndSay(text, 'The selection');
}

// The keys that the page takes before the program: Ctrl+C with a selection
// and Ctrl+Shift+C copy; Ctrl+V, Ctrl+Shift+V and Shift+Insert are left to
// the browser, whose paste the widget types in; Shift+Tab leaves the
// terminal for the page's controls; the number pad's decimal key is a point
// whatever the keyboard layout. `keep` leaves the key to the browser.
function pageKeyAction(event) {
  if (event.altKey || event.metaKey) return null;
  const { ctrlKey: ctrl, shiftKey: shift, keyCode } = event;
  if (ctrl && keyCode === 67 && (shift || terminal.hasSelection())) return { run: copySelection };
  if ((ctrl && keyCode === 86) || (shift && !ctrl && keyCode === 45)) return { keep: true };
  if (shift && !ctrl && keyCode === 9) return { run: () => keyRow.querySelector('button').focus() };
  if (event.code === 'NumpadDecimal' && event.key.length === 1 && event.key !== '.') return { run: () => typeText('.') };
  return null;
}

terminal.attachCustomKeyEventHandler((event) => {
  const action = pageKeyAction(event);
  if (action === null) return true;
  if (event.type === 'keydown') {
    if (!action.keep) event.preventDefault();
    action.run?.();
  }
  return false;
});

// The keys of the page's key row: a control byte, or an editing key as the
// widget sends it (the cursor keys depend on the terminal's cursor-key mode).
const editingKeys = {
  Insert: () => '\x1b[2~',
  Delete: () => '\x1b[3~',
  Home: (application) => (application ? '\x1bOH' : '\x1b[H'),
  End: (application) => (application ? '\x1bOF' : '\x1b[F'),
  Left: (application) => (application ? '\x1bOD' : '\x1b[D'),
  Right: (application) => (application ? '\x1bOC' : '\x1b[C'),
};

for (const button of keyRow.querySelectorAll('button[data-key]')) {
  // A tap or click leaves the focus in the terminal, so that a touch
  // keyboard stays as it is; a key chosen by keyboard sends the focus back.
  button.addEventListener('mousedown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    const key = button.dataset.key;
    const sequence = editingKeys[key]?.(terminal.modes.applicationCursorKeysMode);
    if (sequence === undefined) type(Uint8Array.of(Number(key)));
    else typeText(sequence);
    if (document.activeElement !== terminal.textarea) terminal.focus();
  });
}

element('copyScreen').addEventListener('click', () => {
  copyAndSay(`${screenRows().join('\n')}\n`, 'The screen');
});

// The ticks are kept for the next visit where the browser allows.
function remembered(box, name) {
  try {
    box.checked = localStorage.getItem(name) === 'on';
  } catch {
    // no storage for a page opened from a file, or in a private window
  }
  box.addEventListener('change', () => {
    try {
      localStorage.setItem(name, box.checked ? 'on' : 'off');
    } catch {
      // as above
    }
  });
}
remembered(screenReader, 'veskaron.screenReader');
remembered(bellSound, 'veskaron.bellSound');
screenReader.addEventListener('change', () => {
  spoken.replaceChildren();
});

// The bell: a short flash of the terminal's frame, and with the tick box a
// short tone.
let audio = null;
function tone() {
  try {
    audio ??= new AudioContext();
    if (audio.state === 'suspended') audio.resume();
    const start = audio.currentTime;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = 800;
    gain.gain.setValueAtTime(0.08, start);
    gain.gain.exponentialRampToValueAtTime(0.0001, start + 0.15);
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + 0.15);
  } catch {
    // no sound on this device: the flash is the bell
  }
}
bellSound.addEventListener('change', () => {
  if (bellSound.checked) tone();
});
terminal.onBell(() => {
  terminalBox.classList.remove('bell');
  void terminalBox.offsetWidth; // restarts the flash
  terminalBox.classList.add('bell');
  if (bellSound.checked) tone();
});
terminalBox.addEventListener('animationend', () => terminalBox.classList.remove('bell'));

// A narrow screen: the font as large as lets the 80 columns fit, not below
// the smallest; where they still do not fit, the terminal scrolls sideways
// to keep the cursor's cell in view. The page scrolls to keep the cursor's
// row above a touch keyboard (the visual viewport) and the key row.
function fitFont() {
  const screen = terminal.element.querySelector('.xterm-screen');
  const cellWidth = screen.getBoundingClientRect().width / terminal.cols / terminal.options.fontSize;
  if (!(cellWidth > 0)) return;
  const box = getComputedStyle(terminalBox);
  const around = getComputedStyle(terminalBox.parentElement);
  const width = (style, side) => parseFloat(style[`padding${side}`]) + parseFloat(style[`border${side}Width`]);
  const room =
    terminalBox.parentElement.clientWidth - parseFloat(around.paddingLeft) - parseFloat(around.paddingRight) - width(box, 'Left') - width(box, 'Right');
  const size = Math.max(smallestFontSize, Math.min(fontSize, Math.floor(room / (terminal.cols * cellWidth))));
  if (size !== terminal.options.fontSize) terminal.options.fontSize = size;
}

function coveredHeight() {
  const viewport = window.visualViewport;
  return viewport ? Math.max(0, window.innerHeight - viewport.height - viewport.offsetTop) : 0;
}

function keepCursorInView() {
  const screen = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
  const cellWidth = screen.width / terminal.cols;
  const cellHeight = screen.height / terminal.rows;
  const buffer = terminal.buffer.active;
  const column = Math.min(buffer.cursorX, terminal.cols - 1);
  // Sideways, inside the terminal's frame.
  const box = terminalBox.getBoundingClientRect();
  const boxLeft = box.left + terminalBox.clientLeft;
  const cellLeft = screen.left + column * cellWidth - boxLeft + terminalBox.scrollLeft;
  // As far left as shows the cursor and two cells after it: the start of
  // the line in view as far as it goes.
  terminalBox.scrollLeft = Math.max(0, cellLeft + 3 * cellWidth - terminalBox.clientWidth);
  element('panHint').hidden = terminalBox.scrollWidth <= terminalBox.clientWidth;
  // Up and down, in the window.
  const viewport = window.visualViewport;
  const top = viewport?.offsetTop ?? 0;
  const bottom = Math.min(top + (viewport?.height ?? window.innerHeight), keyRow.getBoundingClientRect().top);
  const cellTop = screen.top + buffer.cursorY * cellHeight;
  if (cellTop + cellHeight > bottom) window.scrollBy(0, cellTop + cellHeight - bottom);
  else if (cellTop < top) window.scrollBy(0, cellTop - top);
}

// The key row sits just above a touch keyboard.
function keyboardMoved() {
  document.documentElement.style.setProperty('--covered', `${coveredHeight()}px`);
}

let viewPending = false;
function viewChanged(refit) {
  if (refit) fitFont();
  keyboardMoved();
  if (viewPending) return;
  viewPending = true;
  requestAnimationFrame(() => {
    viewPending = false;
    keepCursorInView();
  });
}

let program = null;

async function run() {
  // One run at a time: a second start while one runs does nothing.
  if (window.veskaron.running) return;
  window.veskaron.running = true;
  window.veskaron.starts += 1;
  restart.hidden = true;
  status.textContent = '';
  typed.chunks.length = 0;
  watch?.discarded();
  forgetScreen();
  // A new widget has nothing to clear.
  if (window.veskaron.starts > 1) terminal.reset();
  terminal.focus();
  try {
    await program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    status.textContent = 'VESKARON has ended.';
  } catch (error) {
    status.textContent = `VESKARON stopped: ${error}`;
  }
  screenSettled();
  window.veskaron.running = false;
  window.veskaron.runs += 1;
  restart.hidden = false;
  restart.focus();
}

window.veskaron = { terminal, running: false, runs: 0, starts: 0, type };

terminal.onData((data) => type(encoder.encode(data)));
restart.addEventListener('click', run);

// The program's WebAssembly: the single-file page carries it in itself, the
// site's page has fetched it at its start (index.html); where that failed,
// the program fetches it.
async function programBinary() {
  const inlined = document.getElementById('veskaronWasm');
  if (inlined === null) {
    const fetched = await window.veskaronWasmBytes;
    return fetched ? { wasmBinary: new Uint8Array(fetched) } : {};
  }
  const text = atob(inlined.textContent.trim());
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
  return { wasmBinary: bytes };
}

// The site keeps itself for use without a network (web/serviceWorker.js);
// a new version found on a visit is used from the next load on.
function keepForOffline() {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  if (document.getElementById('veskaronWasm') !== null) return;
  const hadVersion = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (hadVersion) element('update').hidden = false;
  });
  navigator.serviceWorker.register('serviceWorker.js').catch(() => {
    // the page works without it, only not offline
  });
}

// The widget opens as soon as its font is there, while the program's
// WebAssembly is compiled; the run starts once both are ready.
const programLoaded = (async () => createVeskaron({ veskaronPage: page, ...(await programBinary()) }))();
programLoaded.catch(() => {
  // said below, once the widget is open
});
try {
  await document.fonts.load(`${fontSize}px ${fontFamily}`);
  // A turn of the event loop first, in which the compiling starts: it then
  // runs beside the widget's opening, not after it.
  await new Promise((resolve) => setTimeout(resolve, 0));
  terminalBox.replaceChildren();
  terminal.open(terminalBox);
  terminal.textarea.setAttribute('aria-describedby', 'leaveHint');
  fitFont();
  terminal.onCursorMove(() => viewChanged(false));
  window.addEventListener('resize', () => viewChanged(true));
  window.visualViewport?.addEventListener('resize', () => viewChanged(false));
  window.visualViewport?.addEventListener('scroll', keyboardMoved);
  program = await programLoaded;
  run();
  keepForOffline();
} catch (error) {
  // The program's files missing, or opened as a file: the page says so.
  window.veskaronNotLoaded(String(error));
}
