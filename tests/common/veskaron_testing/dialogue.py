# SPDX-License-Identifier: GPL-3.0-or-later
"""A redirected dialogue built step by step: the keys fed to standard input
and the bytes standard output must receive for them, with the prompt each
line of keys answers. The steps of the four options build sessions of any
length; an expected output may hold wildcards."""

import difflib
import re
import unittest

from veskaron_testing import texts
from veskaron_testing.texts import maskLocation

crlf = b"\r\n"

# The texts as the program writes them to a stream.
choicePrompt = texts.choicePrompt.encode()
gaugePrompt = texts.gaugePrompt.encode()
againPrompt = texts.againPrompt.encode()
menuPrompt = texts.menuPrompt.encode()
pitchPrompt = texts.pitchPrompt.encode()
inductancePrompt = texts.inductancePrompt.encode()
lengthInchesPrompt = texts.lengthInchesPrompt.encode()
diameterInchesPrompt = texts.diameterInchesPrompt.encode()
lengthMillimetresPrompt = texts.lengthMillimetresPrompt.encode()
diameterMillimetresPrompt = texts.diameterMillimetresPrompt.encode()
turnsPrompt = texts.turnsPrompt.encode()
redo = texts.redo.encode()
breakText = texts.breakText.encode()


def lineBytes(rows):
    """Rows as written to a stream, each ended by CR LF."""
    return b"".join(row.encode() + crlf for row in rows)


banner = texts.banner.encode() + crlf
menu = lineBytes(texts.menuRows)
gaugeLines = {gauge.encode(): line.encode() for gauge, line in texts.gaugeLines.items()}
explanation = [row.encode() for row in texts.explanation]
coilReports = [row.encode() for row in texts.coilReports]
normalEnd = menuPrompt + b"n" + crlf


def report(message):
    """A run-time error's report, on a row of its own, its location masked."""
    return crlf + texts.report(message.decode()).encode() + crlf


endOfInput = report(b"Input past end of file")

# In an expected output, NUL (which never reaches the output: it is a bell
# key) starts a wildcard: NUL N any printed number, NUL B any run of bells.
anyNumber = b"\x00N"
anyBells = b"\x00B"
wildcards = {ord("N"): rb"[ -][0-9.E+-]+ ", ord("B"): rb"\a*"}


def expectedPattern(expected):
    pieces = expected.split(b"\x00")
    pattern = re.escape(pieces[0])
    for piece in pieces[1:]:
        pattern += wildcards[piece[0]] + re.escape(piece[1:])
    return re.compile(pattern, re.DOTALL)


def signedNumber(text):
    """A number as printed: its sign character, its digits, one blank."""
    return (text if text.startswith(b"-") else b" " + text) + b" "


class Dialogue:
    """The keys of a session and the output they must give, built step by step.
    `checkpoints` holds, for every line, where its keys begin and the output
    that must have been written before the program reads them."""

    def __init__(self, lineEnds=(b"\r",)):
        self.keys = b""
        self.output = banner + menu
        self.lineEnds = lineEnds
        self.checkpoints = []

    def show(self, *pieces):
        for piece in pieces:
            self.output += piece

    def lines(self, *lines):
        for line in lines:
            self.output += line + crlf

    def press(self, prompt, keys, shown):
        """Keys typed at a prompt, and what the program writes after the prompt."""
        self.output += prompt
        self.checkpoints.append((len(self.keys), self.output))
        self.keys += keys
        self.output += shown

    def answer(self, prompt, line):
        lineEnd = self.lineEnds[len(self.checkpoints) % len(self.lineEnds)]
        self.press(prompt, line + lineEnd, line + crlf)

    def ask(self, prompt, line, refusals=()):
        """A prompt answered by line, after lines refused as (text, message)."""
        for text, message in refusals:
            self.answer(prompt, text)
            self.show(crlf, message + crlf if message else b"", redo + crlf)
        self.answer(prompt, line)


# --- the steps of a session ---------------------------------------------------


def choose(d, option):
    d.ask(choicePrompt, option)
    if option == b"2":
        d.lines(*explanation)


def askedAgain(d, choice):
    """A choice that is no option: an empty line and the choice prompt again."""
    d.ask(choicePrompt, choice)
    d.show(crlf)


def closing(d, again, toMenu=None, refusals=()):
    d.ask(againPrompt, again, refusals)
    if toMenu is not None:
        d.show(crlf)
        d.ask(menuPrompt, toMenu)
        if toMenu.strip() in (b"y", b"Y"):
            d.show(menu)


def gaugeRound(d, gauge, refusals=()):
    d.show(crlf)
    d.ask(gaugePrompt, gauge, refusals)
    d.lines(gaugeLines[gauge], b"")


def coilRound(d, pitchRefusals=()):
    """Pitch 1 (after pitches below 1 asked again), 100 microhenries, gauge 20."""
    for pitch in pitchRefusals:
        d.show(crlf)
        d.ask(pitchPrompt, pitch)
    d.show(crlf)
    d.ask(pitchPrompt, b"1")
    d.show(crlf)
    d.ask(inductancePrompt, b"100")
    gaugeRound(d, b"20")
    d.lines(*coilReports)


def inchesRound(d, turnsRefusals=()):
    """Length 2, diameter 1 and 20 turns: 4.1 microhenries."""
    d.show(crlf)
    d.ask(lengthInchesPrompt, b"2")
    d.show(crlf)
    d.ask(diameterInchesPrompt, b"1")
    d.show(crlf)
    d.ask(turnsPrompt, b"20", turnsRefusals)
    d.lines(
        b"For 20 turns with diameter =  1 inches and length =  2 inches",
        b"Inductance =  4.1 microhenries",
        b"",
    )


def millimetresRound(d):
    """Length 50, diameter 25 and 20 turns: 4 microhenries."""
    d.show(crlf)
    d.ask(lengthMillimetresPrompt, b"50")
    d.show(crlf)
    d.ask(diameterMillimetresPrompt, b"25")
    d.show(crlf)
    d.ask(turnsPrompt, b"20")
    d.lines(
        b"For 20 turns with diameter =  25 millimeters and length =  50 millimeters",
        b"Inductance =  4 microhenries",
        b"",
    )


def zeroByZeroRound(d):
    """Option 3 with length 0 and diameter 0: 0 / 0 ends the run with Overflow."""
    choose(d, b"3")
    d.show(crlf)
    d.ask(lengthInchesPrompt, b"0")
    d.show(crlf)
    d.ask(diameterInchesPrompt, b"0")
    d.show(crlf)
    d.ask(turnsPrompt, b"5")
    d.show(report(b"Overflow"))


def toTurnsPrompt(d):
    """Length 1 and diameter 0: every number of turns gives 0 microhenries."""
    d.show(crlf)
    d.ask(lengthInchesPrompt, b"1")
    d.show(crlf)
    d.ask(diameterInchesPrompt, b"0")
    d.show(crlf)


def longGaugeSession(rounds):
    """Option 1 with gauge 12 repeated, then no and no."""
    d = Dialogue()
    choose(d, b"1")
    for _ in range(rounds - 1):
        gaugeRound(d, b"12")
        closing(d, b"y")
    gaugeRound(d, b"12")
    closing(d, b"n", b"n")
    return d


# --- checking an output ---------------------------------------------------------


def wellFormedProblems(output):
    """What is wrong with the form of a dialogue: a "Redo from start" without
    its empty line (and message) above it, or an end that is none of the
    normal end, a report and the break."""
    problems = []
    rows = output.split(crlf)
    for i, row in enumerate(rows):
        if row == redo:
            above = rows[max(i - 2, 0) : i]
            if not (above[-1:] == [b""] or above in ([b"", b"Overflow"], [b"", b"Type mismatch"])):
                problems.append(f"row {i + 1}: {redo!r} below {above!r}")
    reportEnd = re.compile(rb"\r\n[A-Za-z ]+ in module VESKARON at address [0-9A-F:]{9}\r\n\Z")
    if not (output.endswith(normalEnd) or output.endswith(breakText) or reportEnd.search(output)):
        problems.append(f"the output ends in {output[-80:]!r}")
    return problems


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


class DialogueTestCase(unittest.TestCase):
    def assertCleanRun(self, output, errors, status):
        self.assertEqual(status, 0, "exit status (a negative one: ended by that signal)")
        self.assertEqual(errors, b"", "nothing on standard error")
        self.assertEqual(wellFormedProblems(output), [])

    def assertMatches(self, output, expected):
        masked = maskLocation(output)
        if not expectedPattern(expected).fullmatch(masked):
            self.fail("the output differs:\n" + describeDifference(expected, masked))
