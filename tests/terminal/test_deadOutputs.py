# SPDX-License-Identifier: GPL-3.0-or-later
"""The program at a terminal whose standard output can no longer be written,
or whose memory runs out: the terminal is put back first, then a write error
is named on standard error with exit status 1; running out of memory shows
the report of run-time error 7 on the screen, the closing key wait, and ends
with status 0."""

import os
import subprocess
import time
import unittest

from ptyharness import PtyRun
from veskaron_testing.program import binaryPath


keyWait = b"Hit any key to return to system"
restoreSequence = b"\x1b7\x1b[r\x1b8\x1b[0m"
outOfMemory = b"Out of memory in module VESKARON at address "


def startOnPty(stdout="pty", stderrOnThePty=True, env=None):
    """A PtyRun whose standard error is the terminal too, so that its output
    shows what came first."""
    original = subprocess.Popen

    def popen(*args, **options):
        if stderrOnThePty:
            options["stderr"] = options["stdin"]
        return original(*args, **options)

    subprocess.Popen = popen
    try:
        return PtyRun(stdout=stdout, env=env)
    finally:
        subprocess.Popen = original


class WriteErrorAtTheTerminalTest(unittest.TestCase):
    def test_fullDeviceAsStandardOutput(self):
        # veskaron > /dev/full at a terminal: the terminal is put back,
        # then the error is named, and the exit status is 1.
        with open("/dev/full", "wb") as full:
            run = startOnPty(stdout=full)
        self.addCleanup(run.close)
        self.assertEqual(run.waitForExit(), 1)
        time.sleep(0.05)
        run.read(0.1)
        message = b"veskaron: write error: No space left on device\n"
        self.assertIn(message, run.output.replace(b"\r\n", b"\n"))
        self.assertLess(run.output.index(restoreSequence), run.output.index(b"veskaron: write"))
        self.assertEqual(run.mode(), run.modeBefore)


class OutOfMemoryAtTheTerminalTest(unittest.TestCase):
    def runWithin(self, library, limit):
        """A session on the terminal whose allocations fail while the memory in
        use would pass `limit` bytes; the answers typed as each prompt shows,
        and a key for the closing key wait. Returns the run, ended."""
        run = startOnPty(
            stderrOnThePty=False,
            env={"LD_PRELOAD": library, "VESKARON_ALLOCATION_BYTES": str(limit)},
        )
        self.addCleanup(run.close)
        prompts = [b"Select Option", b"AWG number", b"Another", b"Return to"]
        answers = [b"1\r", b"12\r", b"n\r", b"n\r"]
        step = 0
        deadline = time.monotonic() + 10
        while run.process.poll() is None and time.monotonic() < deadline:
            run.read(0.01)
            if keyWait in run.output:
                time.sleep(0.05)
                run.type(b"x")
                run.waitForExit(1)
            elif step < len(prompts) and prompts[step] in run.output:
                run.type(answers[step])
                step += 1
        run.waitForExit(1)
        return run

    def test_memoryLimits(self):
        # Every limit from none at all to more than the session needs, in
        # steps of 4 KiB: the report on the screen, the closing key wait and
        # status 0, or the whole session; the terminal put back each time.
        library = os.environ.get("VESKARON_FAILING_ALLOCATION")
        if os.environ.get("VESKARON_EMULATOR") or not library:
            self.skipTest("no library to preload, or an emulator between")
        # A checker that must be loaded first refuses the library.
        probe = subprocess.run(
            [binaryPath()], input=b"", capture_output=True, start_new_session=True,
            env=dict(os.environ, LD_PRELOAD=library),
        )
        if probe.returncode != 0:
            self.skipTest("the library cannot be preloaded: " + probe.stderr[:200].decode())
        outcomes = []
        limit = 0
        while outcomes[-3:] != ["whole session"] * 3:
            self.assertLess(limit, 64 << 20, "the session never ends")
            with self.subTest(limit=limit):
                run = self.runWithin(library, limit)
                status = run.process.poll()
                self.assertEqual(run.mode(), run.modeBefore)
                if status != 0 and b"\x1b" not in run.output:
                    # The terminal's description is read by the terminfo
                    # library before the terminal is taken over, and that
                    # library ends the process (or faults) when its memory
                    # runs out: the terminal is untouched, the report missing.
                    self.assertIn(status, (1, -11), run.output)
                    outcomes.append("ended by the terminfo library")
                elif outOfMemory in run.output:
                    self.assertEqual(status, 0, run.output[-300:])
                    # Once the screen is drawn, the closing key wait follows.
                    if b"\x1b[2J" in run.output.split(outOfMemory)[0]:
                        self.assertIn(keyWait, run.output)
                    outcomes.append("report")
                else:
                    self.assertEqual(status, 0, run.output[-300:])
                    self.assertIn(b"Return to options menu", run.output)
                    outcomes.append("whole session")
            limit += 4096
        self.assertIn("report", outcomes)


if __name__ == "__main__":
    unittest.main()
