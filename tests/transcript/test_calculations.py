# SPDX-License-Identifier: GPL-3.0-or-later
"""The four calculations with redirected standard input and output: their
results, their repeat points and every way in which a calculation ends the
program with a run-time error, byte for byte."""

import re
import unittest

from transcript import TranscriptTestCase, readInput, readTranscript
from veskaron_testing.program import runProgram
from veskaron_testing.texts import locationBytesPattern

# (case, what it shows); each NAME.in gives NAME.out.
dialogues = [
    ("calc_gauges", "gauges 0, 12, 20, 40, 76, 100, 12.5 and 100000, y repeating the gauge prompt"),
    ("calc_coil", "pitch 0.5 asked again, the three reports for 1/100/20, then inductance 0"),
    ("calc_inches", "2, 1, 20 gives 4.1; 0.25 exactly halfway rounds up to .3"),
    ("calc_millimetres", "50, 25, 20 gives 4; the fit rule breaks the line before millimeters"),
]

# (case, error text, what fails)
failures = [
    ("calc_coilWireZero", "Division by zero", "gauge 100: wire diameter 0 in the turns per inch"),
    ("calc_coilNegative", "Illegal function call", "negative inductance: cube root of a negative base"),
    ("calc_coilRoundOverflow", "Overflow", "1000000 microhenries: wire length rounding"),
    ("calc_coilMidLine", "Overflow", "130.01 inches: millimetre figure inside the line"),
    ("calc_inchesZeroDenominator", "Division by zero", "inches: 18 x 20 + 40 x -9 = 0"),
    ("calc_inchesZeroByZero", "Overflow", "inches: diameter 0 and length 0, 0 / 0"),
    ("calc_millimetresZeroDenominator", "Division by zero", "millimetres: 18 x 20 + 40 x -9 = 0"),
    ("calc_millimetresZeroByZero", "Overflow", "millimetres: diameter 0 and length 0, 0 / 0"),
    ("calc_gaugeMinus700", "Overflow", "gauge -700: raw diameter beyond a real"),
    ("calc_gauge200000", "Overflow", "gauge 200000: the power itself"),
    ("calc_gaugeMinus100000", "Division by zero", "gauge -100000: the power is 0"),
]

# Failing operations that stand at different places in the code.
distinctOperations = [
    "calc_gaugeMinus700",
    "calc_gauge200000",
    "calc_gaugeMinus100000",
    "calc_coilWireZero",
    "calc_coilNegative",
    "calc_coilRoundOverflow",
    "calc_coilMidLine",
    "calc_inchesZeroByZero",
    "calc_millimetresZeroByZero",
]

# The report at the very end of the output, its segment and offset as groups.
reportAtTheEnd = re.compile(locationBytesPattern.pattern + rb"\r\n$")


class CalculationTranscriptTest(TranscriptTestCase):
    def assertCleanEnd(self, run):
        self.assertEqual(run.status, 0, "exit status")
        self.assertEqual(run.stderr, b"", "nothing on standard error")

    def test_results(self):
        for name, description in dialogues:
            with self.subTest(name, shows=description):
                run = runProgram(readInput(name))
                self.assertTranscript(run.stdout, readTranscript(name))
                self.assertCleanEnd(run)

    def test_failures(self):
        for name, text, description in failures:
            with self.subTest(name, fails=description):
                run = runProgram(readInput(name))
                self.assertTranscript(run.stdout, readTranscript(name))
                self.assertCleanEnd(run)
                # The report is the last thing written, after its own CR LF.
                self.assertRegex(
                    run.stdout,
                    re.escape(b"\r\n" + text.encode() + b" in module VESKARON")
                    + locationBytesPattern.pattern
                    + rb"\r\n\Z",
                )

    def location(self, name):
        run = runProgram(readInput(name))
        found = reportAtTheEnd.search(run.stdout)
        self.assertIsNotNone(found, f"{name}: no report at the end of {run.stdout[-120:]!r}")
        return found.groups()

    def test_sameOperationSameOffset(self):
        # (run, run): the same failure twice, and one division failing as
        # 0 / 0 and as a non-zero value divided by zero.
        pairs = [
            ("calc_coilMidLine", "calc_coilMidLine"),
            ("calc_gaugeMinus700", "calc_gaugeMinus700"),
            ("calc_inchesZeroByZero", "calc_inchesZeroDenominator"),
            ("calc_millimetresZeroByZero", "calc_millimetresZeroDenominator"),
        ]
        for first, second in pairs:
            with self.subTest(first=first, second=second):
                self.assertEqual(self.location(first)[1], self.location(second)[1])

    def test_differentOperationsDifferentOffsets(self):
        offsets = {name: self.location(name)[1] for name in distinctOperations}
        byOffset = {}
        for name, offset in offsets.items():
            byOffset.setdefault(offset, []).append(name)
        shared = {offset: names for offset, names in byOffset.items() if len(names) > 1}
        self.assertEqual(shared, {}, "failing operations that share an offset")


if __name__ == "__main__":
    unittest.main()
