# SPDX-License-Identifier: GPL-3.0-or-later
"""Calculation results on an 80x25 terminal: the coil design as the text area
holds and scrolls it, the fit rule at the margin, and an error report with
the closing key wait."""

import unittest

from screens import (
    againPrompt,
    answer,
    choicePrompt,
    keyWait,
    menuPrompt,
    padded,
    startAtChoicePrompt,
    startRows,
)

# Pitch 1, inductance 100, gauge 20, from the clearing after the gauge.
coilRows = [
    "# 20 AWG = 31.9 mils or .811 mm diameter",
    "",
    "For length/diameter ratio = 0.45:1 and winding pitch = 1",
    "Inductance =  100 microhenries",
    "Coil length = 1.18 inches or  30 millimeters",
    "Coil diameter = 2.63 inches or  66.8 millimeters",
    "Number of turns = 37",
    "Wire length required = 25.4 feet or  7.7 meters",
    "",
    "For length/diameter ratio = 1:1 and winding pitch = 1",
    "Inductance =  100 microhenries",
    "Coil length = 1.81 inches or  46 millimeters",
    "Coil diameter = 1.81 inches or  46 millimeters",
    "Number of turns = 56.7",
    "Wire length required = 26.8 feet or  8.2 meters",
    "",
    "For length/diameter ratio = 2:1 and winding pitch = 1",
    "Inductance =  100 microhenries",
    "Coil length = 2.71 inches or  68.8 millimeters",
    "Coil diameter = 1.36 inches or  34.5 millimeters",
    "Number of turns = 85",
    "Wire length required = 30.2 feet or  9.2 meters",
    "",
]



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
        answer(terminal, "2", "Enter the winding pitch (minimum = 1.0)")
        answer(terminal, "1", "Enter the desired inductance in microhenries")
        answer(terminal, "100", "Enter the AWG number (1 to 40)")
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
        answer(terminal, "4", "Enter the coil length in millimeters")
        answer(terminal, "1234.5", "Enter the coil diameter in millimeters")
        answer(terminal, "25.4", "Enter the number of turns")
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
        answer(terminal, "3", "Enter the coil length in inches")
        answer(terminal, "0", "Enter the coil diameter in inches")
        answer(terminal, "0", "Enter the number of turns")
        answer(terminal, "10", keyWait)
        shown = terminal.screen()
        report = shown[17].rstrip()
        self.assertRegex(report, r"^Overflow in module VESKARON at address [0-9A-F]{4}:[0-9A-F]{4}$")
        rows = startRows + [
            choicePrompt + "3",
            "",
            "Enter the coil length in inches  0",
            "",
            "Enter the coil diameter in inches 0",
            "",
            "Enter the number of turns 10",
            "",
            report,
            "",
            keyWait,
        ]
        self.assertScreen(terminal, rows, (20, len(keyWait) + 1))
        self.assertFalse(
            terminal.waitFor(lambda: terminal.exitStatus() is not None, timeout=0.5),
            "the program waits for a key",
        )
        # Keys pressed during the pause before the wait are discarded, so press
        # again until one is taken.
        for _ in range(10):
            terminal.sendText("x")
            if terminal.waitFor(lambda: terminal.exitStatus() is not None, timeout=1):
                break
        self.assertEqual(terminal.waitForExit(), 0)
        self.assertEqual(terminal.screen(), padded(rows), "\n" + terminal.screenDump())
        self.assertTerminalRestored(terminal)


if __name__ == "__main__":
    unittest.main()
