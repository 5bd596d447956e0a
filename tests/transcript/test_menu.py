# SPDX-License-Identifier: GPL-3.0-or-later
"""The menu flow with redirected standard input and output: the dialogue as
written to standard output, byte for byte, and the exit status."""

import unittest

from transcript import TranscriptTestCase, readInput, readTranscript
from veskaron_testing.program import runProgram

# (input file, transcript it must give, what the case shows)
cases = [
    ("menuEndCrLf", "menuEnd", "choice 1, gauge 12, no and no, lines ended by CR LF"),
    ("menuEndLf", "menuEnd", "the same dialogue with lines ended by LF alone"),
    ("menuEndCr", "menuEnd", "the same dialogue with lines ended by CR alone"),
    ("wrongChoices", "wrongChoices", "2.5, 0, 5 and an empty line ask for the choice again"),
    ("refusals", "refusals", "Type mismatch, Redo from start and Overflow refusals"),
    ("repeatAndMenu", "repeatAndMenu", "y repeats the gauge prompt, Y shows the menu again"),
    ("endOfInput", "endOfInput", "no input at all: the report for error 62"),
    ("endOfInputMidLine", "endOfInputMidLine", "input ends inside a typed line"),
    ("breakAfterTyping", "breakAfterTyping", "byte 3 after 12 at the choice prompt"),
    ("breakAtGauge", "breakAtGauge", "byte 3 on an empty line, input left unread"),
]


class MenuTranscriptTest(TranscriptTestCase):
    def test_dialogue(self):
        for inputName, transcriptName, description in cases:
            with self.subTest(inputName, shows=description):
                run = runProgram(readInput(inputName))
                self.assertTranscript(run.stdout, readTranscript(transcriptName))
                self.assertEqual(run.status, 0, "exit status")
                self.assertEqual(run.stderr, b"", "nothing on standard error")


if __name__ == "__main__":
    unittest.main()
