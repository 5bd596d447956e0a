# SPDX-License-Identifier: GPL-3.0-or-later
"""The program under test and the ways of running it with its standard
streams redirected: at once with all its input, started with streams of the
caller's choice, or with standard input a regular file."""

import os
import select
import shlex
import signal
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

sourceDirectory = Path(__file__).resolve().parents[3]
# VESKARON_WRAPPER runs the program under a checker, e.g. valgrind, which is slow.
timeoutSeconds = 120 if os.environ.get("VESKARON_WRAPPER") else 20

# Windows has no SIGPIPE: there a write to a pipe without reader ends the
# run with exit status 1.
onWindows = os.environ.get("VESKARON_TARGET_SYSTEM") == "Windows"
brokenOutputStatus = 1 if onWindows else -signal.SIGPIPE
brokenOutputShellStatus = 1 if onWindows else 128 + signal.SIGPIPE


def binaryPath():
    """VESKARON_BINARY, or else the program of the default build."""
    path = os.environ.get("VESKARON_BINARY") or str(sourceDirectory / "build" / "veskaron")
    if not os.path.isfile(path):
        raise RuntimeError(f"no program at {path}: set VESKARON_BINARY to the program to test")
    return os.path.abspath(path)


def programCommand():
    """The program, under VESKARON_WRAPPER when one is given."""
    return shlex.split(os.environ.get("VESKARON_WRAPPER", "")) + [binaryPath()]


def programEnvironment(leftOut=()):
    """The caller's environment for the program without NO87, which would
    choose the arithmetic of the run, and without the names in leftOut: each
    run uses the arithmetic the program was built with."""
    return {k: v for k, v in os.environ.items() if k != "NO87" and k not in leftOut}


@dataclass
class Run:
    stdout: bytes
    stderr: bytes
    status: int  # the exit status, or minus the signal number that ended it


def runProgram(stdin, env=None):
    """Runs the program with stdin and stdout as pipes and without a
    controlling terminal, so that no screen of it can reach the terminal."""
    environment = programEnvironment()
    environment.update(env or {})
    try:
        completed = subprocess.run(
            programCommand(),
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


def startProgram(**streams):
    """Starts the program in a session of its own with the given streams."""
    return subprocess.Popen(
        programCommand(), env=programEnvironment(), start_new_session=True, **streams
    )


def finish(program):
    """Waits for a started program; returns its status and standard error."""
    try:
        status = program.wait(timeout=timeoutSeconds)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        raise AssertionError(f"the program did not end within {timeoutSeconds} s") from None
    return status, program.stderr.read()


def runWithInputFile(keys, directory, outputToFile=False):
    """Runs the program with standard input a regular file, and standard
    output a pipe or a regular file; returns (output, errors, status)."""
    inputPath = Path(directory) / "input"
    inputPath.write_bytes(keys)
    outputPath = Path(directory) / "output"
    with open(inputPath, "rb") as stdin, open(outputPath, "wb") as outputFile:
        done = subprocess.run(
            programCommand(),
            stdin=stdin,
            stdout=outputFile if outputToFile else subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=programEnvironment(),
            timeout=timeoutSeconds,
            start_new_session=True,
        )
    output = outputPath.read_bytes() if outputToFile else done.stdout
    return output, done.stderr, done.returncode


class OutputReader:
    """Reads a pipe with a deadline, so that a program that does not flush
    shows as a failure and not as a hang."""

    def __init__(self, pipe):
        self.fd = pipe.fileno()
        self.data = b""
        self.ended = False

    def readUntil(self, enough, timeout):
        deadline = time.monotonic() + timeout
        while not enough(self.data) and not self.ended:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                break
            ready, _, _ = select.select([self.fd], [], [], remaining)
            if ready:
                chunk = os.read(self.fd, 65536)
                self.ended = chunk == b""
                self.data += chunk
        return self.data
