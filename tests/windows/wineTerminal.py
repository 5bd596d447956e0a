# SPDX-License-Identifier: GPL-3.0-or-later
"""The terminal tests' harness for the Windows program under wine in tmux.

Wine's console turns the pane's keys into console input events and the
console's cells into the pane's screen. It takes tmux's Home and End
(ESC [ 1 ~ and ESC [ 4 ~) as virtual key 0, a key without meaning, so they
are sent in their xterm forms, which it knows. It follows the keys more
slowly than a terminal: each burst of keys is dealt with before the test
goes on.
"""

import os
import signal
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "terminal"))

import tmuxharness  # noqa: E402

xtermForms = {"Home": "\x1b[H", "End": "\x1b[F"}
settleSeconds = 0.1


def settle(session, timeout=5.0):
    """Waits until the screen and the cursor have stayed the same for a
    moment: every key sent before has been dealt with."""
    deadline = time.monotonic() + timeout
    last, since = None, time.monotonic()
    while time.monotonic() < deadline:
        now = (session.screen(), session.cursor())
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= settleSeconds:
            return
        time.sleep(tmuxharness.pollInterval)


def sendKeys(self, *names):
    """Presses named keys, Home and End in their xterm forms, and waits until
    they have been dealt with: wine's console follows the keys slowly, and
    the tests' next step must not overtake them. Ctrl+C reaches wine as the
    terminal's interrupt signal, which the terminal sends at once, throwing
    away what the program has not read yet: it is pressed once the keys
    before it have been dealt with. Esc and a key right after it are Alt
    with that key to wine's console: whatever follows an Esc waits as well."""
    pending = []

    def flush():
        if pending:
            self.tmux("send-keys", "-t", self.target, *pending)
            pending.clear()

    for name in names:
        if name in xtermForms:
            flush()
            self.tmux("send-keys", "-t", self.target, "-l", xtermForms[name])
        elif name == "C-c":
            flush()
            settle(self)
            self.tmux("send-keys", "-t", self.target, name)
        elif name == "Escape":
            pending.append(name)
            flush()
            settle(self)
        else:
            pending.append(name)
    flush()
    settle(self)


def sendText(self, text):
    """Types the characters of text and waits until they have been dealt with."""
    self.tmux("send-keys", "-t", self.target, "-l", text)
    settle(self)


originalClose = tmuxharness.TerminalSession.close


def close(self):
    """Ends the program before its terminal: wine's server can fail when a
    console goes away under a program still attached to it."""
    if self.directory is not None and self.exitStatus() is None:
        pidFile = self.directory / "pid"
        if pidFile.exists():
            try:
                os.kill(int(pidFile.read_text()), signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.waitFor(lambda: self.exitStatus() is not None, 5)
    originalClose(self)


tmuxharness.TerminalSession.close = close
tmuxharness.TerminalSession.sendKeys = sendKeys
tmuxharness.TerminalSession.sendText = sendText


def leftOut(reason):
    """A test of the terminal tests that wine's console cannot convey."""

    @unittest.skip(reason)
    def test(self):
        pass

    return test
