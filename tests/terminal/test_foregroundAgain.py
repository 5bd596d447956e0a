# SPDX-License-Identifier: GPL-3.0-or-later
"""The program as a job of an interactive shell, stopped, continued in the
background with bg and brought back with fg: the shell sends no SIGCONT to a
running job that it brings to the foreground, so the program must notice by
itself that it has the terminal again, take raw mode back and draw the whole
screen, as after fg of a stopped job."""

import os
import signal
import unittest

from screens import ShellJobTestCase, answer, gaugePromptRow, processState
from veskaron_testing.texts import gaugePrompt


class ForegroundAgainTest(ShellJobTestCase):
    def stopAndSendToTheBackground(self, terminal, pid, commands):
        os.kill(pid, signal.SIGTSTP)
        self.assertTrue(terminal.waitFor(lambda: processState(pid) == "T"), "the program stops")
        terminal.waitForText("Stopped")
        for command in commands:
            terminal.waitForText("$ ")
            answer(terminal, command)
            if command == "bg":
                # Running in the background, waiting for the terminal.
                self.assertTrue(terminal.waitFor(lambda: processState(pid) not in ("T", None)))

    def assertBackInRawMode(self, terminal, pid, rows):
        # The whole screen drawn again, the line being typed intact.
        self.assertScreen(terminal, rows, (gaugePromptRow, len(gaugePrompt) + 2))
        # Raw mode: 2 is not echoed twice, and Enter is Enter.
        terminal.sendText("2")
        self.assertScreen(
            terminal, rows[:-1] + [gaugePrompt + "12"], (gaugePromptRow, len(gaugePrompt) + 3)
        )
        terminal.sendKeys("Enter")
        terminal.waitForText("Another calculation?")
        answer(terminal, "n", "Return to options menu?")
        answer(terminal, "n")
        self.assertTrue(terminal.waitFor(lambda: processState(pid) in (None, "Z")), "ended")

    def test_bgThenFgTypedSeparately(self):
        terminal, pid, rows = self.startJob()
        self.stopAndSendToTheBackground(terminal, pid, ["bg", "fg"])
        self.assertBackInRawMode(terminal, pid, rows)

    def test_bgAndFgOnOneLine(self):
        terminal, pid, rows = self.startJob()
        self.stopAndSendToTheBackground(terminal, pid, ["bg; fg"])
        self.assertBackInRawMode(terminal, pid, rows)


if __name__ == "__main__":
    unittest.main()
