# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on a pseudo-terminal of its own under storms of signals while
answers are typed: stops that the system discards (no shell controls the
job), continues, window changes and the other signals that do not end it;
continues and window changes while the normal end puts the terminal back;
and ending signals while nobody reads the terminal, so that every write to
it blocks. Each time the program goes on, or ends, with the terminal as it
was."""

import fcntl
import multiprocessing
import os
import signal
import struct
import tempfile
import termios
import threading
import time
import unittest

from ptyharness import PtyRun

from screens import processState

choicePrompt = b"Select Option 1 through 4   "
gaugePrompt = b"Enter the AWG number (1 to 40)  "
againPrompt = b"Another calculation? (Y or N)  "
gaugeAnswer = b"80.8 mils or 2.051 mm diameter"
cursorShown = b"\x1b[?25h"
restoreSequence = b"\x1b7\x1b[r\x1b8\x1b[0m"

stormSeconds = 1.5


def storm(pid, numbers, seconds):
    """Sends the signals in turn, as fast as it can, for `seconds` or until
    the program has ended."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and processState(pid) not in (None, "Z"):
        try:
            for _ in range(100):
                for number in numbers:
                    os.kill(pid, number)
        except ProcessLookupError:
            return


class ReadingRun:
    """A run whose terminal output is read all the time by a thread, so that
    the program never waits for its reader."""

    def __init__(self, testCase, **options):
        self.run = PtyRun(**options)
        testCase.addCleanup(self.close)
        self.lock = threading.Lock()
        self.reading = True
        self.thread = threading.Thread(target=self.readAll, daemon=True)
        self.thread.start()

    def readAll(self):
        while self.reading:
            try:
                data = os.read(self.run.master, 65536)
            except OSError:  # every slave end closed
                return
            with self.lock:
                self.run.output += data

    def output(self):
        with self.lock:
            return self.run.output

    def waitForOutput(self, text, count=1, timeout=10.0):
        deadline = time.monotonic() + timeout
        while self.output().count(text) < count:
            if time.monotonic() > deadline:
                raise AssertionError(
                    f"{text!r} not written {count} times: {self.output()[-300:]!r}"
                )
            time.sleep(0.01)

    def close(self):
        if self.reading:
            self.reading = False
            self.run.close()


class SignalStormTest(unittest.TestCase):
    def startStorm(self, pid, numbers):
        sender = multiprocessing.Process(target=storm, args=(pid, numbers, stormSeconds))
        sender.start()
        return [sender]

    def assertEndsPutBack(self, program, rawMode):
        """Still running with the terminal's mode as before the storm; then
        the last answers end it with the terminal put back."""
        run = program.run
        self.assertIsNone(run.process.poll(), f"the program ended: {run.process.poll()}")
        self.assertEqual(run.mode(), rawMode, "the terminal's mode after the storm")
        run.type(b"12\rn\rn\r")
        self.assertEqual(run.process.wait(10), 0)
        program.waitForOutput(cursorShown)
        time.sleep(0.05)
        self.assertEqual(run.mode(), run.modeBefore, "the terminal's mode after the run")
        self.assertTrue(program.output().endswith(cursorShown), program.output()[-60:])

    def typeUnderStorm(self, numbers):
        """Gauge 12 answered again and again while the signals come, the
        dialogue going to a file, so that each answer taken can be counted."""
        dialogue = tempfile.TemporaryFile()
        self.addCleanup(dialogue.close)
        program = ReadingRun(self, stdout=dialogue)

        def written():
            return os.pread(dialogue.fileno(), 1 << 20, 0)

        def waitFor(text, count):
            deadline = time.monotonic() + 10
            while written().count(text) < count:
                status = program.run.process.poll()
                if time.monotonic() > deadline or status is not None:
                    self.fail(f"{text!r} not written {count} times, exit status {status}: "
                              f"{written()[-200:]!r}")
                time.sleep(0.005)

        run = program.run
        waitFor(choicePrompt, 1)
        time.sleep(0.05)
        rawMode = run.mode()
        run.type(b"1\r")
        waitFor(gaugePrompt, 1)
        senders = self.startStorm(run.process.pid, numbers)
        answers = 0
        deadline = time.monotonic() + stormSeconds
        while time.monotonic() < deadline and run.process.poll() is None:
            run.type(b"12\r")
            answers += 1
            waitFor(againPrompt, answers)
            run.type(b"y\r")
            waitFor(gaugePrompt, answers + 1)
        for sender in senders:
            sender.join()
        self.assertGreater(answers, 0)
        self.assertEqual(written().count(gaugeAnswer), answers, "every answer taken as typed")
        self.assertEndsPutBack(program, rawMode)
        self.assertEqual(written().count(gaugeAnswer), answers + 1)

    def drawUnderStorm(self, numbers):
        """The whole dialogue on the terminal: the signals come while the
        program waits at a prompt, then while answers are typed."""
        program = ReadingRun(self)
        run = program.run
        program.waitForOutput(choicePrompt)
        time.sleep(0.05)
        rawMode = run.mode()
        run.type(b"1\r")
        program.waitForOutput(gaugePrompt)
        for sender in self.startStorm(run.process.pid, numbers):
            sender.join()
        self.assertIsNone(run.process.poll(), f"the program ended: {run.process.poll()}")
        senders = self.startStorm(run.process.pid, numbers)
        deadline = time.monotonic() + stormSeconds
        while time.monotonic() < deadline and run.process.poll() is None:
            run.type(b"12\ry\r")
            time.sleep(0.01)
        for sender in senders:
            sender.join()
        # What was typed last is taken before the end.
        time.sleep(0.2)
        self.assertEndsPutBack(program, rawMode)

    def test_discardedStops(self):
        # kill -TSTP in a loop, the program the leader of a session that no
        # shell controls: the system discards every stop.
        self.drawUnderStorm([signal.SIGTSTP])
        self.typeUnderStorm([signal.SIGTSTP])

    def test_everySignalThatDoesNotEndIt(self):
        numbers = [signal.SIGTSTP, signal.SIGCONT, signal.SIGWINCH, signal.SIGTTIN,
                   signal.SIGTTOU, signal.SIGCHLD, signal.SIGURG]
        self.drawUnderStorm(numbers)
        self.typeUnderStorm(numbers)


class OneEndTest(unittest.TestCase):
    def test_continueAndWindowChangeDuringTheNormalEnd(self):
        # The last answer typed while SIGCONT and SIGWINCH keep coming: once
        # the terminal has been put back for the end, nothing takes it over
        # again. The moment is short, so the end is tried many times, a few
        # programs at once.
        # The leak checker of the sanitizer build stops the program's threads
        # at its exit, which a storm of signals keeps from ever finishing.
        options = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        for batch in range(5):
            programs = [ReadingRun(self, env={"ASAN_OPTIONS": options}) for _ in range(5)]
            for program in programs:
                program.waitForOutput(choicePrompt)
                program.run.type(b"1\r12\rn\r")
            senders = []
            for program in programs:
                program.waitForOutput(b"Return to options menu? (Y or N) ")
                sender = multiprocessing.Process(
                    target=storm,
                    args=(program.run.process.pid, [signal.SIGCONT, signal.SIGWINCH], 10),
                )
                sender.start()
                senders.append(sender)
            time.sleep(0.02)
            for program in programs:
                program.run.type(b"n\r")
            for attempt, (program, sender) in enumerate(zip(programs, senders)):
                with self.subTest(attempt=batch * len(programs) + attempt):
                    run = program.run
                    self.assertEqual(run.process.wait(15), 0)
                    sender.join()
                    self.assertEqual(run.mode(), run.modeBefore, "the mode after the run")
                program.close()


# write(2) on x86-64 (also under qemu-user there) and on arm64.
writeCalls = (1, 64)


def syscallOf(pid):
    """The number of the system call the process waits in, or None."""
    try:
        with open(f"/proc/{pid}/syscall") as file:
            field = file.read().split()[0]
    except (OSError, IndexError):
        return None
    return int(field) if field.isdigit() else None


class StalledOutputTest(unittest.TestCase):
    def stall(self, run):
        """Makes the program redraw its screen, through window changes, until
        the terminal, which nobody reads, takes no more: the program then
        blocks writing to it."""
        run.waitForOutput(choicePrompt)
        pid = run.process.pid
        sizes = [(25, 80), (25, 81)]
        deadline = time.monotonic() + 20
        blocked = 0
        n = 0
        while time.monotonic() < deadline:
            height, width = sizes[n % 2]
            n += 1
            fcntl.ioctl(run.slave, termios.TIOCSWINSZ, struct.pack("HHHH", height, width, 0, 0))
            os.kill(pid, signal.SIGWINCH)
            time.sleep(0.002)
            # Blocked: the same write call, seen a few times in a row, with
            # the window changes going on.
            call = syscallOf(pid)
            state = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[0]
            blocked = blocked + 1 if state == "S" and call in writeCalls else 0
            if blocked >= 20:
                return
        self.fail("the program never blocked writing to the terminal")

    def test_endingSignalWhileTheTerminalTakesNoOutput(self):
        # SIGTERM and the like end the program within a moment however long
        # the terminal is not read; afterwards, once it is read, it shows the
        # mode put back.
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1):
            with self.subTest(signal=number):
                run = PtyRun()
                self.addCleanup(run.close)
                self.stall(run)
                os.kill(run.process.pid, number)
                try:
                    status = run.process.wait(3)
                except Exception:
                    self.fail("the program did not end while its terminal was not read")
                self.assertEqual(status, -number)
                self.assertEqual(run.mode(), run.modeBefore, "the terminal's mode after the run")


if __name__ == "__main__":
    unittest.main()
