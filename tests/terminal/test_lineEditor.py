# SPDX-License-Identifier: GPL-3.0-or-later
"""The line editor on an 80x25 terminal: the editing keys and where they leave
the line and the cursor, keys without an editing meaning, a line over two
rows, the length limit, scrolling at the bottom of the text area, the
function-key line, refused lines, the break at a prompt and keys typed ahead."""

import string
import unittest

from screens import (
    bellCount,
    endKeyWait,
    functionKeyLine,
    gauge12,
    installBellCounter,
    startAtChoicePrompt,
    width,
)
from veskaron_testing.texts import (
    againPrompt,
    breakText,
    choicePrompt,
    gaugePrompt,
    keyWait,
    menuPrompt,
    redo,
    startRows,
)

textAreaHeight = 24
promptRow = len(startRows) + 1
blankRow = " " * width
# Option 1 with gauge 12, then no to both questions.
normalEndRows = [
    gauge12,
    "",
    againPrompt + "n",
    "",
    menuPrompt + "n",
]


class Keys(tuple):
    """Named keys pressed one after the other, in one burst."""


def keys(*names):
    return Keys(names)


def letters(count):
    """A line of count characters that is not a number."""
    return (string.ascii_lowercase * (count // 26 + 1))[:count]


def rowsOf(text):
    """A text as the screen holds it from column 1: cut into rows of the width."""
    return [text[start : start + width] for start in range(0, max(len(text), 1), width)]


def cellAfter(row, cells):
    """The (row, column) of the cell that follows cells characters written from
    column 1 of row; a full row puts it at column 1 of the next one."""
    return row + cells // width, cells % width + 1


def screenOf(rows, bottomRow=blankRow):
    """The 25 rows: the text area (the last 24 of rows) and the bottom row."""
    area = [row.ljust(width) for row in rows[-textAreaHeight:]]
    return area + [blankRow] * (textAreaHeight - len(area)) + [bottomRow]


class LineEditorTest(unittest.TestCase):
    def startProgram(self):
        """A fresh terminal with the program waiting at the choice prompt."""
        terminal = startAtChoicePrompt(self)
        terminal.keyLineShown = False
        return terminal

    def press(self, terminal, *steps):
        """Types texts and presses Keys, in order."""
        for step in steps:
            if isinstance(step, Keys):
                terminal.sendKeys(*step)
            else:
                terminal.sendText(step)

    def toggleKeyLine(self, terminal):
        """Ctrl+T, and waits until the bottom row shows it. Since keys are read
        in order, every key pressed before has been dealt with by then."""
        terminal.keyLineShown = not terminal.keyLineShown
        bottom = self.bottomRow(terminal)
        terminal.sendKeys("C-t")
        self.assertTrue(
            terminal.waitFor(lambda: terminal.screen()[-1] == bottom),
            "Ctrl+T\n" + terminal.screenDump(),
        )

    def bottomRow(self, terminal):
        return functionKeyLine if terminal.keyLineShown else blankRow

    def assertScreen(self, terminal, rows, cursor, timeout=3):
        """The screen holds rows above the bottom row, and the cursor stands at
        cursor; waits for it a while before failing."""
        expected = screenOf(rows, self.bottomRow(terminal))
        terminal.waitFor(
            lambda: terminal.screen() == expected and terminal.cursor() == cursor, timeout
        )
        self.assertEqual(terminal.screen(), expected, "\n" + terminal.screenDump())
        self.assertEqual(terminal.cursor(), cursor, "cursor\n" + terminal.screenDump())

    def assertLine(self, terminal, text, index, above=startRows, prompt=choicePrompt, below=()):
        """The prompt and the line text between the rows above and below (the
        text area scrolled as far as they need), the cursor before the
        character at index of the line."""
        rows = list(above) + rowsOf(prompt + text) + list(below)
        shift = max(len(rows) - textAreaHeight, 0)
        self.assertScreen(terminal, rows, cellAfter(len(above) + 1 - shift, len(prompt) + index))

    def assertSettledLine(self, terminal, text, index):
        """As assertLine, once every key pressed so far has been dealt with:
        also a key that should change nothing is seen to change nothing."""
        self.assertLine(terminal, text, index)
        self.toggleKeyLine(terminal)
        self.assertLine(terminal, text, index)

    def endKeyWait(self, terminal):
        """Ends the closing key wait with a key; the program ends with status 0."""
        endKeyWait(terminal)
        self.assertEqual(terminal.waitForExit(), 0)

    def assertTerminalRestored(self, terminal):
        self.assertTrue(terminal.terminalRestored(), "stty -g after the run")
        self.assertTrue(terminal.cursorVisible(), "cursor shown again")


# Each case: the keys from an empty line, the line then and the cursor index.
editingCases = [
    ("typing", ["abc"], "abc", 3),
    ("backspace at the end", ["abc", keys("BSpace")], "ab", 2),
    ("backspace in the middle", ["abc", keys("Left", "BSpace")], "ac", 1),
    ("backspace at the start deletes under the cursor", ["abc", keys("Home", "BSpace")], "bc", 0),
    ("backspace on an empty line", [keys("BSpace")], "", 0),
    ("delete in the middle", ["abc", keys("Left", "Left", "DC")], "ac", 1),
    ("delete at the start", ["abc", keys("Home", "DC")], "bc", 0),
    ("delete at the end", ["abc", keys("DC")], "abc", 3),
    ("left", ["abc", keys("Left", "Left")], "abc", 1),
    ("left at the start", ["abc", keys("Home", "Left")], "abc", 0),
    ("right", ["abc", keys("Home", "Right")], "abc", 1),
    ("right at the end adds a blank", ["12", keys("Right")], "12 ", 3),
    ("right at the end twice, then typing", ["12", keys("Right", "Right"), "x"], "12  x", 5),
    ("home", ["abc", keys("Home")], "abc", 0),
    ("end", ["abc", keys("Home", "End")], "abc", 3),
    ("ctrl+left to the start of the word", ["ab cd", keys("C-Left")], "ab cd", 3),
    ("ctrl+left from inside a word", ["abc def", keys("Left", "C-Left")], "abc def", 4),
    ("ctrl+left twice", ["ab cd", keys("C-Left", "C-Left")], "ab cd", 0),
    ("ctrl+left over separators", ["ab,. cd", keys("Left", "Left", "C-Left")], "ab,. cd", 0),
    ("ctrl+left at the start", ["ab", keys("Home", "C-Left")], "ab", 0),
    ("ctrl+right to the next word", ["ab cd", keys("Home", "C-Right")], "ab cd", 3),
    ("ctrl+right over separators", ["ab ,.cd", keys("Home", "Right", "C-Right")], "ab ,.cd", 5),
    ("ctrl+right from the last word", ["ab cd", keys("Home", "C-Right", "C-Right")], "ab cd", 5),
    ("ctrl+right over trailing blanks", ["ab  ", keys("Home", "C-Right")], "ab  ", 4),
    ("ctrl+right at the end", ["ab", keys("C-Right")], "ab", 2),
    ("ctrl+end", ["abcdef", keys("Left", "Left", "Left", "C-End")], "abc", 3),
    ("ctrl+end at the start", ["abc", keys("Home", "C-End")], "", 0),
    ("escape", ["abc", keys("Left", "Escape")], "", 0),
    ("ctrl+u", ["abc", keys("Left", "C-u")], "", 0),
    ("ctrl+u, then typing", ["abc", keys("C-u"), "x"], "x", 1),
    ("overwrite", ["12345", keys("Home", "Right"), "ab"], "1ab45", 3),
    ("overwrite past the end", ["123", keys("Left"), "abc"], "12abc", 5),
    ("insert", ["12345", keys("Home", "Right", "IC"), "ab"], "1ab2345", 3),
    ("insert twice overwrites", ["12345", keys("Home", "IC", "IC"), "a"], "a2345", 1),
    (
        "a cursor key ends insert",
        ["12345", keys("Home", "IC"), "a", keys("Right"), "b"],
        "a1b345",
        3,
    ),
    ("tab on an empty line", [keys("Tab"), "x"], " " * 8 + "x", 9),
    ("tab after 3 characters", ["abc", keys("Tab"), "x"], "abc" + " " * 5 + "x", 9),
    ("tab after 8 characters", ["abcdefgh", keys("Tab"), "x"], "abcdefgh" + " " * 8 + "x", 17),
    ("tab overwrites", ["abcdefghij", keys("Home", "Right", "Tab")], "a" + " " * 7 + "ij", 8),
    ("tab inserts", ["ab", keys("Home", "IC", "Tab")], " " * 8 + "ab", 8),
]

# Keys without an editing meaning, and whether each sounds the bell.
inertKeys = [
    ("Up", 1),
    ("Down", 1),
    ("PPage", 1),
    ("NPage", 1),
    ("C-Home", 1),
    ("BTab", 1),
    ("M-a", 1),
    ("M-1", 1),
    ("C-g", 1),
    ("S-F1", 1),
    ("C-F5", 1),
    ("F1", 0),
    ("F12", 0),
]


class EditingKeysTest(LineEditorTest):
    def test_editingKeys(self):
        for name, steps, text, index in editingCases:
            with self.subTest(name):
                terminal = self.startProgram()
                self.press(terminal, *steps)
                self.assertSettledLine(terminal, text, index)
                self.assertTrue(terminal.cursorVisible(), "cursor shown while typing")

    def test_keysWithoutEditingMeaning(self):
        for key, bells in inertKeys:
            with self.subTest(key):
                terminal = self.startProgram()
                installBellCounter(terminal)
                self.press(terminal, "12", keys("Left"))
                self.assertLine(terminal, "12", 1)
                terminal.sendKeys(key)
                self.assertSettledLine(terminal, "12", 1)
                terminal.waitFor(lambda: bellCount(terminal) >= bells, timeout=0.5)
                terminal.waitFor(lambda: bellCount(terminal) > bells, timeout=0.2)
                self.assertEqual(bellCount(terminal), bells, "bells")
                # The editor goes on from the same place, still overwriting.
                terminal.sendText("x")
                self.assertLine(terminal, "1x", 2)

    def test_enterTakesTheLineAsShown(self):
        cases = [
            ("1x edited into 1", ["1x", keys("Left", "DC")], "1", 1),
            ("cursor at the start", ["x1", keys("Home", "DC")], "1", 0),
            ("trailing blank from Right", ["1", keys("Right", "Home")], "1 ", 0),
        ]
        for name, steps, shown, index in cases:
            with self.subTest(name):
                terminal = self.startProgram()
                self.press(terminal, *steps)
                self.assertLine(terminal, shown, index)
                terminal.sendKeys("Enter")
                terminal.waitForText(gaugePrompt.rstrip())
                rows = startRows + [choicePrompt + shown, "", gaugePrompt]
                self.assertScreen(terminal, rows, (promptRow + 2, len(gaugePrompt) + 1))


class LongLineTest(LineEditorTest):
    def test_lineOverTwoRows(self):
        terminal = self.startProgram()
        text = letters(60)
        terminal.sendText(text)
        # Row 10 is full from column 29 to 80 with 52 characters, row 11 holds 8.
        self.assertLine(terminal, text, 60)
        self.assertEqual(terminal.cursor(), (promptRow + 1, 9))
        terminal.sendKeys(*["Left"] * 8)
        self.assertLine(terminal, text, 52)
        self.assertEqual(terminal.cursor(), (promptRow + 1, 1))
        terminal.sendKeys("Left")
        self.assertLine(terminal, text, 51)
        self.assertEqual(terminal.cursor(), (promptRow, width))
        terminal.sendKeys("Right")
        self.assertLine(terminal, text, 52)
        terminal.sendKeys("Home")
        self.assertLine(terminal, text, 0)
        terminal.sendKeys("End")
        self.assertLine(terminal, text, 60)
        # Deleting at the start pulls a character back over the row end.
        terminal.sendKeys("Home", "DC")
        self.assertLine(terminal, text[1:], 0)
        terminal.sendKeys("IC")
        terminal.sendText(text[0])
        self.assertLine(terminal, text, 1)
        # Back to 52 characters: the end of the line is past the last column,
        # so the cursor stands at column 1 of row 11, which is blank.
        terminal.sendKeys("End", *["BSpace"] * 8)
        self.assertLine(terminal, text[:52], 52)
        self.assertEqual(terminal.cursor(), (promptRow + 1, 1))
        terminal.sendKeys("BSpace")
        self.assertLine(terminal, text[:51], 51)
        self.assertEqual(terminal.cursor(), (promptRow, width))
        terminal.sendText("Z")
        self.assertLine(terminal, text[:51] + "Z", 52)
        terminal.sendKeys("Right")
        self.assertLine(terminal, text[:51] + "Z ", 53)
        self.assertEqual(terminal.cursor(), (promptRow + 1, 2))

    def test_lengthLimit(self):
        terminal = self.startProgram()
        installBellCounter(terminal)
        text = letters(255)
        terminal.sendText(text)
        self.assertLine(terminal, text, 255)
        self.assertEqual(terminal.cursor(), (promptRow + 3, 44))
        self.assertEqual(bellCount(terminal), 0, "bells")
        terminal.sendText("Z")
        self.assertSettledLine(terminal, text, 255)
        terminal.waitFor(lambda: bellCount(terminal) >= 1, timeout=0.5)
        self.assertEqual(bellCount(terminal), 1, "bells for the 256th character")
        terminal.sendKeys("Enter")
        rows = startRows + rowsOf(choicePrompt + text) + ["", redo, choicePrompt]
        self.assertScreen(terminal, rows, (promptRow + 6, len(choicePrompt) + 1))

    def test_scrollingAtTheBottom(self):
        for showKeyLine in (False, True):
            with self.subTest(functionKeyLine=showKeyLine):
                terminal = self.startProgram()
                # Each wrong choice adds the line and an empty row: seven of them
                # bring the prompt to row 24, the last row of the text area.
                above = list(startRows)
                for _ in range(7):
                    self.press(terminal, "5", keys("Enter"))
                    above += [choicePrompt + "5", ""]
                    self.assertLine(terminal, "", 0, above)
                self.assertEqual(terminal.cursor(), (textAreaHeight, len(choicePrompt) + 1))
                if showKeyLine:
                    self.toggleKeyLine(terminal)
                text = letters(60)
                terminal.sendText(text)
                self.assertLine(terminal, text, 60, above)
                self.assertEqual(terminal.cursor(), (textAreaHeight, 9))
                terminal.sendKeys(*["Left"] * 9)
                self.assertLine(terminal, text, 51, above)
                self.assertEqual(terminal.cursor(), (textAreaHeight - 1, width))
                # Shrunk to one row: the text area stays scrolled, row 24 is blanked.
                terminal.sendKeys("End", *["BSpace"] * 9)
                self.assertLine(terminal, text[:51], 51, above, below=[""])
                terminal.sendKeys("Enter")
                rows = above + [choicePrompt + text[:51], "", redo, choicePrompt]
                self.assertScreen(terminal, rows, (textAreaHeight, len(choicePrompt) + 1))


class FunctionKeyLineTest(LineEditorTest):
    def test_shownAcrossPromptsAndClearing(self):
        terminal = self.startProgram()
        # "1" at column 1, "2" at column 9, ... "10" at column 73; the cursor stays.
        self.toggleKeyLine(terminal)
        self.assertLine(terminal, "", 0)
        terminal.sendText("1")
        self.assertLine(terminal, "1", 1)
        self.toggleKeyLine(terminal)
        self.assertLine(terminal, "1", 1)
        self.toggleKeyLine(terminal)
        self.assertLine(terminal, "1", 1)
        # Still shown at the next prompt, and drawn again by the clearing.
        terminal.sendKeys("Enter")
        self.assertLine(terminal, "", 0, startRows + [choicePrompt + "1", ""], gaugePrompt)
        self.press(terminal, "12", keys("Enter"))
        self.assertLine(terminal, "", 0, normalEndRows[:2], againPrompt)
        self.press(terminal, "n", keys("Enter"))
        self.assertLine(terminal, "", 0, normalEndRows[:4], menuPrompt)
        self.toggleKeyLine(terminal)
        self.toggleKeyLine(terminal)
        # The end of the run blanks the bottom row.
        self.press(terminal, "n", keys("Enter"))
        self.assertEqual(terminal.waitForExit(), 0)
        terminal.keyLineShown = False
        self.assertScreen(terminal, normalEndRows, (len(normalEndRows) + 1, 1))
        self.assertTerminalRestored(terminal)


class RefusalTest(LineEditorTest):
    def test_refusedLines(self):
        cases = [
            ("abc", [redo]),
            ("1,2", [redo]),
            ("1E39", ["Overflow", redo]),
            ("5.0%", ["Type mismatch", redo]),
        ]
        for typed, messages in cases:
            with self.subTest(typed):
                terminal = self.startProgram()
                self.press(terminal, typed, keys("Enter"))
                above = startRows + [choicePrompt + typed, ""] + messages
                self.assertLine(terminal, "", 0, above)
                # The new line starts empty: 1 alone chooses option 1.
                self.press(terminal, "1", keys("Enter"))
                self.assertLine(terminal, "", 0, above + [choicePrompt + "1", ""], gaugePrompt)


class BreakTest(LineEditorTest):
    def test_breakAtAPrompt(self):
        cases = [
            ("after typing", ["12"], "12", 2),
            ("cursor moved left", ["123", keys("Left", "Left")], "123", 1),
            ("cursor at the start", ["123", keys("Home")], "123", 0),
            ("line over two rows", [letters(60), keys("Home")], letters(60), 0),
            ("line filling the row", [letters(52), keys("Left")], letters(52), 51),
        ]
        for name, steps, text, index in cases:
            with self.subTest(name):
                terminal = self.startProgram()
                self.press(terminal, *steps)
                self.assertLine(terminal, text, index)
                terminal.sendKeys("C-c")
                terminal.waitForText(keyWait)
                rows = startRows + rowsOf(choicePrompt + text + breakText) + [keyWait]
                self.assertScreen(terminal, rows, (len(rows), len(keyWait) + 1))
                self.assertIsNone(terminal.exitStatus(), "the program waits for a key")
                self.assertFalse(terminal.cursorVisible(), "cursor hidden in the key wait")
                self.endKeyWait(terminal)
                self.assertEqual(terminal.screen(), screenOf(rows), "\n" + terminal.screenDump())
                self.assertTerminalRestored(terminal)


class TypeAheadTest(LineEditorTest):
    def test_burstOfAnswers(self):
        cases = [
            ("answers", lambda terminal: terminal.sendText("1\r12\rn\rn\r")),
            (
                "answers with editing keys",
                lambda terminal: terminal.sendKeys(
                    "1", "x", "Left", "DC", "Enter", "2", "Home", "IC", "1", "Enter",
                    "y", "BSpace", "n", "Enter", "C-u", "n", "Enter",
                ),
            ),
        ]
        for name, send in cases:
            with self.subTest(name):
                terminal = self.startProgram()
                send(terminal)
                self.assertEqual(terminal.waitForExit(), 0)
                self.assertScreen(terminal, normalEndRows, (len(normalEndRows) + 1, 1))
                self.assertTerminalRestored(terminal)


if __name__ == "__main__":
    unittest.main()
