// SPDX-License-Identifier: GPL-3.0-or-later
// The page's timing, for the figures: the first prompt drawn (ms since the
// navigation started), from each key to its echo taken in by the widget and
// drawn in the next frame, and to what screen-reader mode says of it (ms),
// collected in window.veskaronTimes.

// Runs in the page before its own script (page.evaluateOnNewDocument), so
// self-contained: the page hands its terminal to window.veskaronWatch.
export function installPageTiming() {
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
          afterDrawn((now) => {
            times.firstPrompt = now;
          });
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
