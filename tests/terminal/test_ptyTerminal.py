# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on a pseudo-terminal of its own: ended by each signal whose
default action ends a process, by a file-size limit, by a terminal output
that hangs up under it and by a standard output whose reader goes, each time
with the terminal put back; started with standard output closed; and keys
typed before it has put the terminal into raw mode."""

import os
import resource
import signal
import tempfile
import unittest

from ptyharness import PtyRun
from veskaron_testing import texts

choicePrompt = texts.choicePrompt.encode()
restoreSequence = b"\x1b7\x1b[r\x1b8\x1b[0m"
cursorShown = b"\x1b[?25h"

# Every signal whose default action ends the process, besides the faults.
endingSignals = [
    signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE,
    signal.SIGUSR1, signal.SIGUSR2,
    signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU, signal.SIGXFSZ,
    signal.SIGSYS, signal.SIGTRAP, signal.SIGIO, signal.SIGPWR,
    signal.SIGRTMIN, signal.SIGRTMIN + 1, signal.SIGRTMAX,
]
if hasattr(signal, "SIGSTKFLT"):
    endingSignals.append(signal.SIGSTKFLT)
# Under qemu-user the first real-time signals are the emulator's own: sent to
# it, they never reach the program as those signals.
if os.environ.get("VESKARON_EMULATOR"):
    endingSignals = [s for s in endingSignals if s not in (signal.SIGRTMIN, signal.SIGRTMIN + 1)]


class PtyTest(unittest.TestCase):
    def start(self, **options):
        run = PtyRun(**options)
        self.addCleanup(run.close)
        return run

    def assertPutBack(self, run, since):
        """The terminal's mode as before the program, and after `since` in
        the output its scroll region, attributes and cursor put back."""
        self.assertEqual(run.mode(), run.modeBefore, "terminal mode after the run")
        tail = run.output[run.output.index(since) :]
        self.assertIn(restoreSequence, tail)
        self.assertTrue(tail.endswith(cursorShown), f"the output ends in {tail[-60:]!r}")


class EndingSignalTest(PtyTest):
    def test_everyEndingSignalPutsTheTerminalBack(self):
        for number in endingSignals:
            with self.subTest(signal=number):
                run = self.start()
                run.waitForOutput(choicePrompt)
                os.kill(run.process.pid, number)
                self.assertEqual(run.waitForExit(), -number, "ended by that signal")
                self.assertPutBack(run, choicePrompt)

    def test_ignoredSignalStaysIgnored(self):
        run = self.start(ignored=(signal.SIGUSR1, signal.SIGALRM))
        run.waitForOutput(choicePrompt)
        os.kill(run.process.pid, signal.SIGUSR1)
        os.kill(run.process.pid, signal.SIGALRM)
        self.assertIsNone(run.waitForExit(0.3), "still running")
        run.type(b"1\r12\rn\rn\r")
        self.assertEqual(run.waitForExit(), 0)
        self.assertPutBack(run, choicePrompt)

    def test_fileSizeLimit(self):
        # sh -c '(ulimit -f 0; exec veskaron > file)': the first write to the
        # file exceeds the limit.
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        with open(os.path.join(directory.name, "file"), "wb") as file:
            run = self.start(stdout=file, limits=[(resource.RLIMIT_FSIZE, 0)])
            self.assertEqual(run.waitForExit(), -signal.SIGXFSZ, "ended by SIGXFSZ")
        self.assertEqual(run.mode(), run.modeBefore, "terminal mode after the run")
        self.assertTrue(run.output.endswith(cursorShown), run.output[-60:])


class BrokenTerminalOutputTest(PtyTest):
    def test_terminalOutputHangsUpUnderEndlessInput(self):
        # veskaron < /dev/zero on a terminal that then goes away, with no
        # hangup signal (it is not the controlling terminal): its writes give
        # EIO, and the run ends as with a standard output without reader.
        with open("/dev/zero", "rb") as endless:
            run = self.start(stdin=endless, controlling=False)
            run.waitForOutput(choicePrompt)
            run.hangUp()
            self.assertEqual(run.waitForExit(), -signal.SIGPIPE, "ended by SIGPIPE")


    def test_readerGoneWhileTheKeysComeFromTheTerminal(self):
        # veskaron | head -c 10 at a terminal: the terminal is put back, then
        # the run ends by SIGPIPE.
        readEnd, writeEnd = os.pipe()
        with open(writeEnd, "wb") as pipe:
            run = self.start(stdout=pipe)
        run.waitForOutput(b"\x1b[2J")
        os.close(readEnd)
        run.type(b"1\r")
        self.assertEqual(run.waitForExit(), -signal.SIGPIPE, "ended by SIGPIPE")
        self.assertEqual(run.mode(), run.modeBefore, "terminal mode after the run")
        self.assertTrue(run.output.endswith(cursorShown), run.output[-60:])


class ClosedStandardOutputTest(PtyTest):
    def test_closedOutputIsNotTheTerminal(self):
        # veskaron >&- at a terminal: the dialogue for standard output goes
        # nowhere, as with > /dev/null, and never onto the screen.
        with open(os.devnull, "wb") as nowhere:
            runs = [self.start(stdout="closed"), self.start(stdout=nowhere)]
            for run in runs:
                run.waitForOutput(b"\x1b[2J")  # in raw mode
                run.type(b"1\r12\rn\rn\r")
                self.assertEqual(run.waitForExit(), 0)
        self.assertNotIn(b"VESKARON by", runs[0].output)
        self.assertEqual(runs[0].output, runs[1].output)


class TypedBeforeRawModeTest(PtyTest):
    def test_enterTypedBeforeTheStart(self):
        # veskaron, Enter, 1, Enter, 12, Enter typed at once: the terminal's
        # own mode turned each Enter into LF before the program ran.
        run = self.start(typedAhead=b"1\r12\r")
        run.waitForOutput(b"80.8 mils")
        run.waitForOutput(texts.againPrompt.encode())
        run.type(b"n\rn\r")
        self.assertEqual(run.waitForExit(), 0)
        self.assertPutBack(run, b"80.8 mils")

    def test_lineFeedTypedLaterIsCtrlJ(self):
        # Once the program runs, LF is Ctrl+J again: nothing.
        run = self.start()
        run.waitForOutput(choicePrompt)
        run.type(b"1\n2\r")
        # 12 is no option: the choice prompt again.
        start = len(run.output)
        while run.output.count(choicePrompt, start) == 0:
            run.waitForOutput(b"12")
            run.read(0.05)
        self.assertNotIn(b"Enter the", run.output)
        run.type(b"1\r12\rn\rn\r")
        self.assertEqual(run.waitForExit(), 0)


if __name__ == "__main__":
    unittest.main()
