# SPDX-License-Identifier: GPL-3.0-or-later
"""The terminal tests' harness for the Windows program under wine in tmux.

Wine's console turns the pane's keys into console input events and the
console's cells into the pane's screen. It takes tmux's Home and End
(ESC [ 1 ~ and ESC [ 4 ~) as virtual key 0, a key without meaning, so they
are sent in their xterm forms, which it knows.
"""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "terminal"))

import tmuxharness  # noqa: E402

xtermForms = {"Home": "\x1b[H", "End": "\x1b[F"}
settleSeconds = 0.3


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
    """Presses named keys, Home and End in their xterm forms. Ctrl+C reaches
    wine as the terminal's interrupt signal, which the terminal sends at
    once, throwing away what the program has not read yet: it is pressed
    once the keys before it have been dealt with."""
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
        else:
            pending.append(name)
    flush()


tmuxharness.TerminalSession.sendKeys = sendKeys


def leftOut(reason):
    """A test of the terminal tests that wine's console cannot convey."""

    @unittest.skip(reason)
    def test(self):
        pass

    return test
