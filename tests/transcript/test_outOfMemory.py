# SPDX-License-Identifier: GPL-3.0-or-later
"""Running out of memory, at any moment of a redirected session: the
dialogue up to that moment is written, then the report of run-time error 7,
"Out of memory", and the program ends with exit status 0. The memory runs
out by a preloaded library that fails every allocation after a given number
of them (every number from the first allocation to past the last one of the
session is tried), and by a limit of the address space (ulimit -v), below
which the program may not even load."""

import os
import resource
import subprocess
import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.program import binaryPath, programEnvironment, timeoutSeconds
from veskaron_testing.texts import maskLocation

session = b"1\r" + b"12\ry\r" * 3 + b"40\rn\ry\r3\r1\r1\r100\rn\rn\r"
report = b"\r\nOut of memory in module VESKARON at address ????:????\r\n"


def environment(extra=None):
    values = programEnvironment()
    values.update(extra or {})
    return values


def runSession(extra=None, prepare=None, answers=session):
    done = subprocess.run(
        [binaryPath()], input=answers, capture_output=True, env=environment(extra),
        timeout=timeoutSeconds, start_new_session=True, preexec_fn=prepare,
    )
    return done.returncode, done.stdout, done.stderr


def checkedAlone():
    """The reason the program cannot be tested this way here, or None."""
    if os.environ.get("VESKARON_EMULATOR") or os.environ.get("VESKARON_WRAPPER"):
        return "the program runs under an emulator or a checker"
    return None


class OutOfMemoryTest(unittest.TestCase):
    def assertReportAfterTheDialogue(self, status, output, errors, dialogue):
        """Exit status 0, nothing on standard error, and the output a start
        of the dialogue followed by the report."""
        self.assertEqual(status, 0, errors)
        self.assertEqual(errors, b"")
        masked = maskLocation(output)
        self.assertTrue(masked.endswith(report), masked[-200:])
        written = masked[: -len(report)]
        self.assertEqual(written, dialogue[: len(written)])

    def test_everyAllocationFailing(self):
        reason = checkedAlone()
        library = os.environ.get("VESKARON_FAILING_ALLOCATION")
        if reason or not library:
            self.skipTest(reason or "VESKARON_FAILING_ALLOCATION names no library")
        status, dialogue, errors = runSession()
        self.assertEqual((status, errors), (0, b""))
        preload = {"LD_PRELOAD": library}
        # A checker that must be loaded first refuses the library.
        probe = runSession(dict(preload, VESKARON_ALLOCATIONS="1000000"))
        if probe != (0, dialogue, b""):
            self.skipTest("the library cannot be preloaded: " + probe[2][:200].decode())
        allowed = 0
        while True:
            with self.subTest(allocations=allowed):
                status, output, errors = runSession(
                    dict(preload, VESKARON_ALLOCATIONS=str(allowed))
                )
                if output == dialogue and status == 0:
                    break  # the whole session needs no more
                self.assertReportAfterTheDialogue(status, output, errors, dialogue)
            allowed += 1
            self.assertLess(allowed, 100000, "the session never ends")
        self.assertGreater(allowed, 10, "the session allocates")

    def test_addressSpaceLimits(self):
        # (ulimit -v n; veskaron < answers) with a long session, whose
        # output passes through the output buffer many times: below some
        # limit the program cannot be loaded (the loader says so, exit status
        # 127); above it, the report or the whole dialogue, never a crash.
        reason = checkedAlone()
        if reason:
            self.skipTest(reason)
        answers = b"1\r" + b"12\ry\r" * 2000 + b"12\rn\rn\r"
        status, dialogue, errors = runSession(answers=answers)
        self.assertEqual((status, errors), (0, b""))

        def limited(kilobytes):
            def prepare():
                resource.setrlimit(resource.RLIMIT_AS, (kilobytes * 1024, kilobytes * 1024))

            return runSession(answers=answers, prepare=prepare)

        if limited(1 << 30)[0] != 0:
            self.skipTest("the program needs a vast address space here (a sanitizer)")
        # The lowest limit at which the program loads, roughly, then every
        # limit around it.
        lowest = next(
            (k for k in range(1000, 200000, 250) if limited(k)[0] != 127), None
        )
        self.assertIsNotNone(lowest, "the program never loads")
        outcomes = set()
        for kilobytes in range(lowest - 250, lowest + 2000, 25):
            with self.subTest(kilobytes=kilobytes):
                status, output, errors = limited(kilobytes)
                if status == 127 and output == b"":
                    outcomes.add("not loaded")
                elif output == dialogue:
                    self.assertEqual((status, errors), (0, b""))
                    outcomes.add("whole dialogue")
                else:
                    self.assertReportAfterTheDialogue(status, output, errors, dialogue)
                    outcomes.add("report")
        self.assertEqual(outcomes, {"not loaded", "report", "whole dialogue"})


if __name__ == "__main__":
    unittest.main()
