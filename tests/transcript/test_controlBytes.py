# SPDX-License-Identifier: GPL-3.0-or-later
"""Bytes inside a line that are no plain characters: escape sequences cut in
half, invalid UTF-8, NUL bytes, control characters and line ends, at a
number prompt and at a closing question. Redirected, every byte is one key."""

import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.hostile import HostileTestCase, accepted, answerKind, numberKind, refused

N, A = numberKind, answerKind
# escape sequences cut in half: ESC is the Esc key, which erases the line
cutEscapeSequences = [
    accepted(N, "ESC alone", b"\x1b\r", b"0", echo=b""),
    accepted(N, "12 and ESC", b"12\x1b\r", b"0", echo=b""),
    accepted(N, "ESC and 7", b"\x1b7\r", b"7", echo=b"7"),
    refused(N, "12, ESC [", b"12\x1b[\r", echo=b"["),
    refused(N, "Up: ESC [ A", b"\x1b[A\r", echo=b"[A"),
    refused(N, "ESC [ 1 ; 5 cut", b"\x1b[1;5\r", echo=b"[1;5"),
    refused(N, "ESC O cut", b"\x1bO\r", echo=b"O"),
    refused(N, "7, Delete: ESC [ 3 ~", b"7\x1b[3~\r", echo=b"[3~"),
    accepted(A, "y and ESC", b"y\x1b\r", "no", echo=b""),
    accepted(A, "ESC and y", b"\x1by\r", "yes", echo=b"y"),
    accepted(A, "ESC [ A and y", b"\x1b[Ay\r", "no", echo=b"[Ay"),
]

# invalid UTF-8: every byte is one character of the screen's character set
invalidUtf8 = [
    refused(N, "C3 28", b"\xc3\x28\r"),
    refused(N, "FF FE", b"\xff\xfe\r"),
    refused(N, "a surrogate ED A0 80", b"\xed\xa0\x80\r"),
    refused(N, "overlong C0 AF", b"\xc0\xaf\r"),
    refused(N, "cut E2 82", b"\xe2\x82\r"),
    refused(N, "byte order mark and 7", b"\xef\xbb\xbf7\r"),
    refused(N, "7 and a cut C2", b"7\xc2\r"),
    accepted(A, "C3 28", b"\xc3\x28\r", "no"),
    accepted(A, "F8 88 80 80 80", b"\xf8\x88\x80\x80\x80\r", "no"),
    accepted(A, "y and a combining accent", b"y\xcc\x81\r", "no"),
    accepted(A, "byte order mark and y", b"\xef\xbb\xbfy\r", "no"),
]

# NUL bytes: the bell key, nothing goes into the line
nulBytes = [
    accepted(N, "1 NUL 2", b"1\x002\r", b"12", echo=b"12", bells=1),
    accepted(N, "100 NULs and 7", b"\x00" * 100 + b"7\r", b"7", echo=b"7", bells=100),
    accepted(N, "7 and 300 NULs", b"7" + b"\x00" * 300 + b"\r", b"7", echo=b"7", bells=300),
    accepted(A, "y NUL", b"y\x00\r", "yes", echo=b"y", bells=1),
    accepted(A, "NUL y NUL", b"\x00y\x00\r", "yes", echo=b"y", bells=2),
    accepted(A, "50 NULs", b"\x00" * 50 + b"\r", "no", echo=b"", bells=50),
]

# control characters inside a line, and line ends
controlCharactersAndLineEnds = [
    refused(N, "1 Ctrl+A 2", b"1\x012\r"),
    accepted(N, "12 Backspace 3", b"12\x083\r", b"13", echo=b"13"),
    accepted(N, "7 and a lone LF", b"7\n", b"7"),
    accepted(N, "7 and CR LF", b"7\r\n", b"7"),
    accepted(A, "y and a lone LF", b"y\n", "yes"),
    accepted(A, "y Ctrl+Z", b"y\x1a\r", "no"),
]


class ControlBytesTest(HostileTestCase):
    def test_cutEscapeSequences(self):
        self.tryTable(cutEscapeSequences)

    def test_invalidUtf8(self):
        self.tryTable(invalidUtf8)

    def test_nulBytes(self):
        self.tryTable(nulBytes)

    def test_controlCharactersAndLineEnds(self):
        self.tryTable(controlCharactersAndLineEnds)


if __name__ == "__main__":
    unittest.main()
