# SPDX-License-Identifier: GPL-3.0-or-later
"""Standard streams that a careless program loses: a non-blocking standard
input whose answers come late, and a non-blocking standard output that
fills."""

import os
import subprocess
import threading
import time
import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.dialogue import (
    Dialogue,
    DialogueTestCase,
    choose,
    closing,
    gaugeRound,
    longGaugeSession,
)
from veskaron_testing.program import finish, startProgram, timeoutSeconds


# A session short enough to write at once: gauge 12, then no and no.
def gaugeSession():
    d = Dialogue()
    choose(d, b"1")
    gaugeRound(d, b"12")
    closing(d, b"n", b"n")
    return d


class NonBlockingStreamsTest(DialogueTestCase):
    def test_inputThatComesLate(self):
        # The read end is non-blocking for whoever reads it; the answers are
        # written half a second after the start.
        d = gaugeSession()
        readEnd, writeEnd = os.pipe()
        os.set_blocking(readEnd, False)
        with open(readEnd, "rb") as stdin:
            program = startProgram(stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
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
            program = startProgram(stdin=subprocess.PIPE, stdout=stdout, stderr=subprocess.PIPE)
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


if __name__ == "__main__":
    unittest.main()
