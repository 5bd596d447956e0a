# SPDX-License-Identifier: GPL-3.0-or-later
"""The line editor's terminal tests for the Windows program under wine in
tmux. Wine's console sounds no bell on the terminal: the keys that ring it
are checked for all else they do (the bell itself is the unit tests' and
the transcript tests')."""

import unittest

from wineTerminal import leftOut

import test_lineEditor
from test_lineEditor import inertKeys, keys, letters, promptRow, rowsOf
from veskaron_testing.texts import choicePrompt, startRows

noBell = "wine's console sounds no bell on the terminal"


class EditingKeysTest(test_lineEditor.EditingKeysTest):
    test_keysWithoutEditingMeaning = leftOut(noBell)

    def test_keysWithoutEditingMeaningLeaveTheLine(self):
        for key, _ in inertKeys:
            with self.subTest(key):
                terminal = self.startProgram()
                self.press(terminal, "12", keys("Left"))
                self.assertLine(terminal, "12", 1)
                terminal.sendKeys(key)
                self.assertSettledLine(terminal, "12", 1)
                # The editor goes on from the same place, still overwriting.
                terminal.sendText("x")
                self.assertLine(terminal, "1x", 2)


class LongLineTest(test_lineEditor.LongLineTest):
    test_lengthLimit = leftOut(noBell)

    def test_lengthLimitWithoutTheBell(self):
        terminal = self.startProgram()
        text = letters(255)
        terminal.sendText(text)
        self.assertLine(terminal, text, 255)
        self.assertEqual(terminal.cursor(), (promptRow + 3, 44))
        terminal.sendText("Z")
        self.assertSettledLine(terminal, text, 255)
        terminal.sendKeys("Enter")
        rows = startRows + rowsOf(choicePrompt + text) + ["", "Redo from start", choicePrompt]
        self.assertScreen(terminal, rows, (promptRow + 6, len(choicePrompt) + 1))


class FunctionKeyLineTest(test_lineEditor.FunctionKeyLineTest):
    pass


class RefusalTest(test_lineEditor.RefusalTest):
    pass


class BreakTest(test_lineEditor.BreakTest):
    pass


class TypeAheadTest(test_lineEditor.TypeAheadTest):
    pass


if __name__ == "__main__":
    unittest.main()
