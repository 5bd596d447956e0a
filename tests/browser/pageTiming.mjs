// SPDX-License-Identifier: GPL-3.0-or-later
// The page's timing, for the figures: the first prompt drawn (ms since the
// navigation started), from each key to its echo taken in by the widget and
// drawn in the next frame, and to what screen-reader mode says of it (ms),
// collected in window.veskaronTimes.

// Runs in the page before its own script (page.evaluateOnNewDocument, with
// the prompt of the first screen and its row, from 0), so self-contained:
// the page hands its terminal to window.veskaronWatch.
export function installPageTiming(prompt, promptRow) {
  const times = { firstPrompt: null, keyToWidget: [], keyToEcho: [], keyToSpoken: [] };
  window.veskaronTimes = times;
  window.veskaronWatch = (terminal) => {
    let keyPressedAt = null;
    let unsaidKeyAt = null;
    new MutationObserver(() => {
      if (unsaidKeyAt !== null) times.keyToSpoken.push(performance.now() - unsaidKeyAt);
      unsaidKeyAt = null;
    }).observe(document.getElementById('spoken'), { childList: true });
    // Calls `drawn` when the widget next draws rows: what the program wrote
    // up to now shows then. A measurement still open when the next starts
    // is dropped (an answer that changed nothing on the screen).
    let pendingDraw = null;
    // The first prompt is drawn in the first frame after the widget took in
    // all that the program wrote before its first wait for a key: a frame
    // before that may still show the blank screen. The prompt's row is read
    // as well, so that only a frame that holds it counts.
    const promptShown = () => {
      const buffer = terminal.buffer.active;
      return buffer.getLine(buffer.viewportY + promptRow)?.translateToString(false).startsWith(prompt) ?? false;
    };
    const timeFirstPrompt = () => {
      terminal.write('', () => {
        const rendered = terminal.onRender(() => {
          if (!promptShown()) return;
          rendered.dispose();
          times.firstPrompt = performance.now();
        });
      });
    };
    const afterDrawn = (drawn) => {
      pendingDraw?.dispose();
      pendingDraw = terminal.onRender(() => {
        pendingDraw.dispose();
        pendingDraw = null;
        drawn(performance.now());
      });
    };
    return {
      typed() {
        keyPressedAt ??= performance.now();
        unsaidKeyAt ??= keyPressedAt;
      },
      waiting() {
        if (times.firstPrompt === null) {
          times.firstPrompt = 0;
          timeFirstPrompt();
        }
        // Back at the key wait, the program has handed its answer to the widget.
        if (keyPressedAt !== null) {
          const pressed = keyPressedAt;
          keyPressedAt = null;
          times.keyToWidget.push(performance.now() - pressed);
          afterDrawn((now) => times.keyToEcho.push(now - pressed));
        }
      },
      discarded() {
        keyPressedAt = null;
      },
    };
  };
}

// Runs in the page before its own script: keeps what the program writes up
// to its first wait for a key (its first screen) in window.veskaronFirstScreen,
// the bytes as numbers and the count of the writes. The watch set before is
// kept.
export function installFirstScreenCapture() {
  const earlier = window.veskaronWatch;
  window.veskaronFirstScreen = null;
  window.veskaronWatch = (terminal) => {
    const other = earlier?.(terminal);
    const encoder = new TextEncoder();
    let bytes = [];
    let writes = 0;
    const write = terminal.write.bind(terminal);
    terminal.write = (data, callback) => {
      if (bytes !== null && data.length > 0) {
        bytes.push(...(typeof data === 'string' ? encoder.encode(data) : data));
        writes += 1;
      }
      return write(data, callback);
    };
    return {
      typed: () => other?.typed(),
      waiting() {
        if (bytes !== null) {
          window.veskaronFirstScreen = { bytes, writes };
          bytes = null;
        }
        other?.waiting();
      },
      discarded: () => other?.discarded(),
    };
  };
}
