// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: the terminal widget, the keys typed into it,
// the buttons for the keys that the browser keeps, and each run's start.
import { Terminal } from './xterm/xterm.mjs';
import createVeskaron from './veskaron.js';

const fontFamily = '"DejaVu Sans Mono CP437", monospace';
const fontSize = 16;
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

function type(bytes) {
  if (bytes.length === 0) return;
  typed.chunks.push(bytes);
  watch?.typed();
  const wake = typed.wake;
  typed.wake = null;
  if (wake) wake(true);
}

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

const status = document.getElementById('status');
const restart = document.getElementById('restart');
let program = null;

async function run() {
  restart.hidden = true;
  status.textContent = '';
  typed.chunks.length = 0;
  watch?.discarded();
  terminal.reset();
  terminal.focus();
  window.veskaron.running = true;
  try {
    await program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true });
    status.textContent = 'VESKARON has ended.';
  } catch (error) {
    status.textContent = `VESKARON stopped: ${error}`;
  }
  window.veskaron.running = false;
  window.veskaron.runs += 1;
  restart.hidden = false;
  restart.focus();
}

window.veskaron = { terminal, running: false, runs: 0, type };

terminal.onData((data) => type(encoder.encode(data)));

for (const button of document.querySelectorAll('button[data-key]')) {
  button.addEventListener('click', () => {
    type(Uint8Array.of(Number(button.dataset.key)));
    terminal.focus();
  });
}
document.getElementById('screenReader').addEventListener('change', (event) => {
  terminal.options.screenReaderMode = event.target.checked;
  terminal.focus();
});
restart.addEventListener('click', run);

try {
  const [loaded] = await Promise.all([
    createVeskaron({ veskaronPage: page }),
    document.fonts.load(`${fontSize}px ${fontFamily}`),
  ]);
  program = loaded;
  terminal.open(document.getElementById('terminal'));
  run();
} catch (error) {
  // Opened as a file, or the program's files missing: the page says so.
  status.textContent = `VESKARON could not be loaded (${error}); serve the site over HTTP.`;
}
