# SPDX-License-Identifier: GPL-3.0-or-later
"""The program as a job of an interactive shell with job control: stopped
by SIGSTOP, which it cannot catch, and brought back with fg; stopped and
continued in the closing key wait; ended by a signal while it is stopped in
the background."""

import os
import signal
import unittest

from screens import ShellJobTestCase, answer, gaugePromptRow, processState
from veskaron_testing.texts import (
    againPrompt,
    breakText,
    gaugePrompt,
    keyWait,
    menuPrompt,
)


class JobControlTest(ShellJobTestCase):
    def stop(self, terminal, pid, number):
        """Stops the job; the shell takes the terminal back and says so."""
        os.kill(pid, number)
        self.assertTrue(terminal.waitFor(lambda: processState(pid) == "T"), "the program stops")
        terminal.waitForText("Stopped")
        terminal.waitForText("$ ")

    def bringBack(self, terminal):
        terminal.sendText("fg")
        terminal.sendKeys("Enter")

    def endNormally(self, terminal, pid):
        terminal.sendKeys("Enter")
        terminal.waitForText(againPrompt.rstrip())
        answer(terminal, "n", menuPrompt)
        answer(terminal, "n")
        self.assertTrue(terminal.waitFor(lambda: processState(pid) in (None, "Z")), "ended")

    def test_stopThatCannotBeCaught(self):
        # The shell puts the terminal back to its own mode while the program
        # is stopped; continued, the program takes raw mode again and draws
        # the whole screen, the line being edited intact.
        terminal, pid, rows = self.startJob()
        self.stop(terminal, pid, signal.SIGSTOP)
        self.bringBack(terminal)
        self.assertScreen(terminal, rows, (gaugePromptRow, len(gaugePrompt) + 2))
        self.assertFalse(terminal.alternateScreen())
        # Raw mode: 2 is not echoed twice, and Enter is Enter.
        terminal.sendText("2")
        self.assertScreen(
            terminal, rows[:-1] + [gaugePrompt + "12"], (gaugePromptRow, len(gaugePrompt) + 3)
        )
        self.endNormally(terminal, pid)

    def test_stopInTheClosingKeyWait(self):
        # Continued in "Hit any key to return to system", the screen is drawn
        # again as it stood, the cursor as the key wait had it: hidden.
        terminal, pid, rows = self.startJob()
        terminal.sendText("2")
        terminal.sendKeys("C-c")
        rows = rows[:-1] + [gaugePrompt + "12" + breakText, keyWait]
        cursor = (gaugePromptRow + 1, len(keyWait) + 1)
        self.assertScreen(terminal, rows, cursor)
        self.assertFalse(terminal.cursorVisible())
        self.stop(terminal, pid, signal.SIGTSTP)
        self.assertTrue(terminal.cursorVisible(), "cursor shown while stopped")
        self.bringBack(terminal)
        self.assertScreen(terminal, rows, cursor)
        self.assertTrue(terminal.waitFor(lambda: not terminal.cursorVisible()), "cursor hidden")
        terminal.sendText("x")
        self.assertTrue(terminal.waitFor(lambda: processState(pid) in (None, "Z")), "ended")

    def test_endedWhileStoppedInTheBackground(self):
        # kill -TSTP pid; kill pid; kill -CONT pid: continued in the
        # background, the program must not stop again on the way out.
        terminal, pid, rows = self.startJob()
        self.stop(terminal, pid, signal.SIGTSTP)
        os.kill(pid, signal.SIGTERM)
        os.kill(pid, signal.SIGCONT)
        self.assertTrue(
            terminal.waitFor(lambda: processState(pid) in (None, "Z"), 5),
            f"the program is still there, state {processState(pid)}",
        )


if __name__ == "__main__":
    unittest.main()
