# SPDX-License-Identifier: GPL-3.0-or-later
"""Random editing at the choice prompt, on a real terminal: after every burst
of keys the pane shows what a model of the line editor says it must, cell for
cell, with the cursor where the model has it and every cell on the program's
black background. The screen is drawn by inserting, deleting and erasing
cells and by scrolling, as the terminal's description allows: with tmux's
own description, which has no background colour erase, and with an xterm's,
which has it."""

import os
import random
import re
import shlex
import tempfile
import unittest

from screens import functionKeyLine, startAtChoicePrompt, width
from tmuxharness import TerminalSession, binaryPath
from veskaron_testing.texts import choicePrompt, startRows

textAreaHeight = 24
blankRow = " " * width
lineLimit = 200  # kept below the editor's, where a batch would be dropped
tabWidth = 8


class EditorModel:
    """The line, the cursor and insert mode, as the editor's keys change them,
    and the rows the text area has scrolled under the line so far."""

    def __init__(self, above):
        self.above = list(above)
        self.line = ""
        self.cursor = 0
        self.insertMode = False
        self.keyLineShown = False
        self.scrolled = 0
        self.reach()

    def put(self, text):
        if self.insertMode:
            self.line = self.line[: self.cursor] + text + self.line[self.cursor :]
        else:
            self.line = self.line[: self.cursor] + text + self.line[self.cursor + len(text) :]
        self.cursor += len(text)

    def press(self, key):
        if len(key) == 1:
            self.put(key)
        elif key == "BSpace":
            if self.cursor > 0:
                self.cursor -= 1
                self.line = self.line[: self.cursor] + self.line[self.cursor + 1 :]
            else:
                self.line = self.line[1:]
        elif key == "DC":
            self.line = self.line[: self.cursor] + self.line[self.cursor + 1 :]
        elif key == "IC":
            self.insertMode = not self.insertMode
        elif key == "Tab":
            self.put(" " * (tabWidth - self.cursor % tabWidth))
        elif key == "C-t":
            self.keyLineShown = not self.keyLineShown
        else:
            # The cursor keys and the erasing keys end insert mode.
            self.insertMode = False
            if key == "Left":
                self.cursor = max(self.cursor - 1, 0)
            elif key == "Right":
                if self.cursor < len(self.line):
                    self.cursor += 1
                else:
                    self.put(" ")
            elif key == "Home":
                self.cursor = 0
            elif key == "End":
                self.cursor = len(self.line)
            elif key == "C-u":
                self.line, self.cursor = "", 0
            elif key == "C-End":
                self.line = self.line[: self.cursor]
            else:
                raise ValueError(key)
        self.reach()

    def grows(self, key):
        """The line's length after the key, to keep it below the limit."""
        if len(key) == 1:
            return len(self.line) + 1
        if key in ("Tab", "Right"):
            return len(self.line) + tabWidth
        return len(self.line)

    def row(self, index):
        """The row of the line's index before any scroll."""
        return len(self.above) + 1 + (len(choicePrompt) + index) // width

    def reach(self):
        # The last character and the cursor's cell must be on the text area.
        last = max(len(self.line) - 1, self.cursor)
        self.scrolled = max(self.scrolled, self.row(last) - textAreaHeight)

    def screen(self):
        text = choicePrompt + self.line
        rows = self.above + [text[i : i + width] for i in range(0, len(text), width)]
        area = [row.ljust(width) for row in rows[self.scrolled : self.scrolled + textAreaHeight]]
        area += [blankRow] * (textAreaHeight - len(area))
        return area + [functionKeyLine if self.keyLineShown else blankRow]

    def cursorCell(self):
        offset = len(choicePrompt) + self.cursor
        return self.row(self.cursor) - self.scrolled, offset % width + 1


keyNames = ["BSpace", "DC", "Left", "Right", "Home", "End", "IC", "Tab", "C-u", "C-End", "C-t"]
characters = "ab1. "


def randomBurst(generator, model):
    """One to six keys, mostly characters; cursor keys come in runs."""
    burst = []
    for _ in range(generator.randint(1, 6)):
        if generator.random() < 0.55:
            key = generator.choice(characters)
        else:
            key = generator.choice(keyNames)
        if model.grows(key) > lineLimit:
            key = "Home"
        burst.append(key)
    return burst


def sendName(key):
    return "Space" if key == " " else key


def backgrounds(captured):
    """The background of every character of a capture-pane -e: True for the
    program's black, False otherwise."""
    black = False
    position = 0
    for match in re.finditer(r"\x1b\[([0-9;]*)m", captured):
        for character in captured[position : match.start()]:
            if character != "\n":
                yield black
        for parameter in (match.group(1) or "0").split(";"):
            if parameter in ("0", "49") or (parameter.startswith("4") and len(parameter) == 2):
                black = parameter == "40"
        position = match.end()
    for character in captured[position:]:
        if character != "\n":
            yield black


class RandomEditsTest(unittest.TestCase):
    def start(self, term):
        if term is None:
            return startAtChoicePrompt(self)
        # tmux gives the pane its own TERM: the program is started with another.
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        program = os.path.join(directory.name, "veskaron")
        with open(program, "w") as script:
            script.write(f"#!/bin/sh\nTERM={term} exec {shlex.quote(binaryPath())}\n")
        os.chmod(program, 0o755)
        terminal = TerminalSession(program=program)
        self.addCleanup(terminal.close)
        terminal.start()
        terminal.waitForText(choicePrompt.rstrip())
        return terminal

    def runEdits(self, term, atBottom, seed, bursts=150):
        terminal = self.start(term)
        above = list(startRows)
        if atBottom:
            # Seven wrong choices bring the prompt to row 24.
            for _ in range(7):
                terminal.sendText("5")
                terminal.sendKeys("Enter")
                above += [choicePrompt + "5", ""]
        model = EditorModel(above)
        self.assertShows(terminal, model, "the start", [])
        generator = random.Random(seed)
        history = []
        for _ in range(bursts):
            burst = randomBurst(generator, model)
            for key in burst:
                model.press(key)
            history.append(burst)
            terminal.sendKeys(*[sendName(key) for key in burst])
            self.assertShows(terminal, model, f"seed {seed}", history)

    def assertShows(self, terminal, model, name, history):
        expected = model.screen()
        cursor = model.cursorCell()
        terminal.waitFor(
            lambda: terminal.screen() == expected and terminal.cursor() == cursor, timeout=3
        )
        context = f"{name}, keys {history}\n{terminal.screenDump()}"
        self.assertEqual(terminal.screen(), expected, context)
        self.assertEqual(terminal.cursor(), cursor, "cursor: " + context)
        captured = terminal.tmux("capture-pane", "-p", "-e", "-N", "-t", terminal.target)
        self.assertTrue(all(backgrounds(captured)), "a cell off the black background: " + context)

    def test_tmuxDescription(self):
        self.runEdits(None, atBottom=False, seed=1)

    def test_tmuxDescriptionAtTheBottom(self):
        self.runEdits(None, atBottom=True, seed=2)

    def test_xtermDescription(self):
        self.runEdits("xterm-256color", atBottom=False, seed=3)

    def test_xtermDescriptionAtTheBottom(self):
        self.runEdits("xterm-256color", atBottom=True, seed=4)


if __name__ == "__main__":
    unittest.main()
