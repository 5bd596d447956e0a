# SPDX-License-Identifier: GPL-3.0-or-later
"""Windows of every height and of sizes no screen needs: one, two and three
rows high in tmux, where the text area of a two-row window is a single row
that no terminal takes as a scroll region; and windows of up to 65535 by
65535 cells on a pseudo-terminal, of which the screen takes at most 1000 by
1000."""

import re
import unittest

from ptyharness import PtyRun
from tmuxharness import TerminalSession

from screens import answer, gauge12
from veskaron_testing.texts import againPrompt, choicePrompt, gaugePrompt, startRows


class LowWindowTest(unittest.TestCase):
    def assertShows(self, terminal, rows):
        expected = [row.ljust(terminal.width) for row in rows]
        terminal.waitFor(lambda: terminal.screen() == expected, 3)
        self.assertEqual(terminal.screen(), expected, "\n" + terminal.screenDump())

    def test_windowsOfOneTwoAndThreeRows(self):
        # The screen is as high as the window, but at least two rows: the
        # text area and the function-key line below it. Every row the
        # window shows holds what the screen holds, nothing left over from
        # the rows that scrolled away.
        dialogue = startRows + [choicePrompt + "1", "", gaugePrompt]
        for height in (1, 2, 3):
            with self.subTest(height=height):
                terminal = TerminalSession(height=height)
                self.addCleanup(terminal.close)
                terminal.start()
                textRows = max(height, 2) - 1
                # The last rows of the text area, and the blank last row when
                # the window shows it.
                def shown(rows):
                    return rows[-textRows:] + [""] * (height - textRows)

                terminal.waitForText(choicePrompt.rstrip())
                self.assertShows(terminal, shown(startRows + [choicePrompt]))
                answer(terminal, "1")
                self.assertShows(terminal, shown(dialogue))
                answer(terminal, "12")
                self.assertShows(terminal, shown([gauge12, "", againPrompt]))
                answer(terminal, "n")
                answer(terminal, "n")
                self.assertEqual(terminal.waitForExit(), 0)
                self.assertTrue(terminal.terminalRestored(), "stty -g after the run")


class OneRowRegionTest(unittest.TestCase):
    def test_noScrollRegionOfOneRow(self):
        # A terminal such as xterm refuses a scroll region whose top is its
        # bottom, and then does not scroll where the program believes it
        # did: such a region is never sent.
        run = PtyRun(height=2)
        self.addCleanup(run.close)
        run.waitForOutput(choicePrompt.encode())
        run.type(b"1\r12\rn\rn\r")
        self.assertEqual(run.waitForExit(), 0)
        regions = re.findall(rb"\x1b\[(\d+);(\d+)r", run.output)
        self.assertTrue(all(top < bottom for top, bottom in
                            ((int(a), int(b)) for a, b in regions)), regions)


class HugeWindowTest(unittest.TestCase):
    def test_sizesBeyondTheLargestScreen(self):
        # The function-key line of a screen 1000 columns wide has 125 fields.
        for width, height in ((65535, 65535), (50000, 50000), (1001, 1001), (1000, 1000)):
            with self.subTest(size=f"{width}x{height}"):
                run = PtyRun(width=width, height=height)
                self.addCleanup(run.close)
                run.waitForOutput(choicePrompt.encode())
                run.type(b"\x14")  # Ctrl+T shows the function-key line
                run.waitForOutput(b"\x1b[993G125")
                self.assertNotIn(b"126", run.output)
                run.type(b"1\r12\rn\rn\r")
                self.assertEqual(run.waitForExit(), 0)
                self.assertEqual(run.mode(), run.modeBefore)


if __name__ == "__main__":
    unittest.main()
