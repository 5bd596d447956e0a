# SPDX-License-Identifier: GPL-3.0-or-later
"""Standard output a pipe whose reader goes: the run ends by SIGPIPE, at the
first write after the reader has gone, however the run would have ended;
with SIGPIPE ignored by whoever started the program, it ends with a failure
status at the first refused write."""

import os
import signal
import subprocess
import tempfile
import unittest
from pathlib import Path

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.dialogue import (
    DialogueTestCase,
    banner,
    choicePrompt,
    longGaugeSession,
    menu,
)
from veskaron_testing.program import (
    OutputReader,
    brokenOutputShellStatus,
    brokenOutputStatus,
    finish,
    programCommand,
    programEnvironment,
    startProgram,
    timeoutSeconds,
)


class ClosedPipeTest(DialogueTestCase):
    def test_headTakesTheFirstBytes(self):
        # veskaron < answers | head -c 10, with far more output than a pipe holds.
        session = longGaugeSession(1500)
        self.assertGreater(len(session.output), 128 * 1024)
        with tempfile.TemporaryDirectory() as directory:
            answers, errors, head = (Path(directory) / f for f in ("answers", "errors", "head"))
            answers.write_bytes(session.keys)
            pipeline = (
                '"$@" < "$ANSWERS" 2> "$ERRORS" | head -c 10 > "$HEAD"; exit "${PIPESTATUS[0]}"'
            )
            done = subprocess.run(
                ["bash", "-c", pipeline, "pipeline", *programCommand()],
                env={**programEnvironment(), "ANSWERS": str(answers), "ERRORS": str(errors),
                     "HEAD": str(head)},
                timeout=timeoutSeconds,
            )
            self.assertEqual(done.returncode, brokenOutputShellStatus, "ended by the broken output")
            self.assertEqual(head.read_bytes(), session.output[:10])
            self.assertEqual(errors.read_bytes(), b"")

    def test_readerGoneBeforeTheAnswers(self):
        # Each way of ending, reached after the reader has closed the pipe:
        # the first write after it ends the run by SIGPIPE.
        endings = [
            ("normal end", b"1\r12\rn\rn\r"),
            ("end of input", b"1\r"),
            ("break", b"1\r\x03"),
            ("run-time error", b"3\r0\r0\r5\r"),
        ]
        for name, keys in endings:
            with self.subTest(name):
                with startProgram(
                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE
                ) as program:
                    try:
                        seen = OutputReader(program.stdout).readUntil(
                            lambda data: data.endswith(choicePrompt), timeoutSeconds
                        )
                        self.assertEqual(seen, banner + menu + choicePrompt)
                        program.stdout.close()
                        program.stdin.write(keys)
                        program.stdin.close()
                        status = program.wait(timeout=timeoutSeconds)
                        errors = program.stderr.read()
                    finally:
                        program.kill()
                self.assertEqual(status, brokenOutputStatus, "ended by the broken output")
                self.assertEqual(errors, b"")


class BrokenOutputTest(DialogueTestCase):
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
            program = startProgram(
                stdin=endless, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                restore_signals=False,
            )
        program.stdout.read(10)
        program.stdout.close()
        status, errors = finish(program)
        self.assertEqual(status, 1, "exit status (negative: ended by that signal)")
        self.assertEqual(errors, b"")


if __name__ == "__main__":
    unittest.main()
