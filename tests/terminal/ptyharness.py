# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the program on a pseudo-terminal of its own, for the cases that need
the raw bytes it writes or a terminal that tmux cannot give: a standard
stream closed or a file, limits, signals of every kind. The program is the
leader of a new session whose controlling terminal is the pseudo-terminal;
the test keeps the terminal's slave end open to read its mode."""

import fcntl
import os
import resource
import select
import signal
import struct
import subprocess
import sys
import termios
import time
from pathlib import Path

# The helpers every level shares; CTest puts them on the path, this line
# does so for a run by hand from this folder.
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))

from veskaron_testing.program import binaryPath, programEnvironment  # noqa: E402

defaultTimeout = 10.0


class PtyRun:
    """One run of the program; `stdin` and `stdout` are "pty", a file
    object, or "closed". `limits` are (resource, value) pairs and `ignored`
    signals set to be ignored in the program before it starts; `typedAhead`
    is typed on the terminal before it starts; without `controlling` the
    pseudo-terminal is not the session's controlling terminal."""

    def __init__(self, stdin="pty", stdout="pty", env=None, limits=(), ignored=(),
                 typedAhead=b"", controlling=True, width=80, height=25):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", height, width, 0, 0))
        self.modeBefore = termios.tcgetattr(self.slave)
        if typedAhead:
            os.write(self.master, typedAhead)
        self.output = b""
        environment = programEnvironment(leftOut=("TMUX",))
        environment.update(TERM="xterm", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        environment.update(env or {})
        closed = [fd for fd, stream in ((0, stdin), (1, stdout)) if stream == "closed"]
        slave = self.slave

        def prepare():
            # The new session takes the pseudo-terminal as its controlling terminal.
            if controlling:
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            for limit, value in limits:
                resource.setrlimit(limit, (value, value))
            for number in ignored:
                signal.signal(number, signal.SIG_IGN)
            for fd in closed:
                os.close(fd)

        def stream(given):
            return self.slave if given in ("pty", "closed") else given

        self.process = subprocess.Popen(
            [binaryPath()],
            stdin=stream(stdin),
            stdout=stream(stdout),
            stderr=subprocess.DEVNULL,
            env=environment,
            start_new_session=True,
            preexec_fn=prepare,
            pass_fds=(self.slave,),
        )

    def read(self, timeout=0.0):
        """Takes what the program has written, waiting up to timeout for it."""
        if self.master is None:
            time.sleep(timeout)
            return self.output
        ready, _, _ = select.select([self.master], [], [], timeout)
        if ready:
            try:
                self.output += os.read(self.master, 65536)
            except OSError:  # EIO: every slave end is closed
                pass
        return self.output

    def waitForOutput(self, text, timeout=defaultTimeout):
        deadline = time.monotonic() + timeout
        while text not in self.output:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f"{text!r} not written in {timeout} s: {self.output[-300:]!r}")
            self.read(min(remaining, 0.1))
        return self.output

    def type(self, data):
        os.write(self.master, data)

    def mode(self):
        return termios.tcgetattr(self.slave)

    def waitForExit(self, timeout=defaultTimeout):
        """The exit status, or minus the signal that ended the program; None
        if it still runs after timeout. Reads what it writes meanwhile."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None and time.monotonic() < deadline:
            self.read(0.02)
        self.read()
        return self.process.poll()

    def hangUp(self):
        """Closes the terminal's master end: the terminal is gone."""
        os.close(self.master)
        self.master = None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
