# SPDX-License-Identifier: GPL-3.0-or-later
"""The window changes size under the program: each change draws the whole
screen again, cut to what the window can show, the cursor's row always in
it. And the function-key line stays shown through "*Break*", an error
report and the closing key wait, until the program ends."""

import subprocess
import unittest

from screens import answer, functionKeyLine, gauge12, gaugePromptRow, height, padded, width
from tmuxharness import TerminalSession
from veskaron_testing.texts import (
    againPrompt,
    breakText,
    choicePrompt,
    diameterInchesPrompt,
    gaugePrompt,
    inductancePrompt,
    keyWait,
    lengthInchesPrompt,
    maskLocation,
    pitchPrompt,
    report,
    startRows,
    turnsPrompt,
)


class WindowTest(unittest.TestCase):
    def start(self):
        terminal = TerminalSession()
        self.addCleanup(terminal.close)
        terminal.start()
        terminal.waitForText(choicePrompt.rstrip())
        return terminal

    def resize(self, terminal, columns, rows):
        """Resizes the window and waits until the terminal has the new size:
        tmux may hold a resize back for a moment after another."""
        terminal.tmux("resize-window", "-t", terminal.target, "-x", str(columns), "-y", str(rows))
        tty = terminal.paneFormat("#{pane_tty}")
        size = lambda: subprocess.run(
            ["stty", "size", "-F", tty], capture_output=True, text=True
        ).stdout.split()
        self.assertTrue(terminal.waitFor(lambda: size() == [str(rows), str(columns)]))

    def paneRows(self, terminal, columns, rows):
        shown = terminal.tmux("capture-pane", "-p", "-t", terminal.target).split("\n")[:rows]
        return padded([row.rstrip(" ") for row in shown], rows, columns)

    def assertWindow(self, terminal, screenRows, cursor, columns=width, rows=height):
        """The window shows the screen's rows cut to it: the columns on the
        right, and the rows so that the cursor's row stays in it."""
        screen = padded(screenRows)
        top = max(0, cursor[0] - rows)
        expected = [row[:columns].ljust(columns) for row in screen[top : top + rows]]
        expectedCursor = (cursor[0] - top, min(cursor[1], columns))
        terminal.waitFor(
            lambda: self.paneRows(terminal, columns, rows) == expected
            and terminal.cursor() == expectedCursor,
            5,
        )
        shown = self.paneRows(terminal, columns, rows)
        dump = "\n".join(f"{n:2} |{row}|" for n, row in enumerate(shown, 1))
        self.assertEqual(shown, expected, f"{columns}x{rows}\n{dump}")
        self.assertEqual(terminal.cursor(), expectedCursor, f"cursor\n{dump}")

    def test_resizedWhileALineIsTyped(self):
        terminal = self.start()
        answer(terminal, "1", gaugePrompt)
        terminal.sendText("1")
        terminal.sendKeys("C-t")
        rows = startRows + [choicePrompt + "1", "", gaugePrompt + "1"]
        rows = padded(rows)[:-1] + [functionKeyLine]
        cursor = (gaugePromptRow, len(gaugePrompt) + 2)
        self.assertWindow(terminal, rows, cursor)
        # Narrower and lower than the screen, then too low for the cursor's
        # row, then a burst of changes: each time the screen as it is, cut.
        for columns, windowRows in [(50, 20), (80, 10), (30, 5), (100, 30)]:
            with self.subTest(f"{columns}x{windowRows}"):
                self.resize(terminal, columns, windowRows)
                self.assertWindow(terminal, rows, cursor, min(columns, width), min(windowRows, height))
        for columns in (40, 60, 70, 45, 80):
            terminal.tmux("resize-window", "-t", terminal.target, "-x", str(columns), "-y", "25")
        self.resize(terminal, 80, 25)
        self.assertWindow(terminal, rows, cursor)
        # The program goes on from the screen as it is.
        terminal.sendText("2")
        terminal.sendKeys("Enter")
        rows = padded([gauge12, "", againPrompt])[:-1] + [functionKeyLine]
        self.assertWindow(terminal, rows, (3, len(againPrompt) + 1))

    def test_reportNotOverwrittenAfterAShrinkAndAGrow(self):
        # A coil report, then the window shrinks and grows again, which the
        # terminal reflows; the refusals that follow scroll the screen as
        # they do in a window that never changed.
        def session(resizes):
            terminal = self.start()
            answer(terminal, "2", pitchPrompt)
            answer(terminal, "1", inductancePrompt)
            answer(terminal, "100", gaugePrompt)
            answer(terminal, "20", againPrompt)
            for columns, rows in resizes:
                self.resize(terminal, columns, rows)
            for _ in range(3):
                answer(terminal, "y,please")  # refused
            terminal.waitFor(lambda: terminal.screen()[-2] == againPrompt.ljust(width))
            return terminal

        expected = session([]).screen()
        terminal = session([(40, 10), (80, 25)])
        terminal.waitFor(lambda: terminal.screen() == expected, 3)
        self.assertEqual(terminal.screen(), expected, "\n" + terminal.screenDump())


class FunctionKeyLineAtTheEndTest(unittest.TestCase):
    def test_shownThroughTheStops(self):
        cases = [
            ("break", ["1"], "12", ["C-c"],
             [choicePrompt + "1", "", gaugePrompt + "12" + breakText, keyWait]),
            (
                "error report",
                ["3", "0", "0"],
                "5",
                ["Enter"],
                [choicePrompt + "3", "", lengthInchesPrompt + "0", "", diameterInchesPrompt + "0",
                 "", turnsPrompt + "5", "", report("Overflow"), "", keyWait],
            ),
        ]
        for name, answers, typed, keys, rows in cases:
            with self.subTest(name):
                terminal = TerminalSession()
                self.addCleanup(terminal.close)
                terminal.start()
                terminal.waitForText(choicePrompt.rstrip())
                terminal.sendKeys("C-t")
                for text in answers:
                    answer(terminal, text)
                terminal.sendText(typed)
                terminal.sendKeys(*keys)
                terminal.waitForText(keyWait)
                screen = [maskLocation(row) for row in terminal.screen()]
                expected = padded(startRows + rows)[:-1] + [functionKeyLine]
                self.assertEqual(screen, expected, "\n" + terminal.screenDump())
                terminal.sendText("x")
                self.assertEqual(terminal.waitForExit(), 0)
                # Only the end of the program blanks the last row.
                self.assertEqual(terminal.screen()[-1], " " * width, terminal.screenDump())
                self.assertTrue(terminal.terminalRestored())


if __name__ == "__main__":
    unittest.main()
