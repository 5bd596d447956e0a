# SPDX-License-Identifier: GPL-3.0-or-later
"""The native program's screens for the browser comparison: runs sessions in
tmux (tests/terminal/tmuxharness.py) and prints, as JSON, the rows, cursor
and cursor visibility after each session's keys.

Input on standard input, JSON: a list of sessions, each a list of steps
({"text": "12"} types characters, {"key": "Enter"} presses a key by the
neutral name of sessions.mjs, {"byte": 20} sends one control byte,
{"waitFor": "text"} waits until the text shows).
"""

import json
import sys
import time
from pathlib import Path

# The terminal tests' tmux harness, which puts the shared helpers on the path.
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "terminal"))

from tmuxharness import TerminalSession  # noqa: E402
from veskaron_testing.program import binaryPath  # noqa: E402
from veskaron_testing.texts import choicePrompt  # noqa: E402

tmuxKeys = {
    "Enter": "Enter",
    "Backspace": "BSpace",
    "Delete": "DC",
    "Insert": "IC",
    "Home": "Home",
    "End": "End",
    "Left": "Left",
    "Right": "Right",
    "Tab": "Tab",
    "Escape": "Escape",
}
settleSeconds = 0.25


def settled(terminal):
    """The screen once it stopped changing."""
    last = None
    stableSince = time.monotonic()
    while True:
        now = (terminal.screen(), terminal.cursor(), terminal.cursorVisible())
        if now != last:
            last = now
            stableSince = time.monotonic()
        elif time.monotonic() - stableSince >= settleSeconds:
            return now
        time.sleep(0.02)


def runSession(steps):
    with TerminalSession() as terminal:
        terminal.waitForText(choicePrompt.rstrip())
        for step in steps:
            if "text" in step:
                terminal.sendText(step["text"])
            elif "waitFor" in step:
                terminal.waitForText(step["waitFor"])
            elif "key" in step:
                terminal.sendKeys(tmuxKeys[step["key"]])
            else:
                terminal.sendKeys("-H", format(step["byte"], "02x"))
            if step.get("key") == "Escape":
                time.sleep(0.1)  # a lone Esc is told apart by a pause
        rows, cursor, visible = settled(terminal)
        return {"rows": rows, "cursor": list(cursor), "cursorVisible": visible}


def main():
    try:
        binaryPath()
    except RuntimeError as error:
        raise SystemExit(str(error)) from None
    sessions = json.load(sys.stdin)
    json.dump([runSession(steps) for steps in sessions], sys.stdout)


if __name__ == "__main__":
    main()
