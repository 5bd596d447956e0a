# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the program on a real terminal: one pane of 80 by 25 cells in a tmux
server of its own, driven by keys and read back through capture-pane.

The pane runs this file as a wrapper (``--wrap``): it writes a few rows of its
own, records ``stty -g``, runs the program, records how the program ended and
``stty -g`` again, and then waits so that the pane stays for inspection. Or it
runs an interactive shell, which starts the program as a job of its own.
"""

import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid
from pathlib import Path

# The helpers every level shares; CTest puts them on the path, this line
# does so for a run by hand from this folder and for the pane's wrapper.
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))

from veskaron_testing.program import binaryPath, programEnvironment  # noqa: E402

pollInterval = 0.02
defaultTimeout = 10.0
wrapperRows = ["harness: row written before the program starts"] * 3


def writeAtomically(path, text):
    """Writes a file so that a reader polling for it never sees it half done."""
    partial = path.with_name(path.name + ".part")
    partial.write_text(text)
    partial.rename(path)


class TerminalSession:
    """One program run on its own terminal. Use as a context manager or call
    start() and close(). `program` stands in for the program under test."""

    def __init__(self, width=80, height=25, env=None, shell=False, program=None):
        self.width = width
        self.height = height
        self.extraEnv = dict(env or {})
        self.shell = shell
        self.program = program
        self.socket = f"veskaron-{os.getpid()}-{uuid.uuid4().hex[:12]}"
        self.directory = None
        self.socketPath = None
        self.target = "veskaron"

    # --- life of the server ---------------------------------------------

    def start(self):
        if shutil.which("tmux") is None:
            raise RuntimeError("tmux is not installed")
        self.directory = Path(tempfile.mkdtemp(prefix="veskaron-terminal-"))
        wrapper = shlex.join(
            [sys.executable, os.path.abspath(__file__), "--wrap", str(self.directory),
             self.programPath()]
        )
        paneEnv = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", **self.extraEnv}
        if self.shell:
            wrapper = self.startShell(paneEnv)
        envArgs = [arg for k, v in paneEnv.items() for arg in ("-e", f"{k}={v}")]
        # The options are set before the session exists, so the program sees
        # the final size of the pane from its first instruction.
        self.tmux(
            "start-server", ";",
            "set-option", "-g", "status", "off", ";",
            "set-option", "-g", "default-terminal", "tmux-256color", ";",
            "new-session", "-d", "-s", self.target, "-x", str(self.width),
            "-y", str(self.height), "-c", str(self.directory), *envArgs, wrapper,
        )
        self.socketPath = Path(self.paneFormat("#{socket_path}"))
        return self

    def startShell(self, paneEnv):
        """An interactive shell with job control in the pane, in place of the
        wrapper; typing ./run there starts the program as its job."""
        run = self.directory / "run"
        run.write_text(
            "#!/bin/sh\n"
            "stty -g > stty.before\n"
            "echo $$ > pid.part && mv pid.part pid\n"
            f"exec {shlex.quote(self.programPath())}\n"
        )
        run.chmod(0o755)
        settings = self.directory / "bashrc"
        settings.write_text("PS1='$ '\nHISTFILE=/dev/null\n")
        paneEnv.update(INPUTRC="/dev/null")
        return shlex.join(["bash", "--rcfile", str(settings), "--noprofile", "-i"])

    def programPath(self):
        return self.program or binaryPath()

    def close(self):
        subprocess.run(self.tmuxCommand("kill-server"), capture_output=True)
        # The server leaves its socket behind.
        if self.socketPath is not None:
            self.socketPath.unlink(missing_ok=True)
            self.socketPath = None
        if self.directory is not None:
            shutil.rmtree(self.directory, ignore_errors=True)
            self.directory = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exception):
        self.close()

    def tmuxCommand(self, *args):
        return ["tmux", "-L", self.socket, "-f", "/dev/null", *args]

    def tmux(self, *args):
        environment = programEnvironment(leftOut=("TMUX",))
        environment.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
        done = subprocess.run(
            self.tmuxCommand(*args), capture_output=True, text=True, env=environment
        )
        if done.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout

    # --- keys -------------------------------------------------------------

    def sendText(self, text):
        """Types the characters of text, each as its own key."""
        self.tmux("send-keys", "-t", self.target, "-l", text)

    def sendKeys(self, *names):
        """Presses named keys: Enter, Escape, BSpace, Left, C-c, F1 and so on."""
        self.tmux("send-keys", "-t", self.target, *names)

    # --- what the terminal shows -------------------------------------------

    def screen(self):
        """The pane's rows, top to bottom, each padded with blanks to the width."""
        rows = self.tmux("capture-pane", "-p", "-t", self.target).split("\n")
        rows = [row.rstrip(" ").ljust(self.width) for row in rows[: self.height]]
        return rows + [" " * self.width] * (self.height - len(rows))

    def screenDump(self):
        """The screen with row numbers, for failure messages."""
        return "\n".join(f"{n:2} |{row}|" for n, row in enumerate(self.screen(), 1))

    def paneFormat(self, format):
        return self.tmux("display-message", "-p", "-t", self.target, format).strip()

    def cursor(self):
        """The cursor as (row, column), both counted from 1."""
        y, x = self.paneFormat("#{cursor_y} #{cursor_x}").split()
        return int(y) + 1, int(x) + 1

    def cursorVisible(self):
        return self.paneFormat("#{cursor_flag}") == "1"

    def alternateScreen(self):
        return self.paneFormat("#{alternate_on}") == "1"

    def waitFor(self, condition, timeout=defaultTimeout):
        """Polls condition until it holds; tells whether it did in time."""
        deadline = time.monotonic() + timeout
        while True:
            if condition():
                return True
            if time.monotonic() >= deadline:
                return False
            time.sleep(pollInterval)

    def waitForText(self, text, timeout=defaultTimeout):
        """Waits until text shows anywhere on the screen; returns the screen."""
        shown = []

        def appeared():
            shown[:] = self.screen()
            return any(text in row for row in shown)

        if not self.waitFor(appeared, timeout):
            raise AssertionError(
                f"{text!r} did not appear within {timeout} s:\n{self.screenDump()}"
            )
        return shown

    # --- the program --------------------------------------------------------

    def programPid(self, timeout=defaultTimeout):
        pidFile = self.directory / "pid"
        if not self.waitFor(pidFile.exists, timeout):
            raise AssertionError("the program was not started")
        return int(pidFile.read_text())

    def sendSignal(self, number):
        os.kill(self.programPid(), number)

    def exitStatus(self):
        """None while the program runs; then its exit status, or minus the
        number of the signal that ended it."""
        statusFile = self.directory / "status"
        return int(statusFile.read_text()) if statusFile.exists() else None

    def waitForExit(self, timeout=defaultTimeout):
        if not self.waitFor(lambda: self.exitStatus() is not None, timeout):
            raise AssertionError(
                f"the program did not end within {timeout} s:\n{self.screenDump()}"
            )
        return self.exitStatus()

    def sttySettings(self):
        """The terminal settings (stty -g) before and after the program."""
        return (
            (self.directory / "stty.before").read_text(),
            (self.directory / "stty.after").read_text(),
        )

    def terminalRestored(self):
        before, after = self.sttySettings()
        return before == after


def stty():
    return subprocess.run(["stty", "-g"], capture_output=True, text=True).stdout.strip()


def wrap(directory, binary):
    """The pane's command: runs the program between two stty records."""
    directory = Path(directory)
    # A handler of our own, not SIG_IGN, so that the program still starts with
    # the default actions while the wrapper outlives a signal sent to the group.
    for number in (signal.SIGINT, signal.SIGQUIT):
        signal.signal(number, lambda *_: None)
    sys.stdout.write("\r\n".join(wrapperRows) + "\r\n")
    sys.stdout.flush()
    writeAtomically(directory / "stty.before", stty())
    program = subprocess.Popen([binary])
    writeAtomically(directory / "pid", str(program.pid))
    status = program.wait()
    writeAtomically(directory / "stty.after", stty())
    writeAtomically(directory / "status", str(status))
    while True:
        signal.pause()


if __name__ == "__main__" and len(sys.argv) == 4 and sys.argv[1] == "--wrap":
    wrap(sys.argv[2], sys.argv[3])
