# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on an 80x25 terminal: the start screen, and the terminal as
the program leaves it after a normal end, a signal and a break."""

import signal
import unittest

from screens import answer, choicePromptCursor, endKeyWait, gauge12, padded, startAtChoicePrompt
from veskaron_testing.texts import (
    againPrompt,
    breakText,
    choicePrompt,
    gaugePrompt,
    keyWait,
    menuPrompt,
    startRows,
)

startScreen = startRows + [choicePrompt]
promptCursor = choicePromptCursor


class StartScreenTest(unittest.TestCase):
    def assertScreen(self, terminal, rows):
        self.assertEqual(terminal.screen(), padded(rows), "\n" + terminal.screenDump())

    def assertTerminalRestored(self, terminal):
        before, after = terminal.sttySettings()
        self.assertEqual(after, before, "stty -g after the run")
        self.assertTrue(terminal.cursorVisible(), "cursor shown again")
        self.assertFalse(terminal.alternateScreen(), "on the normal screen")

    def test_startScreen(self):
        terminal = startAtChoicePrompt(self)
        self.assertScreen(terminal, startScreen)
        self.assertEqual(terminal.cursor(), promptCursor)
        self.assertTrue(terminal.cursorVisible(), "cursor shown while a line is typed")
        self.assertIsNone(terminal.exitStatus())

    def test_normalEnd(self):
        terminal = startAtChoicePrompt(self)
        answer(terminal, "1", gaugePrompt)
        answer(terminal, "12", againPrompt)
        answer(terminal, "n", menuPrompt)
        answer(terminal, "n", None)
        self.assertEqual(terminal.waitForExit(), 0)
        self.assertScreen(
            terminal,
            [gauge12, "", againPrompt + "n", "", menuPrompt + "n"],
        )
        self.assertEqual(terminal.cursor(), (6, 1), "where the next output would go")
        self.assertTerminalRestored(terminal)

    def test_signalFromOutside(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal.Signals(number).name):
                terminal = startAtChoicePrompt(self)
                terminal.sendText("12")
                terminal.waitForText(choicePrompt + "12")
                terminal.sendSignal(number)
                self.assertEqual(terminal.waitForExit(), -number, "ended by the signal")
                self.assertScreen(terminal, startScreen[:-1] + [choicePrompt + "12"])
                self.assertTerminalRestored(terminal)

    def test_breakAtChoicePrompt(self):
        terminal = startAtChoicePrompt(self)
        terminal.sendText("12")
        terminal.waitForText(choicePrompt + "12")
        terminal.sendKeys("C-c")
        terminal.waitForText(keyWait)
        broken = startScreen[:-1] + [choicePrompt + "12" + breakText, keyWait]
        self.assertScreen(terminal, broken)
        self.assertFalse(
            terminal.waitFor(lambda: terminal.exitStatus() is not None, timeout=0.5),
            "the program waits for a key",
        )
        self.assertTrue(endKeyWait(terminal), "a key ends the wait\n" + terminal.screenDump())
        self.assertEqual(terminal.exitStatus(), 0)
        self.assertScreen(terminal, broken)
        self.assertTerminalRestored(terminal)


if __name__ == "__main__":
    unittest.main()
