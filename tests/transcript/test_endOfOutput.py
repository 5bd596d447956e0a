# SPDX-License-Identifier: GPL-3.0-or-later
"""The end of a long output: over 64 KiB of dialogue, then the end of the
input, the break or a run-time error, to a pipe and to a file; nothing
written before the end is lost."""

import tempfile
import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.dialogue import (
    Dialogue,
    DialogueTestCase,
    breakText,
    choose,
    closing,
    crlf,
    endOfInput,
    gaugePrompt,
    gaugeRound,
    zeroByZeroRound,
)
from veskaron_testing.program import runWithInputFile


def endings():
    """(name, dialogue): over 64 KiB of dialogue, then an end of each kind."""
    def longStart():
        d = Dialogue()
        choose(d, b"1")
        for _ in range(600):
            gaugeRound(d, b"12")
            closing(d, b"y")
        return d

    d = longStart()
    d.show(crlf)
    d.press(gaugePrompt, b"", endOfInput)
    yield "end of input", d

    d = longStart()
    d.show(crlf)
    d.press(gaugePrompt, b"12\x03unread\r", breakText)
    yield "break", d

    d = longStart()
    gaugeRound(d, b"12")
    closing(d, b"n", b"Y")
    zeroByZeroRound(d)
    yield "run-time error", d


class EndOfOutputTest(DialogueTestCase):
    def test_nothingLostAtTheEnd(self):
        for name, d in endings():
            self.assertGreater(len(d.output), 64 * 1024)
            for destination in ("pipe", "file"):
                with self.subTest(name, output=destination):
                    with tempfile.TemporaryDirectory() as directory:
                        output, errors, status = runWithInputFile(
                            d.keys, directory, outputToFile=destination == "file"
                        )
                    self.assertMatches(output, d.output)
                    self.assertCleanRun(output, errors, status)


if __name__ == "__main__":
    unittest.main()
