# SPDX-License-Identifier: GPL-3.0-or-later
"""The environment entry NO87 with redirected streams: its value written
first, from its first non-blank, then the same dialogue as without it; an
entry of blanks and entries of other names write nothing. Windows reads
environment names without regard to case, so there no87 is NO87."""

import unittest

from transcript import TranscriptTestCase, readInput, readTranscript
from veskaron_testing.program import onWindows, runProgram


def announced(value):
    return value.lstrip(" ").encode() + b"\r\n"


# (entries, what is written before the dialogue)
cases = [
    ({"NO87": "  word"}, announced("word")),
    ({"NO87": "word"}, announced("word")),
    ({"NO87": " two words  "}, announced("two words  ")),
    ({"NO87": "x=y"}, announced("x=y")),
    ({"NO87": ""}, b""),
    ({"NO87": "   "}, b""),
    ({"NO87X": "word"}, b""),
    ({"XNO87": "word"}, b""),
    ({"NO8": "word"}, b""),
    ({"NO87 ": "word"}, b""),
    ({"no87": "word"}, announced("word") if onWindows else b""),
    ({"No87": "  word"}, announced("word") if onWindows else b""),
]


class No87TranscriptTest(TranscriptTestCase):
    def test_entryAnnouncedBeforeTheSameDialogue(self):
        dialogue = readTranscript("menuEnd")
        for entries, first in cases:
            with self.subTest(entries=entries):
                run = runProgram(readInput("menuEndCrLf"), env=entries)
                self.assertTranscript(run.stdout, first + dialogue)
                self.assertEqual(run.status, 0, "exit status")
                self.assertEqual(run.stderr, b"", "nothing on standard error")

    def test_sameFiguresWithTheEntry(self):
        for name in ("calc_coil", "calc_inches", "calc_inchesZeroByZero"):
            with self.subTest(name):
                run = runProgram(readInput(name), env={"NO87": "1"})
                self.assertTranscript(run.stdout, announced("1") + readTranscript(name))


if __name__ == "__main__":
    unittest.main()
