# SPDX-License-Identifier: GPL-3.0-or-later
"""Lines longer than the 255 characters a line holds, at a number prompt and
at a closing question: a redirected line goes into the editor 16 characters
at a time, and a batch that does not fit is dropped with a bell. Endless
blanks, and streams that end without a line end."""

import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.hostile import (
    Hostile,
    HostileTestCase,
    accepted,
    answerKind,
    choiceKind,
    lastDigit,
    longLine,
    numberKind,
)


def longLines():
    cases = []
    for length in range(254, 301):
        blanks = b" " * (length - 1)
        cases.append(
            longLine(numberKind, f"{length} characters: blanks and 7", blanks + b"7", lastDigit)
        )
        cases.append(longLine(numberKind, f"{length} digits 1", b"1" * length, message=b"Overflow"))
        cases.append(longLine(answerKind, f"{length} characters: blanks and y", blanks + b"y"))
    return cases


N, A = numberKind, answerKind
# endless blanks
endlessBlanks = [
    accepted(N, "255 blanks", b" " * 255 + b"\r", b"0"),
    longLine(N, "10000 blanks", b" " * 10000, b"0"),
    accepted(N, "120 blanks, 7, 120 blanks", b" " * 120 + b"7" + b" " * 120 + b"\r", b"7"),
    longLine(N, "10000 blanks, then 7", b" " * 10000 + b"7", lastDigit),
    longLine(A, "10000 blanks", b" " * 10000),
    accepted(A, "100 blanks, y, 100 blanks", b" " * 100 + b"y" + b" " * 100 + b"\r", "yes"),
]

# Streams that end without a line end; each is a run of its own, at the choice prompt.
endlessStreams = [
    Hostile(choiceKind, "128 KiB of blanks", b" " * (128 * 1024), "end", bells=None),
    Hostile(choiceKind, "128 KiB of NULs", b"\x00" * (128 * 1024), "end", bells=128 * 1024),
    Hostile(choiceKind, "128 KiB of ESC", b"\x1b" * (128 * 1024), "end"),
    Hostile(choiceKind, "1, then ESC [ cut by the end", b"1\x1b[", "end"),
]


class LongLineTest(HostileTestCase):
    def test_linesAroundTheLengthLimit(self):
        self.tryTable(longLines())

    def test_endlessBlanks(self):
        self.tryTable(endlessBlanks)

    def test_endlessStreams(self):
        self.tryCases(choiceKind, endlessStreams)


if __name__ == "__main__":
    unittest.main()
