# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's texts and start screen as the terminal tests see them, and
the steps that start every terminal test."""

from pathlib import Path

from tmuxharness import TerminalSession

width = 80
height = 25
choicePrompt = "Select Option 1 through 4   "
gaugePrompt = "Enter the AWG number (1 to 40)  "
againPrompt = "Another calculation? (Y or N)  "
menuPrompt = "Return to options menu? (Y or N) "
keyWait = "Hit any key to return to system"

# The start screen above the choice prompt.
startRows = [
    "VESKARON by Tavrin Quennick, Q9ZV",
    "",
    "OPTIONS",
    "",
    "1. Convert wire gauge to wire diameter in mils and millimeters",
    "2. Design a loading coil",
    "3. Calculate inductance for coil dimensions in inches",
    "4. Calculate inductance for coil dimensions in millimeters",
    "",
]
choicePromptCursor = (len(startRows) + 1, len(choicePrompt) + 1)

# Option 1 with gauge 12: the answer's row, and the row of the gauge prompt.
gauge12 = "# 12 AWG = 80.8 mils or 2.051 mm diameter"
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
