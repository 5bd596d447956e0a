# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the program with redirected standard input and output and compares
what it wrote, byte for byte, with a hand-made transcript.

The files under golden/ hold raw bytes: NAME.in what is fed to standard
input, NAME.out what standard output must receive, with every error location
written as ????:????. Several inputs may share one transcript.
"""

import difflib
import os
import re
import shlex
import signal
import subprocess
import unittest
from dataclasses import dataclass
from pathlib import Path

goldenDirectory = Path(__file__).resolve().parent / "golden"
timeoutSeconds = 120 if os.environ.get("VESKARON_WRAPPER") else 20

# Windows has no SIGPIPE: there a write to a pipe without reader ends the
# run with exit status 1.
onWindows = os.environ.get("VESKARON_TARGET_SYSTEM") == "Windows"
brokenOutputStatus = 1 if onWindows else -signal.SIGPIPE
brokenOutputShellStatus = 1 if onWindows else 128 + signal.SIGPIPE

locationPrefix = b" at address "
locationPattern = re.compile(rb" at address [0-9A-F]{4}:[0-9A-F]{4}")
maskedLocation = b" at address ????:????"


def binaryPath():
    path = os.environ.get("VESKARON_BINARY")
    if not path:
        raise RuntimeError("VESKARON_BINARY must name the program to test")
    return path


@dataclass
class Run:
    stdout: bytes
    stderr: bytes
    status: int  # the exit status, or minus the signal number that ended it


def runProgram(stdin, env=None):
    """Runs the program with stdin and stdout as pipes and without a
    controlling terminal, so that no screen of it can reach the terminal."""
    environment = {k: v for k, v in os.environ.items() if k != "NO87"}
    environment.update(env or {})
    # VESKARON_WRAPPER runs the program under a checker, e.g. valgrind.
    command = shlex.split(os.environ.get("VESKARON_WRAPPER", "")) + [binaryPath()]
    try:
        completed = subprocess.run(
            command,
            input=stdin,
            capture_output=True,
            env=environment,
            timeout=timeoutSeconds,
            start_new_session=True,
        )
    except subprocess.TimeoutExpired as expired:
        raise AssertionError(
            f"the program did not end within {timeoutSeconds} s; "
            f"output so far: {expired.stdout!r}"
        ) from None
    return Run(completed.stdout, completed.stderr, completed.returncode)


def maskLocation(data):
    """Replaces every error location by ????:???? after checking its form:
    four upper-case hexadecimal digits, a colon, four more."""
    found = data.count(locationPrefix)
    masked, replaced = locationPattern.subn(maskedLocation, data)
    if replaced != found:
        raise AssertionError(f"an error location of the wrong form in {data!r}")
    return masked


def readInput(name):
    """The bytes fed to standard input for the case NAME."""
    return (goldenDirectory / f"{name}.in").read_bytes()


def readTranscript(name):
    """The expected standard output NAME, locations masked."""
    return (goldenDirectory / f"{name}.out").read_bytes()


def describeDifference(expected, actual):
    """A line-by-line diff with each line shown as a bytes literal, so that
    line ends and blanks are visible."""
    expectedLines = [repr(line) for line in expected.splitlines(keepends=True)]
    actualLines = [repr(line) for line in actual.splitlines(keepends=True)]
    return "\n".join(
        difflib.unified_diff(
            expectedLines, actualLines, "expected", "actual", lineterm=""
        )
    )


class TranscriptTestCase(unittest.TestCase):
    def assertTranscript(self, actual, expected):
        """Compares the output, its locations masked, with the transcript."""
        masked = maskLocation(actual)
        if masked != expected:
            self.fail("the output differs:\n" + describeDifference(expected, masked))
