# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the program with redirected standard input and output and compares
what it wrote, byte for byte, with a hand-made transcript.

The files under golden/ hold raw bytes: NAME.in what is fed to standard
input, NAME.out what standard output must receive, with every error location
written as ????:????. Several inputs may share one transcript.
"""

import sys
import unittest
from pathlib import Path

# The helpers every level shares; CTest puts them on the path, this line
# does so for a run by hand from this folder.
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))

from veskaron_testing.dialogue import describeDifference  # noqa: E402
from veskaron_testing.texts import maskLocation  # noqa: E402

goldenDirectory = Path(__file__).resolve().parent / "golden"


def readInput(name):
    """The bytes fed to standard input for the case NAME."""
    return (goldenDirectory / f"{name}.in").read_bytes()


def readTranscript(name):
    """The expected standard output NAME, locations masked."""
    return (goldenDirectory / f"{name}.out").read_bytes()


class TranscriptTestCase(unittest.TestCase):
    def assertTranscript(self, actual, expected):
        """Compares the output, its locations masked, with the transcript."""
        masked = maskLocation(actual)
        if masked != expected:
            self.fail("the output differs:\n" + describeDifference(expected, masked))
