# SPDX-License-Identifier: GPL-3.0-or-later
"""Standard streams that a careless program loses: a non-blocking standard
input whose answers come late, a non-blocking standard output that fills,
and a standard output without reader while the input never ends."""

import os
import signal
import subprocess
import threading
import time
import unittest

from test_pipesAndHostileInput import (
    Dialogue,
    StreamTestCase,
    choose,
    closing,
    gaugeRound,
    longGaugeSession,
    programCommand,
    programEnvironment,
)
from transcript import brokenOutputShellStatus, timeoutSeconds


# A session short enough to write at once: gauge 12, then no and no.
def gaugeSession():
    d = Dialogue()
    choose(d, b"1")
    gaugeRound(d, b"12")
    closing(d, b"n", b"n")
    return d


def run(stdin, stdout, **options):
    return subprocess.Popen(
        programCommand(),
        stdin=stdin,
        stdout=stdout,
        stderr=subprocess.PIPE,
        env=programEnvironment(),
        start_new_session=True,
        **options,
    )


def finish(program):
    try:
        status = program.wait(timeout=timeoutSeconds)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        raise AssertionError(f"the program did not end within {timeoutSeconds} s") from None
    return status, program.stderr.read()


class NonBlockingStreamsTest(StreamTestCase):
    def test_inputThatComesLate(self):
        # The read end is non-blocking for whoever reads it; the answers are
        # written half a second after the start.
        d = gaugeSession()
        readEnd, writeEnd = os.pipe()
        os.set_blocking(readEnd, False)
        with open(readEnd, "rb") as stdin:
            program = run(stdin, subprocess.PIPE)
        try:
            time.sleep(0.5)
            os.write(writeEnd, d.keys)
        except BrokenPipeError:
            pass  # the program has ended before its answers came
        finally:
            os.close(writeEnd)
        output = program.stdout.read()
        status, errors = finish(program)
        self.assertMatches(output, d.output)
        self.assertCleanRun(output, errors, status)

    def test_outputThatFills(self):
        # Far more than a pipe holds, to a non-blocking write end read late
        # and slowly: every byte arrives.
        d = longGaugeSession(1500)
        readEnd, writeEnd = os.pipe()
        os.set_blocking(writeEnd, False)
        with open(writeEnd, "wb") as stdout:
            program = run(subprocess.PIPE, stdout)
        received = []

        def reader():
            time.sleep(0.3)
            with open(readEnd, "rb", buffering=0) as pipe:
                while chunk := pipe.read(4096):
                    received.append(chunk)
                    time.sleep(0.001)

        thread = threading.Thread(target=reader)
        thread.start()
        program.stdin.write(d.keys)
        program.stdin.close()
        status, errors = finish(program)
        thread.join(timeoutSeconds)
        output = b"".join(received)
        self.assertEqual(len(output), len(d.output))
        self.assertMatches(output, d.output)
        self.assertCleanRun(output, errors, status)


class BrokenOutputTest(StreamTestCase):
    def test_endlessInputToAReaderThatGoes(self):
        # veskaron < /dev/zero | head -c 10: the run ends as `yes | head` does.
        pipeline = '"$@" < /dev/zero | head -c 10 > /dev/null; exit "${PIPESTATUS[0]}"'
        shell = subprocess.Popen(
            ["bash", "-c", pipeline, "pipeline", *programCommand()],
            env=programEnvironment(),
            stderr=subprocess.PIPE,
            start_new_session=True,
        )
        try:
            _, errors = shell.communicate(timeout=timeoutSeconds)
        except subprocess.TimeoutExpired:
            os.killpg(shell.pid, signal.SIGKILL)
            shell.wait()
            raise AssertionError("the program still runs after its reader has gone") from None
        self.assertEqual(shell.returncode, brokenOutputShellStatus, "ended by the broken output")
        self.assertEqual(errors, b"")

    def test_brokenPipeIgnoredByTheStarter(self):
        # SIGPIPE stays ignored, as the program found it: the run ends at the
        # first refused write with a failure status.
        with open("/dev/zero", "rb") as endless:
            program = run(endless, subprocess.PIPE, restore_signals=False)
        program.stdout.read(10)
        program.stdout.close()
        status, errors = finish(program)
        self.assertEqual(status, 1, "exit status (negative: ended by that signal)")
        self.assertEqual(errors, b"")


if __name__ == "__main__":
    unittest.main()
