# SPDX-License-Identifier: GPL-3.0-or-later
"""Every byte value typed alone on a line at each kind of prompt, and runs of
random bytes: redirected, each byte is the key with that code, and whatever
the bytes the run ends cleanly."""

import random
import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.hostile import (
    Hostile,
    HostileTestCase,
    accepted,
    answerKind,
    answerMeaning,
    choiceKind,
    numberKind,
    refused,
)
from veskaron_testing.program import runProgram

bellCodes = {0, 7, 12, 30, 31}
# Editing keys, which change nothing on an empty line.
silentCodes = {2, 5, 6, 8, 11, 14, 18, 20, 21, 27, 29}
numberWithoutDigits = set(b"+-.EeDd!#%&")


def everyByte(kind):
    """Each byte value typed alone on a line at a prompt of the kind."""
    cases = []
    for code in range(256):
        keys = b"\r" if code == 13 else bytes([code, 13])
        name = f"byte {code}"
        if code == 3:
            cases.append(Hostile(kind, name, keys, "break", echo=b""))
            continue
        bells = 1 if code in bellCodes else 0
        if code in bellCodes | silentCodes | {10, 13}:
            line = b""  # 10: a line feed right after the CR before it is no line end
        elif code == 9:
            line = b" " * 8
        elif code == 28:
            line = b" "  # Right at the end of the line adds a blank
        else:
            line = bytes([code])
        facts = {"echo": line, "bells": bells}
        if kind == answerKind:
            meaning = answerMeaning(line)
            if meaning is None:
                case = refused(kind, name, keys, **facts)
            else:
                case = accepted(kind, name, keys, meaning, **facts)
        elif line.strip(b" ") == b"" or code in numberWithoutDigits:
            case = accepted(kind, name, keys, b"0", **facts)
        elif chr(code).isdigit() and code < 128:
            case = accepted(kind, name, keys, bytes([code]), **facts)
        else:
            case = refused(kind, name, keys, **facts)
        cases.append(case)
    return cases


class EveryByteTest(HostileTestCase):
    def test_everyByteAtEachPromptKind(self):
        for kind in (choiceKind, numberKind, answerKind):
            self.tryCases(kind, everyByte(kind))


class RandomBytesTest(HostileTestCase):
    def test_randomBytes(self):
        # Whatever the bytes, the run ends cleanly: a normal end, a report or
        # the break, exit status 0 and nothing on standard error.
        for seed in range(4):
            with self.subTest(seed=seed):
                # Byte 3 is left out: as the break it would end the run at once.
                keys = random.Random(seed).randbytes(64 * 1024).replace(b"\x03", b"3")
                run = runProgram(keys)
                self.assertCleanRun(run.stdout, run.stderr, run.status)


if __name__ == "__main__":
    unittest.main()
