# SPDX-License-Identifier: GPL-3.0-or-later
"""Inductances whose formula lands exactly on a tie of floor after the
squares: the correctly rounded power decides each the same way on every
processor. 2 in, 2.5 in, 23 turns is 26.45 exactly and prints 26.5; 13, .5,
23 prints .3; 1, .5, 105 prints 56.2."""

import os
import re
import unittest
from pathlib import Path

from transcript import TranscriptTestCase, readInput, readTranscript
from veskaron_testing.program import runProgram


def arithmeticOfBuild():
    """The arithmetic route the program was built with, from the CMake cache."""
    cache = Path(os.environ.get("VESKARON_BUILD_DIR", "")) / "CMakeCache.txt"
    if not cache.is_file():
        return "software"
    found = re.search(r"^VESKARON_ARITHMETIC:STRING=(\S+)$", cache.read_text(), re.M)
    return found.group(1) if found else "software"


@unittest.skipIf(arithmeticOfBuild() == "x87", "the x87 route rounds its powers otherwise")
class PowerTieTranscriptTest(TranscriptTestCase):
    def test_tiesOfInductanceInInches(self):
        run = runProgram(readInput("powerTies"))
        self.assertTranscript(run.stdout, readTranscript("powerTies"))
        self.assertEqual(run.status, 0, "exit status")
        self.assertEqual(run.stderr, b"", "nothing on standard error")
        figures = re.findall(rb"Inductance = (.*) microhenries", run.stdout)
        self.assertEqual(figures, [b" 26.5", b" .3", b" 56.2"])


if __name__ == "__main__":
    unittest.main()
