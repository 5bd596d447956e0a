# SPDX-License-Identifier: GPL-3.0-or-later
"""Calculation results on an 80x25 terminal: the coil design as the text area
holds and scrolls it, the fit rule at the margin, and an error report with
the closing key wait."""

import unittest

from screens import answer, endKeyWait, padded, startAtChoicePrompt
from veskaron_testing.texts import (
    againPrompt,
    choicePrompt,
    coilReports,
    diameterInchesPrompt,
    diameterMillimetresPrompt,
    gaugeLines,
    gaugePrompt,
    inductancePrompt,
    keyWait,
    lengthInchesPrompt,
    lengthMillimetresPrompt,
    maskLocation,
    menuPrompt,
    pitchPrompt,
    report,
    startRows,
    turnsPrompt,
)

# Pitch 1, inductance 100, gauge 20, from the clearing after the gauge.
coilRows = [gaugeLines["20"], ""] + coilReports


class CalculationScreenTest(unittest.TestCase):
    def assertScreen(self, terminal, rows, cursor):
        self.assertTrue(
            terminal.waitFor(lambda: terminal.cursor() == cursor),
            f"cursor at {terminal.cursor()}, not {cursor}",
        )
        self.assertEqual(terminal.screen(), padded(rows), "\n" + terminal.screenDump())

    def assertTerminalRestored(self, terminal):
        before, after = terminal.sttySettings()
        self.assertEqual(after, before, "stty -g after the run")
        self.assertTrue(terminal.cursorVisible(), "cursor shown again")

    def test_coilDesignFillsTheTextArea(self):
        terminal = startAtChoicePrompt(self)
        answer(terminal, "2", pitchPrompt)
        answer(terminal, "1", inductancePrompt)
        answer(terminal, "100", gaugePrompt)
        answer(terminal, "20", againPrompt)
        # 23 rows of results and the prompt on row 24: nothing scrolled yet.
        self.assertScreen(terminal, coilRows + [againPrompt], (24, len(againPrompt) + 1))
        # Each line end on row 24 scrolls rows 1 to 24; row 25 stays blank.
        answer(terminal, "n", menuPrompt)
        scrolledTwice = coilRows[2:] + [againPrompt + "n", "", menuPrompt]
        self.assertScreen(terminal, scrolledTwice, (24, len(menuPrompt) + 1))
        answer(terminal, "n", None)
        self.assertEqual(terminal.waitForExit(), 0)
        self.assertScreen(terminal, scrolledTwice[1:-1] + [menuPrompt + "n"], (24, 1))
        self.assertTerminalRestored(terminal)

    def test_fitRuleBreaksBeforeMillimeters(self):
        terminal = startAtChoicePrompt(self)
        answer(terminal, "4", lengthMillimetresPrompt)
        answer(terminal, "1234.5", diameterMillimetresPrompt)
        answer(terminal, "25.4", turnsPrompt)
        answer(terminal, "1000", againPrompt)
        firstRow = "For 1000 turns with diameter =  25.4 millimeters and length =  1234.5 "
        self.assertEqual(len(firstRow), 70)
        rows = [
            firstRow,
            "millimeters",
            "Inductance =  509.7 microhenries",
            "",
            againPrompt,
        ]
        self.assertScreen(terminal, rows, (5, len(againPrompt) + 1))

    def test_errorReportAndKeyWait(self):
        terminal = startAtChoicePrompt(self)
        answer(terminal, "3", lengthInchesPrompt)
        answer(terminal, "0", diameterInchesPrompt)
        answer(terminal, "0", turnsPrompt)
        answer(terminal, "10", keyWait)
        shown = terminal.screen()
        reportRow = shown[17].rstrip()
        self.assertEqual(maskLocation(reportRow), report("Overflow"))
        rows = startRows + [
            choicePrompt + "3",
            "",
            lengthInchesPrompt + "0",
            "",
            diameterInchesPrompt + "0",
            "",
            turnsPrompt + "10",
            "",
            reportRow,
            "",
            keyWait,
        ]
        self.assertScreen(terminal, rows, (20, len(keyWait) + 1))
        self.assertFalse(
            terminal.waitFor(lambda: terminal.exitStatus() is not None, timeout=0.5),
            "the program waits for a key",
        )
        endKeyWait(terminal)
        self.assertEqual(terminal.waitForExit(), 0)
        self.assertEqual(terminal.screen(), padded(rows), "\n" + terminal.screenDump())
        self.assertTerminalRestored(terminal)


if __name__ == "__main__":
    unittest.main()
