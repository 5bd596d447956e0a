# SPDX-License-Identifier: GPL-3.0-or-later
"""The program drives each terminal by its terminfo description: only the
sequences the description has, the keys it lists, keypad-transmit mode while
the program runs, and the terminal left as it was found after every end."""

import os
import re
import shlex
import signal
import tempfile
import unittest

from ptyharness import PtyRun
from tmuxharness import TerminalSession, binaryPath

choicePrompt = b"Select Option 1 through 4   "
hitAnyKey = b"Hit any key to return to system"
programColours = b"\x1b[0;37;40m"
defaultColours = b"\x1b[0m"
insertKey = b"\x1b[2~"

# What each description has, as Debian's terminfo gives it: keypad transmit
# and local, the cursor shape put back, and whether colours, cursor
# visibility and column moves are there.
descriptions = {
    "xterm-256color": dict(smkx=b"\x1b[?1h\x1b=", rmkx=b"\x1b[?1l\x1b>", se=b"\x1b[2 q",
                           colours=True, visibility=True, columns=True),
    "st-256color": dict(smkx=b"\x1b[?1h\x1b=", rmkx=b"\x1b[?1l\x1b>", se=b"\x1b[2 q",
                        colours=True, visibility=True, columns=True),
    "xterm-kitty": dict(smkx=b"\x1b[?1h", rmkx=b"\x1b[?1l", se=None,
                        colours=True, visibility=True, columns=True),
    "tmux-256color": dict(smkx=b"\x1b[?1h\x1b=", rmkx=b"\x1b[?1l\x1b>", se=b"\x1b[2 q",
                          colours=True, visibility=True, columns=True),
    "linux": dict(smkx=None, rmkx=None, se=b"\x1b[?0c", colours=True, visibility=True,
                  columns=True),
    "vt100": dict(smkx=b"\x1b[?1h\x1b=", rmkx=b"\x1b[?1l\x1b>", se=None,
                  colours=False, visibility=False, columns=False),
}


def paintingAt(output, position):
    """True when the program's colours are set at `position` of the output."""
    return output.rfind(programColours, 0, position) > output.rfind(defaultColours, 0, position)


class DescriptionTest(unittest.TestCase):
    def run_(self, term, **options):
        run = PtyRun(env={"TERM": term}, **options)
        self.addCleanup(run.close)
        return run

    def errorEnd(self, run):
        """Option 3 with a zero length and diameter ends in an error report;
        a key after it ends the run."""
        run.waitForOutput(choicePrompt)
        run.type(b"1\r")
        run.waitForOutput(b"AWG number")
        run.type(insertKey + b"12" + insertKey + b"\r")
        run.waitForOutput(b"Another calculation?")
        run.type(b"n\r")
        run.waitForOutput(b"Return to options menu?")
        start = len(run.output)
        run.type(b"y\r")
        while run.output.count(choicePrompt, start) == 0:
            run.waitForOutput(choicePrompt)
            run.read(0.05)
        run.type(b"3\r0\r0\r5\r")
        run.waitForOutput(hitAnyKey)
        run.read(0.3)
        run.type(b"x")
        self.assertEqual(run.waitForExit(), 0)

    def test_eachTerminalGetsOnlyWhatItsDescriptionHas(self):
        for term, has in descriptions.items():
            with self.subTest(term=term):
                # A short window: the report ends on its last row.
                run = self.run_(term, height=12)
                self.errorEnd(run)
                out = run.output
                self.assertEqual(run.mode(), run.modeBefore, "terminal mode after the run")
                if has["smkx"]:
                    self.assertTrue(out.startswith(has["smkx"]), out[:40])
                    self.assertIn(has["rmkx"], out[out.index(hitAnyKey):])
                else:
                    self.assertNotIn(b"\x1b[?1h", out)
                self.assertNotIn(b"\x1b[0 q", out, "the blinking block of xterm and rxvt")
                if has["se"]:
                    self.assertIn(has["se"], out[out.index(hitAnyKey):])
                if term not in ("linux",) and has["se"] is None:
                    self.assertIsNone(re.search(rb"\x1b\[\d* q", out), "no cursor shapes")
                self.assertEqual(programColours in out, has["colours"])
                self.assertEqual(b"\x1b[?25" in out, has["visibility"])
                if not has["columns"]:
                    self.assertIsNone(re.search(rb"\x1b\[\d+G", out), "no column moves")
                # The end's line feed scrolls a row in, in the terminal's colours.
                self.assertFalse(paintingAt(out, out.rindex(b"\n")), "a row painted after the end")
                self.assertNotIn(programColours, out[out.rindex(b"\n"):])

    def test_everyEndLeavesTheColoursAndShapeAsFound(self):
        ends = {
            "normal": lambda run: (run.type(b"1\r" + insertKey + b"12\rn\rn\r"), run.waitForExit()),
            "break": lambda run: (run.type(insertKey + b"\x03"), run.waitForOutput(hitAnyKey),
                                  run.read(0.3), run.type(b"x"), run.waitForExit()),
            "signal": lambda run: (run.type(insertKey), run.read(0.2),
                                   os.kill(run.process.pid, signal.SIGTERM), run.waitForExit()),
        }
        for name, end in ends.items():
            with self.subTest(end=name):
                run = self.run_("xterm-256color")
                run.waitForOutput(choicePrompt)
                end(run)
                out = run.output
                self.assertEqual(run.mode(), run.modeBefore)
                tail = out[out.rindex(b"\x1b[2 q") if b"\x1b[2 q" in out else len(out) - 40:]
                self.assertIn(b"\x1b[2 q", out, "the shape put back")
                self.assertNotIn(programColours, tail, "colours set after the end")
                self.assertTrue(out.endswith(b"\x1b[?1l\x1b>\x1b[?25h"), out[-40:])


class KittyTest(unittest.TestCase):
    def test_scrolledRowsArePaintedWithoutBackgroundColourErase(self):
        # kitty fills a scrolled-in row with its own background: the row is
        # painted with blanks in the program's colours, right after each
        # scroll (SU, or IND in a region), the bottom row among them.
        with PtyRun(env={"TERM": "xterm-kitty"}, height=12) as run:
            run.waitForOutput(choicePrompt)
            start = len(run.output)
            run.type(b"5\r5\r5\r")
            run.read(0.5)
            scrolled = run.output[start:]
            scrolls = list(re.finditer(rb"\x1b\[\d*S|\x1bD", scrolled))
            self.assertTrue(scrolls, scrolled)
            for scroll in scrolls:
                self.assertRegex(scrolled[scroll.end():], rb"^(\x1bD)*(\x1b\[r)?(\r|\x1b\[\d+H) {80}")
            self.assertIn(b"\x1b[12H" + b" " * 80, scrolled)


class StKeysTest(unittest.TestCase):
    def test_insertAndDeleteOfStOutsideKeypadMode(self):
        # st's Insert and Delete as it sends them without keypad-transmit mode.
        # tmux sets the pane's TERM: the program is started with st's.
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        program = os.path.join(directory.name, "veskaron")
        with open(program, "w") as script:
            script.write(f"#!/bin/sh\nTERM=st-256color exec {shlex.quote(binaryPath())}\n")
        os.chmod(program, 0o755)
        with TerminalSession(program=program) as terminal:
            terminal.waitForText("Select Option 1 through 4")
            terminal.sendText("3")
            terminal.sendKeys("Home")
            terminal.sendKeys("-H", "1b", "5b", "34", "68")  # ESC [ 4 h: Insert
            terminal.sendText("1")
            terminal.waitForText("Select Option 1 through 4   13")
            terminal.sendKeys("Home")
            terminal.sendKeys("-H", "1b", "5b", "50")  # ESC [ P: Delete
            terminal.waitForText("Select Option 1 through 4   3 ")
            terminal.sendKeys("Enter")
            terminal.waitForText("Enter the coil length in inches")


if __name__ == "__main__":
    unittest.main()
