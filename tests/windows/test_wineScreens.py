# SPDX-License-Identifier: GPL-3.0-or-later
"""The terminal tests of the start screen, the calculations, the window and
the stops, for the Windows program under wine in tmux: those that wine's
console conveys, and the Windows form of the signals from outside."""

import signal
import unittest

from wineTerminal import leftOut

import test_calculationScreens
import test_signalsAndTerminals
import test_startScreen
import test_windowAndBreak
from screens import padded, startAtChoicePrompt
from veskaron_testing.texts import choicePrompt, keyWait, startRows


class StartScreenTest(test_startScreen.StartScreenTest):
    test_signalFromOutside = leftOut("SIGINT is Ctrl+C to wine: see WindowsSignalTest")


class WindowsSignalTest(unittest.TestCase):
    """The signals from outside as wine hands them on: SIGTERM and SIGHUP end
    the run, the terminal put back; SIGINT is the console's Ctrl+C, which
    Windows does not tell apart from the key: the break."""

    def assertScreen(self, terminal, rows):
        terminal.waitFor(lambda: terminal.screen() == padded(rows), 3)
        self.assertEqual(terminal.screen(), padded(rows), "\n" + terminal.screenDump())

    def test_endingSignals(self):
        for number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal.Signals(number).name):
                terminal = startAtChoicePrompt(self)
                terminal.sendText("12")
                terminal.waitForText(choicePrompt + "12")
                terminal.sendSignal(number)
                self.assertEqual(terminal.waitForExit(), -number, "ended by the signal")
                self.assertScreen(terminal, startRows + [choicePrompt + "12"])
                self.assertTrue(terminal.terminalRestored(), "stty -g after the run")
                self.assertTrue(terminal.cursorVisible(), "cursor shown again")

    def test_interruptIsTheBreak(self):
        terminal = startAtChoicePrompt(self)
        terminal.sendText("12")
        terminal.waitForText(choicePrompt + "12")
        terminal.sendSignal(signal.SIGINT)
        terminal.waitForText(keyWait)
        self.assertScreen(terminal, startRows + [choicePrompt + "12*Break*", keyWait])
        self.assertIsNone(terminal.exitStatus(), "the program waits for a key")


class CalculationScreenTest(test_calculationScreens.CalculationScreenTest):
    pass


class FunctionKeyLineAtTheEndTest(test_windowAndBreak.FunctionKeyLineAtTheEndTest):
    pass


class PastedSessionTest(test_signalsAndTerminals.PastedSessionTest):
    pass


# Left out, as wine's console cannot convey them from tmux: the changes of
# the window (WindowTest, ResizeTest: test_wineConsoleState changes the
# console's window itself); the colours, which it shows as the terminal's
# default ones (ColourTest: test_wineConsoleState reads them from the
# console); the hangup, which wine takes itself, blocked or not (HangupTest).
# Left out as the POSIX terminal's own: job control (StopAndContinueTest,
# test_jobControl), the plain line dialogue of TERM=dumb (DumbTerminalTest),
# the key decoder's bytes, which wine's console decodes (TerminalBytesTest),
# and the pseudo-terminal tests of test_ptyTerminal.


if __name__ == "__main__":
    unittest.main()
