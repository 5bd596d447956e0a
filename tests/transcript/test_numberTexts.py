# SPDX-License-Identifier: GPL-3.0-or-later
"""Number texts at the number-of-turns prompt, which prints the value taken
back: numbers of many digits, of which only what the line holds is
converted, exponents of any size, type characters and integer prefixes."""

import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.hostile import (
    HostileTestCase,
    accepted,
    answerKind,
    lastDigit,
    longLine,
    numberKind,
    refused,
)

N, A = numberKind, answerKind
# numbers with thousands of digits: only what the line holds is converted
manyDigits = [
    longLine(N, "1000 digits 1", b"1" * 1000, message=b"Overflow"),
    longLine(N, "5000 digits 1", b"1" * 5000, message=b"Overflow"),
    longLine(N, "5000 zeros, then 7", b"0" * 5000 + b"7", lastDigit),
    longLine(N, "a point, 4000 zeros, then 1", b"." + b"0" * 4000 + b"1", b"0"),
    longLine(N, "1. and 3000 nines", b"1." + b"9" * 3000, b"2"),
    accepted(N, "39 digits 1", b"1" * 39 + b"\r", b"1.111111E+38"),
    refused(N, "40 digits 1", b"1" * 40 + b"\r", b"Overflow"),
    accepted(N, "3 and 38 zeros", b"3" + b"0" * 38 + b"\r", b"3E+38"),
    refused(N, "4 and 38 zeros", b"4" + b"0" * 38 + b"\r", b"Overflow"),
    accepted(N, "250 zeros, then 1.5", b"0" * 250 + b"1.5\r", b"1.5"),
    accepted(N, "1. and 250 nines", b"1." + b"9" * 250 + b"\r", b"2"),
    accepted(N, "1E-45 written out", b"." + b"0" * 44 + b"1\r", b"1.401298E-45"),
    accepted(N, "30 digits", b"123456789012345678901234567890\r", b"1.234568E+29"),
]

# exponents of any size
exponents = [
    refused(N, "exponent of 250 nines", b"1E" + b"9" * 250 + b"\r", b"Overflow"),
    accepted(N, "exponent of minus 250 nines", b"1E-" + b"9" * 250 + b"\r", b"0"),
    accepted(N, "zero with an exponent of 250 nines", b"0E" + b"9" * 250 + b"\r", b"0"),
    accepted(N, "exponent +38 after 250 zeros", b"1E+" + b"0" * 250 + b"38\r", b"1E+38"),
    accepted(N, "1E38", b"1E38\r", b"1E+38"),
    accepted(N, "1D38", b"1D38\r", b"1E+38"),
    accepted(N, "-1e38", b"-1e38\r", b"-1E+38"),
    refused(N, "1E39", b"1E39\r", b"Overflow"),
    refused(N, "1D308: a double, not a real", b"1D308\r", b"Overflow"),
    refused(N, "1D309: beyond a double", b"1D309\r", b"Overflow"),
    refused(N, "1E400", b"1E400\r", b"Overflow"),
    refused(N, "-1E400", b"-1E400\r", b"Overflow"),
    accepted(N, "1E-400", b"1E-400\r", b"0"),
    accepted(N, "1E-45: the smallest subnormal", b"1E-45\r", b"1.401298E-45"),
    accepted(N, "1E-46: below half the smallest subnormal", b"1E-46\r", b"0"),
    accepted(N, "-1E-46: negative zero reads as 0", b"-1E-46\r", b"0"),
    accepted(N, "3.4028235E38: the largest real", b"3.4028235E38\r", b"3.402823E+38"),
    refused(N, "3.4028236E38", b"3.4028236E38\r", b"Overflow"),
    refused(N, "-3.4028236E38", b"-3.4028236E38\r", b"Overflow"),
    accepted(N, "1E: no exponent digits", b"1E\r", b"1"),
    accepted(N, "1E+", b"1E+\r", b"1"),
    accepted(N, "1D-", b"1D-\r", b"1"),
    accepted(N, "E5: no mantissa digits", b"E5\r", b"0"),
    refused(N, "1 E 3 9: blanks inside", b"1 E 3 9\r", b"Overflow"),
    refused(N, "1E2%", b"1E2%\r", b"Type mismatch"),
    refused(N, "1E39%: the type character first", b"1E39%\r", b"Type mismatch"),
    refused(N, "1E39!", b"1E39!\r", b"Overflow"),
]

# type characters and integer prefixes without digits
typeCharactersAndPrefixes = [
    accepted(N, "5%", b"5%\r", b"5"),
    refused(N, "40000%", b"40000%\r", b"Type mismatch"),
    refused(N, "250 digits 1 and &", b"1" * 250 + b"&\r", b"Type mismatch"),
    accepted(N, "&H alone", b"&H\r", b"0"),
    accepted(N, "&O alone", b"&O\r", b"0"),
    accepted(N, "&H and 100 digits F", b"&H" + b"F" * 100 + b"\r", None),
    accepted(N, "& and 100 digits 7", b"&" + b"7" * 100 + b"\r", None),
    refused(N, "&HFFFFFFFF&", b"&HFFFFFFFF&\r", b"Type mismatch"),
    refused(N, "&H and a blank", b"&H 1\r"),
]


class NumberTextTest(HostileTestCase):
    def test_manyDigits(self):
        self.tryTable(manyDigits)

    def test_exponents(self):
        self.tryTable(exponents)

    def test_typeCharactersAndPrefixes(self):
        self.tryTable(typeCharactersAndPrefixes)


if __name__ == "__main__":
    unittest.main()
