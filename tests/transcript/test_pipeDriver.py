# SPDX-License-Identifier: GPL-3.0-or-later
"""A program on the other side of the pipes that sends each line only once
the prompt for it has come through: the program must have flushed all it
wrote before it reads, whatever the line ends, up to each way of ending."""

import subprocess
import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.dialogue import (
    Dialogue,
    DialogueTestCase,
    askedAgain,
    breakText,
    choose,
    closing,
    crlf,
    describeDifference,
    endOfInput,
    gaugePrompt,
    gaugeRound,
    millimetresRound,
    zeroByZeroRound,
)
from veskaron_testing.program import OutputReader, startProgram, timeoutSeconds


def driverSessions():
    """(name, dialogue, whether the driver closes standard input at the end)."""
    sessions = []
    # Every line end in turn: CR, LF alone, CR LF (its LF is read with the next line).
    d = Dialogue(lineEnds=(b"\r", b"\n", b"\r\n"))
    askedAgain(d, b"2.5")
    choose(d, b"1")
    gaugeRound(d, b"12", refusals=[(b"abc", None), (b"1E39", b"Overflow")])
    closing(d, b"y")
    gaugeRound(d, b"20")
    closing(d, b"n", b"Y")
    choose(d, b"4")
    millimetresRound(d)
    closing(d, b"n", b"n", refusals=[(b"y,please", None)])
    sessions.append(("normal end", d, False))

    d = Dialogue()
    zeroByZeroRound(d)
    sessions.append(("run-time error", d, False))

    d = Dialogue()
    choose(d, b"1")
    gaugeRound(d, b"40")
    closing(d, b"y")
    d.show(crlf, gaugePrompt)
    d.checkpoints.append((len(d.keys), d.output))
    d.show(endOfInput)
    sessions.append(("end of input", d, True))

    d = Dialogue()
    choose(d, b"1")
    d.show(crlf)
    d.press(gaugePrompt, b"12\x03", breakText)
    sessions.append(("break", d, False))
    return sessions


class PipeDriverTest(DialogueTestCase):
    def test_eachPromptSeenBeforeItsAnswer(self):
        # The driver sends a line only once the prompt for it has come through
        # the pipe: the program must have flushed everything before it reads.
        for name, d, closeAtEnd in driverSessions():
            with self.subTest(name):
                with startProgram(
                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
                ) as program:
                    try:
                        reader = OutputReader(program.stdout)
                        starts = [start for start, _ in d.checkpoints] + [len(d.keys)]
                        for i, (start, due) in enumerate(d.checkpoints):
                            seen = reader.readUntil(
                                lambda data: len(data) >= len(due), timeoutSeconds
                            )
                            if seen != due:
                                difference = describeDifference(due, seen)
                                self.fail(f"before line {i + 1} is read:\n{difference}")
                            program.stdin.write(d.keys[start : starts[i + 1]])
                            program.stdin.flush()
                        if closeAtEnd:
                            program.stdin.close()
                        reader.readUntil(lambda data: False, timeoutSeconds)
                        self.assertTrue(reader.ended, "the program ends")
                        status = program.wait(timeout=timeoutSeconds)
                        errors = program.stderr.read()
                    finally:
                        program.kill()
                        program.wait()
                self.assertMatches(reader.data, d.output)
                self.assertCleanRun(reader.data, errors, status)


if __name__ == "__main__":
    unittest.main()
