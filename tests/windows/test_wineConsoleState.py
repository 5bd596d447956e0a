# SPDX-License-Identifier: GPL-3.0-or-later
"""What the terminal cannot show of the Windows console, read by a probe that
shares the console with the program under wine in tmux: the console's input
mode while the keys are read (Ctrl+C a key, no echo, no line editing), the
cursor's shape and visibility, the colours of the cells, and all of it put
back at the end; the window's size changed under the program, which draws
the screen again cut to it. And either standard stream redirected alone: the
screen then still on the console."""

import os
import shlex
import shutil
import tempfile
import unittest
from pathlib import Path

import wineTerminal  # noqa: F401  (the keys as wine's console takes them)
from tmuxharness import TerminalSession

from screens import padded
from veskaron_testing.texts import againPrompt, choicePrompt, gaugePrompt, keyWait, startRows

# Console modes.
processedInput, lineInput, echoInput, windowInput = 0x1, 0x2, 0x4, 0x8
# What the probe prepares before the program starts: a full block cursor,
# yellow on blue.
preparedCursorSize = 100
preparedColours = 0x1E
lightGreyOnBlack = 0x07


def atAPrompt(reading):
    """The program's cursor while a line is typed in overwrite mode: an underline."""
    return reading["cursorVisible"] and reading["cursorSize"] == 25


def windowsPath(path):
    """The path as wine's Z: drive names it."""
    return "Z:" + str(path).replace("/", "\\")


def parseReading(line):
    """A probe's line: its numbers by name, the cells' colours as a set."""
    words = line.split()
    cells = words.index("cells")
    reading = {words[i]: int(words[i + 1], 16) for i in range(0, cells, 2)}
    reading["cells"] = {int(word, 16) for word in words[cells + 1 :]}
    return reading


class ConsoleRun:
    """The program run by a batch file in wine's cmd in a tmux pane: the probe
    prepares the console, records it, watches it in the background while the
    program runs, and records it again at the end."""

    def __init__(self, testCase, redirection="", env=None, files=None):
        self.directory = Path(tempfile.mkdtemp(prefix="veskaron-console-"))
        testCase.addCleanup(shutil.rmtree, self.directory, ignore_errors=True)
        for name, data in (files or {}).items():
            (self.directory / name).write_bytes(data)
        probe = windowsPath(os.environ["VESKARON_CONSOLE_PROBE"])
        program = windowsPath(Path(os.environ["VESKARON_BUILD_DIR"]) / "veskaron.exe")
        here = lambda name: windowsPath(self.directory / name)  # noqa: E731
        lines = [
            "@echo off",
            f"cd /d {here('')}",
            f"{probe} prepare",
            f"{probe} record {here('before')}",
            f"start /b {probe} watch {here('watch')}",
            f"{program} {redirection}",
            f"echo %ERRORLEVEL%> {here('status')}",
            f"echo.> {here('watch.stop')}",
            f"{probe} record {here('after')}",
        ]
        (self.directory / "run.bat").write_text("\r\n".join(lines) + "\r\n")
        launcher = self.directory / "launch"
        launcher.write_text(
            "#!/bin/sh\n"
            f"exec {os.environ['VESKARON_EMULATOR']} cmd /c {shlex.quote(here('run.bat'))}\n"
        )
        launcher.chmod(0o755)
        program = os.environ["VESKARON_BINARY"]
        os.environ["VESKARON_BINARY"] = str(launcher)
        try:
            self.terminal = TerminalSession(env=env)
            testCase.addCleanup(self.terminal.close)
            self.terminal.start()
        finally:
            os.environ["VESKARON_BINARY"] = program

    def answerAndEnd(self, testCase, *lines):
        """Answers the prompts to the program's end: wine's server can fail
        when a console goes away under a program still attached to it."""
        for line in lines:
            self.terminal.sendText(line)
            self.terminal.sendKeys("Enter")
        self.waitForEnd(testCase)

    def waitForEnd(self, testCase):
        after = self.directory / "after"
        testCase.assertTrue(
            self.terminal.waitFor(after.exists, 20), "the run ends\n" + self.terminal.screenDump()
        )
        testCase.assertEqual(self.terminal.waitForExit(), 0, "cmd's exit status")
        testCase.assertEqual((self.directory / "status").read_text().strip(), "0", "exit status")

    def reading(self, name):
        return parseReading((self.directory / name).read_text().splitlines()[-1])

    def watched(self):
        """Every reading of the console while the program ran, in order."""
        path = self.directory / "watch"
        return [parseReading(line) for line in path.read_text().splitlines()] if path.exists() else []

    def waitForReading(self, testCase, condition, what):
        """Waits until the latest reading meets the condition."""
        found = self.terminal.waitFor(lambda: self.watched() and condition(self.watched()[-1]), 5)
        testCase.assertTrue(found, f"{what}: {self.watched()[-3:]}\n{self.terminal.screenDump()}")

    def endKeyWait(self, testCase):
        """Presses a key until the closing key wait takes one: keys pressed
        during its pause are thrown away."""
        after = self.directory / "after"
        for _ in range(10):
            self.terminal.sendText("x")
            if self.terminal.waitFor(after.exists, 1):
                break
        self.waitForEnd(testCase)


class ConsoleStateTest(unittest.TestCase):
    def assertPutBack(self, run):
        before, after = run.reading("before"), run.reading("after")
        self.assertEqual(before["cursorSize"], preparedCursorSize)
        self.assertEqual(before["attributes"], preparedColours)
        for name in ("input", "output", "cursorSize", "cursorVisible", "attributes"):
            self.assertEqual(after[name], before[name], name)

    def test_keysCursorAndColoursWhileTheProgramRuns(self):
        run = ConsoleRun(self)
        run.terminal.waitForText(choicePrompt.rstrip())
        run.waitForReading(self, atAPrompt, "an underline cursor at the prompt")
        reading = run.watched()[-1]
        # Ctrl+C a key, nothing echoed, every key at once; the window's changes.
        self.assertEqual(reading["input"] & (processedInput | lineInput | echoInput), 0)
        self.assertEqual(reading["input"] & windowInput, windowInput)
        self.assertEqual(reading["cells"], {lightGreyOnBlack})
        run.terminal.sendText("1")
        run.terminal.sendKeys("IC")
        run.waitForReading(
            self, lambda r: r["cursorVisible"] and r["cursorSize"] == 50, "a block in insert mode"
        )
        run.terminal.sendKeys("IC")
        run.waitForReading(self, atAPrompt, "the underline again")
        # An error report: the key wait shows no cursor.
        run.terminal.sendKeys("BSpace")
        for line in ("3", "0", "0", "5"):
            run.terminal.sendText(line)
            run.terminal.sendKeys("Enter")
        run.terminal.waitForText(keyWait)
        run.waitForReading(self, lambda r: not r["cursorVisible"], "no cursor in the key wait")
        run.endKeyWait(self)
        self.assertPutBack(run)

    def test_putBackAfterANormalEnd(self):
        run = ConsoleRun(self)
        run.terminal.waitForText(choicePrompt.rstrip())
        for line in ("1", "12", "n", "n"):
            run.terminal.sendText(line)
            run.terminal.sendKeys("Enter")
        run.waitForEnd(self)
        self.assertPutBack(run)

    def test_noColourKeepsTheConsolesColours(self):
        run = ConsoleRun(self, env={"NO_COLOR": "1"})
        run.terminal.waitForText(choicePrompt.rstrip())
        run.waitForReading(self, atAPrompt, "the cursor at the prompt")
        self.assertEqual(run.watched()[-1]["cells"], {preparedColours})
        run.terminal.sendText("1")
        run.terminal.sendKeys("Enter")
        run.terminal.waitForText(gaugePrompt.rstrip())
        self.assertEqual(run.watched()[-1]["cells"], {preparedColours})
        run.answerAndEnd(self, "12", "n", "n")


class WindowChangeTest(unittest.TestCase):
    """The probe changes the window's size as a user would, which wine's
    console cannot convey from tmux, and reads the window back."""

    def windowAfter(self, run, columns, rows):
        request = run.directory / "watch.resize"
        request.write_text(f"{columns} {rows}\n")
        self.assertTrue(run.terminal.waitFor(lambda: not request.exists(), 5), "resized")

    def shownWindow(self, run):
        """The cursor, counted from the window's top left, and the window's rows."""
        request, screen = run.directory / "watch.dump", run.directory / "watch.screen"
        screen.unlink(missing_ok=True)
        request.write_text("\n")
        self.assertTrue(run.terminal.waitFor(screen.exists, 5), "the window read")
        lines = screen.read_text().split("\n")
        row, column = (int(n) for n in lines[0].split())
        return (row, column), lines[1:-1]

    def assertWindow(self, run, screenRows, cursor, columns, rows):
        """The screen's rows at the window's top left, cut to the window's
        columns, and from the row that keeps the cursor's row in it; blanks
        where the window is larger."""
        top = max(0, cursor[0] - rows)
        expected = [row[:columns].ljust(columns) for row in screenRows[top : top + rows]]
        expected += [" " * columns] * (rows - len(expected))
        expectedCursor = (cursor[0] - top, min(cursor[1], columns))
        run.terminal.waitFor(lambda: self.shownWindow(run) == (expectedCursor, expected), 5)
        shownCursor, shown = self.shownWindow(run)
        dump = "\n".join(f"{n:2} |{row}|" for n, row in enumerate(shown, 1))
        self.assertEqual(shown, expected, f"{columns}x{rows}\n{dump}")
        self.assertEqual(shownCursor, expectedCursor, f"cursor\n{dump}")

    def test_windowChangedWhileALineIsTyped(self):
        run = ConsoleRun(self)
        run.terminal.waitForText(choicePrompt.rstrip())
        run.terminal.sendText("1")
        run.terminal.sendKeys("Enter")
        run.terminal.waitForText(gaugePrompt.rstrip())
        run.terminal.sendText("1")
        run.terminal.sendKeys("C-t")
        functionKeyLine = "".join(str(key).ljust(8) for key in range(1, 11))
        screenRows = padded(startRows + [choicePrompt + "1", "", gaugePrompt + "1"])
        screenRows = screenRows[:-1] + [functionKeyLine]
        cursor = (len(startRows) + 3, len(gaugePrompt) + 2)
        self.assertWindow(run, screenRows, cursor, 80, 25)
        # Narrower and lower than the screen, too low for the cursor's row,
        # larger than the screen, and back: each time the screen as it is.
        for columns, rows in [(50, 20), (80, 10), (30, 5), (100, 30), (80, 25)]:
            with self.subTest(f"{columns}x{rows}"):
                self.windowAfter(run, columns, rows)
                self.assertWindow(run, screenRows, cursor, columns, rows)
        # The program goes on from the screen as it is.
        run.terminal.sendText("2")
        run.terminal.sendKeys("Enter")
        screenRows = padded(["# 12 AWG = 80.8 mils or 2.051 mm diameter", "", againPrompt])
        screenRows = screenRows[:-1] + [functionKeyLine]
        self.assertWindow(run, screenRows, (3, len(againPrompt) + 1), 80, 25)
        run.answerAndEnd(self, "n", "n")


    def test_reportKeptAfterAShrinkAndAGrow(self):
        # A coil report fills the text area; the window shrinks and grows
        # again; the refusals that follow scroll the screen as they do in a
        # window that never changed.
        def session(resizes):
            run = ConsoleRun(self)
            run.terminal.waitForText(choicePrompt.rstrip())
            for line, prompt in [("2", "Enter the winding pitch"), ("1", "Enter the desired"),
                                 ("100", gaugePrompt.rstrip()), ("20", againPrompt.rstrip())]:
                run.terminal.sendText(line)
                run.terminal.sendKeys("Enter")
                run.terminal.waitForText(prompt)
            for columns, rows in resizes:
                self.windowAfter(run, columns, rows)
            for _ in range(3):
                run.terminal.sendText("y,please")  # refused
                run.terminal.sendKeys("Enter")
            run.terminal.waitFor(
                lambda: self.shownWindow(run)[1][-2].rstrip() == againPrompt.rstrip(), 5
            )
            shown = self.shownWindow(run)
            run.answerAndEnd(self, "n", "n")
            return shown

        expected = session([])
        self.assertEqual(expected[1][-2].rstrip(), againPrompt.rstrip())
        self.assertEqual(session([(40, 10), (80, 25)]), expected)


class OneStreamRedirectedTest(unittest.TestCase):
    def test_outputToAFileScreenOnTheConsole(self):
        # The keys from the console, the dialogue to the file; the console's
        # screen shows only the lines typed, each where the last one ended.
        run = ConsoleRun(self, redirection="> dialogue")
        run.waitForReading(self, atAPrompt, "the cursor at the first prompt")
        run.terminal.sendText("1")
        self.assertTrue(
            run.terminal.waitFor(lambda: run.terminal.screen()[0].rstrip() == "1"),
            "\n" + run.terminal.screenDump(),
        )
        self.assertEqual(run.terminal.cursor(), (1, 2))
        run.terminal.sendKeys("Enter")
        run.terminal.sendText("12")
        self.assertTrue(
            run.terminal.waitFor(lambda: run.terminal.screen()[1].rstrip() == "12"),
            "\n" + run.terminal.screenDump(),
        )
        for line in ("", "n", "n"):
            run.terminal.sendText(line)
            run.terminal.sendKeys("Enter")
        run.waitForEnd(self)
        dialogue = (run.directory / "dialogue").read_bytes()
        self.assertTrue(dialogue.startswith(b"VESKARON by Tavrin Quennick, Q9ZV\r\n\r\nOPTIONS\r\n"))
        self.assertIn(b"\r\n" + choicePrompt.encode() + b"1\r\n\r\n" + gaugePrompt.encode(), dialogue)
        self.assertTrue(dialogue.endswith(b"Return to options menu? (Y or N) n\r\n"), dialogue[-80:])
        self.assertPutBack(run)

    def test_inputFromAFileScreenOnTheConsole(self):
        # The answers from the file, the dialogue on the console's screen;
        # the end of the input ends the run without a key wait.
        run = ConsoleRun(self, redirection="< answers", files={"answers": b"1\r\n12\r\ny\r\n"})
        run.waitForEnd(self)
        rows = [
            "# 12 AWG = 80.8 mils or 2.051 mm diameter",
            "",
            "Another calculation? (Y or N)  y",
            "",
            gaugePrompt,
            "Input past end of file in module VESKARON at address ",
        ]
        screen = [row.split(" at address ")[0] + " at address " if " at address " in row else row
                  for row in run.terminal.screen()]
        self.assertEqual([row.rstrip() for row in screen[: len(rows)]], [row.rstrip() for row in rows],
                         "\n" + run.terminal.screenDump())
        self.assertNotIn(keyWait, "\n".join(run.terminal.screen()))
        self.assertPutBack(run)

    assertPutBack = ConsoleStateTest.assertPutBack


if __name__ == "__main__":
    unittest.main()
