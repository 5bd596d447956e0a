# SPDX-License-Identifier: GPL-3.0-or-later
"""Keys typed ahead in one burst: whole sessions of every option with
refusals and wrong choices given to the program at once, and line ends split
between two reads of a file."""

import tempfile
import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.dialogue import (
    Dialogue,
    DialogueTestCase,
    askedAgain,
    choicePrompt,
    choose,
    closing,
    coilRound,
    crlf,
    gaugeRound,
    inchesRound,
    millimetresRound,
    redo,
)
from veskaron_testing.program import runProgram, runWithInputFile


def burstSession(rounds):
    """Rounds of all four options with refusals and wrong choices, ended by
    no and no; every line of it given to the program at once."""
    d = Dialogue()
    for _ in range(rounds):
        askedAgain(d, b"0")
        askedAgain(d, b" 2.5 ")
        d.ask(choicePrompt, b"1", refusals=[(b"abc", None), (b"1,2", None), (b"5%2", None)])
        gaugeRound(d, b"12", refusals=[(b"1E39", b"Overflow"), (b"1.5%", b"Type mismatch")])
        closing(d, b"y")
        gaugeRound(d, b"40")
        closing(d, b"yes", b"Y", refusals=[(b"y,please", None)])
        choose(d, b"2")
        coilRound(d, pitchRefusals=[b"0.5", b"-1"])
        closing(d, b"n", b"Y")
        choose(d, b"3")
        inchesRound(d, turnsRefusals=[(b"20 turns", None)])
        closing(d, b"Y")
        inchesRound(d)
        closing(d, b"n", b" y ")
        choose(d, b"4")
        millimetresRound(d)
        closing(d, b"n", b"Y")
    askedAgain(d, b"")
    choose(d, b"1")
    gaugeRound(d, b"0")
    closing(d, b"n", b"n")
    return d


def padToBoundary(d, boundary):
    """Wrong choices of blanks and a 9, lines ended by CR LF, so that the CR
    of the last one is the byte just before boundary and its LF the byte at it."""
    while True:
        room = boundary - 1 - len(d.keys)
        length = room if room <= 200 else min(200, room - 102)
        line = b" " * (length - 1) + b"9"
        d.press(choicePrompt, line + b"\r\n", line + crlf)
        d.show(crlf)
        if length == room:
            return


class BurstTest(DialogueTestCase):
    def assertSession(self, output, errors, status, d):
        self.assertMatches(output, d.output)
        self.assertEqual(output.count(crlf + redo + crlf), d.output.count(crlf + redo + crlf))
        self.assertCleanRun(output, errors, status)

    def test_wholeSessionInOneBurst(self):
        d = burstSession(40)
        self.assertEqual(d.output.count(redo), 40 * 7)
        run = runProgram(d.keys)
        self.assertSession(run.stdout, run.stderr, run.status, d)

    def test_lineEndsAcrossReadBoundaries(self):
        # A CR LF pair split between two reads of a file is one line end.
        d = Dialogue()
        for boundary in (4096, 8192, 16384, 32768, 65536, 131072):
            padToBoundary(d, boundary)
        choose(d, b"1")
        gaugeRound(d, b"12")
        closing(d, b"n", b"n")
        with tempfile.TemporaryDirectory() as directory:
            output, errors, status = runWithInputFile(d.keys, directory)
        self.assertSession(output, errors, status, d)


if __name__ == "__main__":
    unittest.main()
