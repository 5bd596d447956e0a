# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on a terminal that changes under it: stopped and continued
from outside, resized, hung up; on a terminal that cannot address the cursor;
with and without colours; the bytes a terminal may send, cut escape sequences
and invalid UTF-8 among them; and a whole session pasted at once."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from screens import (
    answer,
    bellCount,
    gauge12,
    gaugePromptRow,
    installBellCounter,
    padded,
    processState,
    width,
)
from tmuxharness import TerminalSession, wrapperRows
from veskaron_testing.program import binaryPath
from veskaron_testing.texts import (
    againPrompt,
    breakText,
    choicePrompt,
    diameterInchesPrompt,
    gaugePrompt,
    keyWait,
    lengthInchesPrompt,
    maskLocation,
    menuPrompt,
    redo,
    report,
    startRows,
    turnsPrompt,
)

# The program started by a launcher of its own in place of the binary: it may
# wait for a file "go" in its directory, become a job in the foreground as a
# shell with job control starts it, block the hangup signal, change the
# environment, and run the program as a child to record its pid and status.
launcherTemplate = """
import os, signal, subprocess, sys, time

def record(name, value):
    with open(name + ".part", "w") as file:
        file.write(str(value))
    os.rename(name + ".part", name)

if {waitForGo!r}:
    while not os.path.exists("go"):
        time.sleep(0.02)
if {jobControl!r}:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    tty = os.open("/dev/tty", os.O_RDWR)
    os.tcsetpgrp(tty, os.getpgrp())
    os.close(tty)
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
if {blockHangup!r}:
    signal.pthread_sigmask(signal.SIG_BLOCK, {{signal.SIGHUP}})
environment = dict(os.environ, **{environment!r})
if not {record!r}:
    os.execve({binary!r}, [{binary!r}], environment)
program = subprocess.Popen([{binary!r}], env=environment)
signal.signal(signal.SIGHUP, signal.SIG_IGN)
record("program.pid", program.pid)
record("program.status", program.wait())
"""


def cpuTicks(pid):
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
    return int(fields[11]) + int(fields[12])


def sttyOf(tty):
    done = subprocess.run(["stty", "-g", "-F", tty], capture_output=True, text=True)
    return done.stdout.strip()


class TerminalTest(unittest.TestCase):
    def setUp(self):
        self.launchers = Path(tempfile.mkdtemp(prefix="veskaron-launchers-"))
        self.addCleanup(shutil.rmtree, self.launchers, True)

    def startSession(self, env=None, **launch):
        """A terminal running the program, through a launcher when launch
        options are given."""
        launcher = None
        if launch:
            options = {"waitForGo": False, "jobControl": False, "blockHangup": False,
                       "environment": {}, "record": False, **launch}
            launcher = self.launchers / f"launcher{len(list(self.launchers.iterdir()))}"
            launcher.write_text(
                f"#!{sys.executable}\n" + launcherTemplate.format(binary=binaryPath(), **options)
            )
            launcher.chmod(0o755)
        terminal = TerminalSession(env=env, program=str(launcher) if launcher else None)
        self.addCleanup(terminal.close)
        terminal.start()
        return terminal

    def assertScreen(self, terminal, rows, cursor=None, timeout=3):
        """The screen shows rows (and the cursor stands at cursor); waits for it a while."""
        expected = padded(rows)
        terminal.waitFor(
            lambda: terminal.screen() == expected
            and (cursor is None or terminal.cursor() == cursor),
            timeout,
        )
        self.assertEqual(terminal.screen(), expected, "\n" + terminal.screenDump())
        if cursor is not None:
            self.assertEqual(terminal.cursor(), cursor, "cursor\n" + terminal.screenDump())

    def atGaugePrompt(self, terminal, typed=""):
        """From the choice prompt to the gauge prompt, with typed on its line."""
        terminal.waitForText(choicePrompt.rstrip())
        answer(terminal, "1", gaugePrompt)
        terminal.sendText(typed)
        rows = startRows + [choicePrompt + "1", "", gaugePrompt + typed]
        self.assertScreen(terminal, rows, (gaugePromptRow, len(gaugePrompt) + len(typed) + 1))
        return rows

    def endNormally(self, terminal):
        """Gauge 12 is on the gauge prompt's line: Enter, then no and no."""
        terminal.sendKeys("Enter")
        terminal.waitForText(againPrompt.rstrip())
        answer(terminal, "n", menuPrompt)
        answer(terminal, "n")
        self.assertEqual(terminal.waitForExit(), 0)
        self.assertScreen(terminal, [gauge12, "", againPrompt + "n", "", menuPrompt + "n"], (6, 1))
        self.assertTrue(terminal.terminalRestored(), "stty -g after the run")
        self.assertTrue(terminal.cursorVisible(), "cursor shown again")


class StopAndContinueTest(TerminalTest):
    def test_stopAndContinue(self):
        terminal = self.startSession(jobControl=True)
        rows = self.atGaugePrompt(terminal, "1")
        tty = terminal.paneFormat("#{pane_tty}")
        pid = terminal.programPid()
        rawMode = sttyOf(tty)
        before = (terminal.directory / "stty.before").read_text().strip()
        terminal.sendSignal(signal.SIGTSTP)
        self.assertTrue(terminal.waitFor(lambda: processState(pid) == "T"), "the program stops")
        self.assertEqual(sttyOf(tty), before, "terminal mode while stopped")
        self.assertTrue(terminal.cursorVisible(), "cursor shown while stopped")
        # Meanwhile another program writes on the terminal.
        with open(tty, "w") as other:
            other.write("\x1b[H\x1b[2Jshell at work\r\n")
        terminal.waitForText("shell at work")

        terminal.sendSignal(signal.SIGCONT)
        self.assertTrue(terminal.waitFor(lambda: processState(pid) not in ("T", None)))
        self.assertScreen(terminal, rows, (gaugePromptRow, len(gaugePrompt) + 2))
        self.assertEqual(sttyOf(tty), rawMode, "raw mode again")
        # Typing goes on on the same line, and the editing keys work.
        terminal.sendText("25")
        terminal.sendKeys("BSpace")
        self.assertScreen(
            terminal, rows[:-1] + [gaugePrompt + "12"], (gaugePromptRow, len(gaugePrompt) + 3)
        )
        self.endNormally(terminal)

    def test_stopSignalThatCannotStop(self):
        # Started straight from the terminal's first process, the program is
        # in a process group that no shell controls, and the system discards
        # the stop: the program goes on with its terminal as it was.
        terminal = self.startSession()
        rows = self.atGaugePrompt(terminal, "1")
        tty = terminal.paneFormat("#{pane_tty}")
        rawMode = sttyOf(tty)
        terminal.sendSignal(signal.SIGTSTP)
        self.assertFalse(terminal.waitFor(lambda: terminal.exitStatus() is not None, 0.5))
        self.assertScreen(terminal, rows, (gaugePromptRow, len(gaugePrompt) + 2))
        self.assertEqual(sttyOf(tty), rawMode, "raw mode")
        terminal.sendText("2")
        self.assertScreen(terminal, rows[:-1] + [gaugePrompt + "12"])
        self.endNormally(terminal)


class ResizeTest(TerminalTest):
    def paneRows(self, terminal, rowCount, rowWidth):
        rows = terminal.tmux("capture-pane", "-p", "-t", terminal.target).split("\n")
        return padded([row.rstrip(" ") for row in rows[:rowCount]], rowCount, rowWidth)

    def assertPane(self, terminal, rows, cursor):
        expected = padded([row.ljust(width) for row in rows], 30, 100)
        terminal.waitFor(lambda: self.paneRows(terminal, 30, 100) == expected)
        shown = self.paneRows(terminal, 30, 100)
        dump = "\n".join(f"{n:2} |{row}|" for n, row in enumerate(shown, 1))
        self.assertEqual(shown, expected, "\n" + dump)
        self.assertEqual(terminal.cursor(), cursor)

    def test_sizeReadAtStartKept(self):
        terminal = self.startSession()
        rows = self.atGaugePrompt(terminal, "1")
        terminal.tmux("resize-window", "-t", terminal.target, "-x", "100", "-y", "30")
        size = "#{pane_width}x#{pane_height}"
        self.assertTrue(terminal.waitFor(lambda: terminal.paneFormat(size) == "100x30"))
        # A line longer than the 80 columns still wraps at column 80.
        letters = "abcdefghijklmnopqrstuvwxyz" * 3
        terminal.sendText(letters[1:60])
        line = gaugePrompt + "1" + letters[1:60]
        self.assertPane(terminal, rows[:-1] + [line[:80], line[80:]], (gaugePromptRow + 1, 13))
        terminal.sendKeys("C-u")
        terminal.sendText("12")
        terminal.sendKeys("Enter")
        terminal.waitForText(againPrompt.rstrip())
        answer(terminal, "y", gaugePrompt)
        # Refusals fill the text area: it scrolls at row 24, above the 25th.
        for _ in range(8):
            answer(terminal, "x")
        rows = [gauge12, "", againPrompt + "y", ""]
        rows += [gaugePrompt + "x", "", redo] * 8 + [gaugePrompt]
        self.assertPane(terminal, rows[-24:], (24, len(gaugePrompt) + 1))
        answer(terminal, "12", againPrompt)
        answer(terminal, "n", menuPrompt)
        answer(terminal, "n")
        self.assertEqual(terminal.waitForExit(), 0)
        self.assertTrue(terminal.terminalRestored(), "stty -g after the run")


class HangupTest(TerminalTest):
    def test_terminalGoesAway(self):
        # The pane is closed: the terminal hangs up under the program, which
        # has the hangup signal or, with it blocked, a read that gives 0 or EIO.
        cases = [
            ("at a prompt", False, False),
            ("at a prompt, hangup signal blocked", False, True),
            ("in the closing key wait", True, False),
            ("in the closing key wait, hangup signal blocked", True, True),
        ]
        for name, inKeyWait, blockHangup in cases:
            with self.subTest(name):
                # LeakSanitizer's scan at exit (in the sanitizer build) can
                # stall for seconds on a hung-up terminal with the signal
                # blocked; what is checked here is the program's own end.
                terminal = self.startSession(
                    record=True,
                    blockHangup=blockHangup,
                    environment={"ASAN_OPTIONS": "detect_leaks=0"},
                )
                terminal.waitForText(choicePrompt.rstrip())
                pidFile = terminal.directory / "program.pid"
                self.assertTrue(terminal.waitFor(pidFile.exists))
                pid = int(pidFile.read_text())
                if inKeyWait:
                    terminal.sendText("12")
                    terminal.sendKeys("C-c")
                    terminal.waitForText(keyWait)
                terminal.tmux("kill-session", "-t", terminal.target)
                # Bounded with room for a loaded machine: tmux hangs the pty up
                # a moment after the session is killed.
                gone = terminal.waitFor(lambda: processState(pid) in (None, "Z"), 5)
                if not gone:
                    ticks = cpuTicks(pid)
                    time.sleep(0.5)
                    spinning = (cpuTicks(pid) or 0) - (ticks or 0) > 10
                    os.kill(pid, signal.SIGKILL)
                    self.fail(f"the program still runs ({'spinning' if spinning else 'waiting'})")
                statusFile = terminal.directory / "program.status"
                self.assertTrue(terminal.waitFor(statusFile.exists, 2))
                status = int(statusFile.read_text())
                allowed = [0] if blockHangup else [0, -signal.SIGHUP]
                self.assertIn(status, allowed, "exit status, or minus the signal that ended it")


class DumbTerminalTest(TerminalTest):
    def startDumb(self):
        """TERM=dumb, the pane's output recorded from the first byte on."""
        terminal = self.startSession(waitForGo=True, environment={"TERM": "dumb"})
        terminal.log = terminal.directory / "pane.log"
        terminal.tmux("pipe-pane", "-O", "-t", terminal.target, f"cat >> {terminal.log}")
        (terminal.directory / "go").touch()
        terminal.waitForText(choicePrompt.rstrip())
        return terminal

    def assertPlain(self, terminal, rows):
        shown = [maskLocation(row) for row in terminal.screen()]
        self.assertEqual(shown, padded(wrapperRows + rows), "\n" + terminal.screenDump())
        # The log follows the pane a little behind; the last row shows it has caught up.
        lastRow = rows[-1].split(" at address")[0].encode()
        terminal.waitFor(lambda: lastRow in terminal.log.read_bytes())
        written = terminal.log.read_bytes()
        self.assertIn(lastRow, written)
        self.assertNotIn(b"\x1b", written, "no escape sequence")
        self.assertNotIn(b"\a", written, "no bell")
        self.assertTrue(terminal.terminalRestored(), "stty -g after the run")

    def test_plainDialogue(self):
        terminal = self.startDumb()
        tty = terminal.paneFormat("#{pane_tty}")
        self.assertEqual(sttyOf(tty), (terminal.directory / "stty.before").read_text().strip(),
                         "the terminal keeps its own mode")
        answer(terminal, "1", gaugePrompt)
        # The terminal's own line editing: its erase key.
        terminal.sendText("13")
        terminal.sendKeys("BSpace")
        answer(terminal, "2", againPrompt)
        answer(terminal, "n", menuPrompt)
        answer(terminal, "n")
        self.assertEqual(terminal.waitForExit(), 0)
        self.assertPlain(
            terminal,
            startRows + [choicePrompt + "1", "", gaugePrompt + "12", gauge12, "",
                         againPrompt + "n", "", menuPrompt + "n"],
        )

    def test_endsWithoutKeyWait(self):
        # Each: the answers with the prompt that follows each, and the rows
        # below the choice prompt's row.
        cases = [
            (
                "run-time error",
                [("3", lengthInchesPrompt), ("0", diameterInchesPrompt), ("0", turnsPrompt),
                 ("5", None)],
                [choicePrompt + "3", "", lengthInchesPrompt + "0", "", diameterInchesPrompt + "0",
                 "", turnsPrompt + "5", "", report("Overflow")],
            ),
            (
                "the terminal's end-of-file key",
                [],
                [choicePrompt, report("Input past end of file")],
            ),
        ]
        for name, answers, rows in cases:
            with self.subTest(name):
                terminal = self.startDumb()
                for text, nextPrompt in answers:
                    answer(terminal, text, nextPrompt)
                if not answers:
                    terminal.sendKeys("C-d")
                self.assertEqual(terminal.waitForExit(), 0)
                self.assertPlain(terminal, startRows + rows)

    def test_interruptKeyIsTheBreak(self):
        # The terminal keeps its own mode here, so its interrupt key arrives
        # as SIGINT from the kernel: the break, "*Break*" and status 0.
        terminal = self.startDumb()
        terminal.sendText("12")
        terminal.sendKeys("C-c")
        self.assertEqual(terminal.waitForExit(), 0)
        terminal.waitForText(breakText)


class ColourTest(TerminalTest):
    def cellColours(self, terminal):
        """The (foreground, background) of every character shown, as the SGR
        parameters that capture-pane -e gives for it; None for the default."""
        captured = terminal.tmux("capture-pane", "-e", "-p", "-t", terminal.target)
        colours, foreground, background = set(), None, None
        for token in re.findall(r"\x1b\[([0-9;]*)m|([^\x1b\n])", captured):
            sgr, character = token
            if character:
                if character != " ":
                    colours.add((foreground, background))
                continue
            for parameter in (sgr or "0").split(";"):
                if parameter in ("", "0"):
                    foreground = background = None
                elif parameter == "39":
                    foreground = None
                elif parameter == "49":
                    background = None
                elif parameter.startswith(("3", "9")):
                    foreground = parameter
                elif parameter.startswith(("4", "10")):
                    background = parameter
        return colours

    def test_colours(self):
        cases = [
            ("light grey on black", {}, {("37", "40")}),
            ("NO_COLOR set", {"NO_COLOR": "1"}, {(None, None)}),
            ("NO_COLOR empty", {"NO_COLOR": ""}, {("37", "40")}),
        ]
        for name, env, colours in cases:
            with self.subTest(name):
                terminal = self.startSession(env=env)
                terminal.waitForText(choicePrompt.rstrip())
                terminal.sendText("12")
                terminal.waitForText(choicePrompt + "12")
                self.assertEqual(self.cellColours(terminal), colours)


# Bytes that reach the line editor from the terminal, sent after 12 and
# followed by 5 once the key decoder has given up waiting for more: (name,
# the bytes in hexadecimal, the line then, whether the bell rings; the
# terminal counts bells that come together as one).
terminalBytes = [
    ("Esc alone: the Esc key", "1b", "5", False),
    ("Esc [ cut: Alt with [", "1b 5b", "125", False),
    ("Esc O cut: Alt with the letter O", "1b 4f", "125", True),
    ("a sequence cut after its parameters", "1b 5b 31 3b", "125", False),
    ("a sequence without meaning", "1b 5b 39 39 7a", "125", False),
    ("UTF-8 cut after its first byte", "c3", "125", True),
    ("a byte that UTF-8 never uses", "ff", "125", True),
    ("a UTF-8 surrogate", "ed a0 80", "125", True),
    ("a character outside the character set", "e2 82 ac", "125", True),
    ("NUL", "00", "125", True),
    ("a character of the character set", "c3 a9", "12\u00e95", False),
]


class TerminalBytesTest(TerminalTest):
    def test_bytesFromTheTerminal(self):
        terminal = self.startSession()
        installBellCounter(terminal)
        promptRow = len(startRows) + 1
        pasted = terminal.directory / "pasted"
        for name, hexBytes, line, bell in terminalBytes:
            with self.subTest(name):
                terminal.sendKeys("C-u")
                self.assertScreen(terminal, startRows + [choicePrompt])
                before = bellCount(terminal)
                terminal.sendText("12")
                terminal.waitForText(choicePrompt + "12")
                # Pasted, so that the bytes come in one write as a terminal sends a key.
                pasted.write_bytes(bytes.fromhex(hexBytes))
                terminal.tmux("load-buffer", "-b", "bytes", str(pasted))
                terminal.tmux("paste-buffer", "-d", "-r", "-b", "bytes", "-t", terminal.target)
                time.sleep(0.2)  # past the time the key decoder waits for the rest
                terminal.sendText("5")
                self.assertScreen(
                    terminal, startRows + [choicePrompt + line],
                    (promptRow, len(choicePrompt) + len(line) + 1),
                )
                rung = lambda: bellCount(terminal) > before
                if bell:
                    self.assertTrue(terminal.waitFor(rung), "the bell rings")
                else:
                    self.assertFalse(rung(), "no bell")
        terminal.sendKeys("C-u")
        answer(terminal, "1", gaugePrompt)
        terminal.sendText("12")
        self.endNormally(terminal)


class PastedSessionTest(TerminalTest):
    def test_wholeSessionPastedAtOnce(self):
        answers = ["2.5", "abc", "", " " * 150 + "9", "1"]
        for gauge in range(1, 41):
            answers += [str(gauge), "y"]
        answers += ["x", "1E39", "12", "n", "Y", "2", "0.5", "1", "100", "20", "n", "Y"]
        answers += ["3", "2", "1", "20", "yes", "Y", "4", "50", "25", "20", "y,please", "n", "n"]
        terminal = self.startSession()
        terminal.waitForText(choicePrompt.rstrip())
        pasted = terminal.directory / "pasted"
        pasted.write_bytes("".join(answer + "\r" for answer in answers).encode())
        terminal.tmux("load-buffer", "-b", "session", str(pasted))
        terminal.tmux("paste-buffer", "-d", "-b", "session", "-t", terminal.target)
        self.assertEqual(terminal.waitForExit(), 0)
        rows = [
            "For 20 turns with diameter =  25 millimeters and length =  50 millimeters",
            "Inductance =  4 microhenries",
            "",
            againPrompt + "y,please",
            "",
            redo,
            againPrompt + "n",
            "",
            menuPrompt + "n",
        ]
        self.assertScreen(terminal, rows, (len(rows) + 1, 1))
        self.assertTrue(terminal.terminalRestored(), "stty -g after the run")


if __name__ == "__main__":
    unittest.main()
