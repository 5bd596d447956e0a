# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's screen as the terminal tests see it, and the steps that
start every terminal test."""

import unittest
from pathlib import Path

from tmuxharness import TerminalSession
from veskaron_testing.texts import choicePrompt, gaugeLines, gaugePrompt, startRows

width = 80
height = 25
choicePromptCursor = (len(startRows) + 1, len(choicePrompt) + 1)
# The function keys' captions on the bottom row, shown by Ctrl+T.
functionKeyLine = "".join(str(key).ljust(8) for key in range(1, 11))

# Option 1 with gauge 12: the answer's row, and the row of the gauge prompt.
gauge12 = gaugeLines["12"]
gaugePromptRow = len(startRows) + 3


def processState(pid):
    """The state letter of a process (R, S, T, Z, ...), None once it is gone."""
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
    except (FileNotFoundError, ProcessLookupError):
        return None
    return stat.rsplit(")", 1)[1].split()[0]


def padded(rows, rowCount=height, rowWidth=width):
    """Rows as the screen holds them: each of full width, blank rows below."""
    return [row.ljust(rowWidth) for row in rows] + [" " * rowWidth] * (rowCount - len(rows))


def startAtChoicePrompt(testCase):
    """A fresh terminal with the program waiting at the choice prompt; it is
    closed when the test ends."""
    terminal = TerminalSession()
    testCase.addCleanup(terminal.close)
    terminal.start()
    terminal.waitForText(choicePrompt.rstrip())
    testCase.assertTrue(
        terminal.waitFor(lambda: terminal.cursor() == choicePromptCursor),
        "\n" + terminal.screenDump(),
    )
    return terminal


def answer(terminal, text, nextPrompt=None):
    """Types a line and Enter, then waits for the next prompt if one is named."""
    terminal.sendText(text)
    terminal.sendKeys("Enter")
    if nextPrompt is not None:
        terminal.waitForText(nextPrompt.rstrip())


def endKeyWait(terminal):
    """Presses keys until the closing key wait takes one (keys pressed during
    its pause are discarded); tells whether the program has ended."""
    for _ in range(10):
        terminal.sendText("x")
        if terminal.waitFor(lambda: terminal.exitStatus() is not None, timeout=1):
            return True
    return False


def installBellCounter(terminal):
    """Counts the bells of the pane in the server option @bells."""
    terminal.tmux(
        "set-option", "-g", "monitor-bell", "on", ";",
        "set-option", "-g", "bell-action", "any", ";",
        "set-option", "-g", "@bells", "0", ";",
        "set-hook", "-g", "alert-bell", 'set-option -gF @bells "#{e|+:#{@bells},1}"',
    )


def bellCount(terminal):
    return int(terminal.paneFormat("#{@bells}"))


class ShellJobTestCase(unittest.TestCase):
    """The program as a job of an interactive shell in the pane."""

    def startJob(self):
        """The shell in the pane starts the program, which waits at the gauge
        prompt with 1 typed; returns the terminal, the pid and the rows."""
        terminal = TerminalSession(shell=True)
        self.addCleanup(terminal.close)
        terminal.start()
        terminal.waitForText("$")
        answer(terminal, "./run", choicePrompt)
        answer(terminal, "1", gaugePrompt)
        terminal.sendText("1")
        rows = startRows + [choicePrompt + "1", "", gaugePrompt + "1"]
        self.assertScreen(terminal, rows, (gaugePromptRow, len(gaugePrompt) + 2))
        return terminal, terminal.programPid(), rows

    def assertScreen(self, terminal, rows, cursor, timeout=5):
        expected = padded(rows)
        terminal.waitFor(
            lambda: terminal.screen() == expected and terminal.cursor() == cursor, timeout
        )
        self.assertEqual(terminal.screen(), expected, "\n" + terminal.screenDump())
        self.assertEqual(terminal.cursor(), cursor, "cursor\n" + terminal.screenDump())
