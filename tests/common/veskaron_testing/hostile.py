# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile input at the prompts of a redirected dialogue: a case is one input
at one kind of prompt and what the program does with it. Many cases are
tried in one run, each followed by the way back to its prompt; when that run
differs, each case is tried alone to tell which one the program does not
take as its table says."""

import re
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass

from veskaron_testing.dialogue import (
    Dialogue,
    DialogueTestCase,
    againPrompt,
    anyBells,
    anyNumber,
    askedAgain,
    breakText,
    choicePrompt,
    choose,
    closing,
    coilRound,
    crlf,
    describeDifference,
    endOfInput,
    expectedPattern,
    explanation,
    gaugeRound,
    inchesRound,
    menu,
    menuPrompt,
    millimetresRound,
    redo,
    signedNumber,
    toTurnsPrompt,
    turnsPrompt,
)
from veskaron_testing.program import runProgram
from veskaron_testing.texts import maskLocation

# The prompt kinds: the choice prompt and the number of turns (readReal; the
# latter prints the accepted value back), and a closing question (readText).
choiceKind, numberKind, answerKind = "choice", "number", "answer"


@dataclass
class Hostile:
    """One input at one prompt kind, and what the program does with it.

    outcome: "accepted" (value: the number as printed, None for any number,
    or "yes"/"no" for an answer), "refused" (message: the caught error's
    text, or None), "break", or "end" (the input ends before the line does).
    echo: the line as written back after the prompt (default: the keys
    without their line end); bells: bells written while the line is typed,
    None for any number of them."""

    kind: str
    name: str
    keys: bytes
    outcome: str
    value: bytes = None
    message: bytes = None
    echo: bytes = None
    bells: int = 0

    def __post_init__(self):
        if self.echo is None:
            self.echo = re.sub(rb"(\r\n|\r|\n)\Z", b"", self.keys)


def accepted(kind, name, keys, value, **facts):
    return Hostile(kind, name, keys, "accepted", value, **facts)


def refused(kind, name, keys, message=None, **facts):
    return Hostile(kind, name, keys, "refused", message=message, **facts)


def answerMeaning(line):
    """What a closing question makes of a line: "yes", "no", or None when it
    refuses the line."""
    text = line.lstrip(b" ")
    if text.startswith(b'"'):
        end = text.find(b'"', 1)
        if end >= 0 and text[end + 1 :].strip(b" "):
            return None
        text = text[1:end] if end >= 0 else text[1:]
    elif b"," in text:
        return None
    else:
        text = text.rstrip(b" ")
    return "yes" if text in (b"y", b"Y") else "no"


def typedInBatches(text):
    """What a redirected line of characters becomes, and how many bells it
    rings: the characters go into the line 16 at a time, and a batch that
    would make it longer than 255 is dropped whole with one bell."""
    line, bells = b"", 0
    for start in range(0, len(text), 16):
        batch = text[start : start + 16]
        if len(line) + len(batch) > 255:
            bells += 1
        else:
            line += batch
    return line, bells


def longLine(kind, name, text, value=None, message=None):
    """A line of characters alone; the value follows from what is kept of it."""
    line, bells = typedInBatches(text)
    facts = {"echo": line, "bells": bells}
    if message is not None:
        return refused(kind, name, text + b"\r", message, **facts)
    if kind == answerKind:
        value = answerMeaning(line)
    elif callable(value):
        value = value(line)
    return accepted(kind, name, text + b"\r", value, **facts)


def lastDigit(line):
    return line.strip(b" ")[-1:] if line.strip(b" ") else b"0"


def probe(d, kind, case):
    """The case at a prompt of its kind, and the way back to that prompt."""
    prompt = {choiceKind: choicePrompt, numberKind: turnsPrompt, answerKind: againPrompt}[kind]
    bells = anyBells if case.bells is None else b"\a" * case.bells
    if case.outcome == "break":
        d.press(prompt, case.keys, bells + breakText)
        return
    if case.outcome == "end":
        d.press(prompt, case.keys, bells + endOfInput)
        return
    d.press(prompt, case.keys, bells + case.echo + crlf)
    if case.outcome == "refused":
        d.show(crlf, case.message + crlf if case.message else b"", redo + crlf)
    elif kind == choiceKind:
        option = case.value if case.value in (b"1", b"2", b"3", b"4") else None
        if option is None:
            d.show(crlf)
            return
        if option == b"2":
            d.lines(*explanation)
        if option == b"1":
            gaugeRound(d, b"12")
        elif option == b"2":
            coilRound(d)
        elif option == b"3":
            inchesRound(d)
        else:
            millimetresRound(d)
        closing(d, b"n", b"Y")
    elif kind == numberKind:
        number = anyNumber if case.value is None else signedNumber(case.value)
        d.lines(b"For" + number + b"turns with diameter =  0 inches and length =  1 inches")
        d.lines(b"Inductance =  0 microhenries", b"")
        closing(d, b"y")
        toTurnsPrompt(d)
    elif case.value == "yes":
        gaugeRound(d, b"12")
    else:
        d.show(crlf)
        d.ask(menuPrompt, b"Y")
        d.show(menu)
        choose(d, b"1")
        gaugeRound(d, b"12")


def hostileRun(kind, cases):
    """One run that tries the cases one after the other at a prompt of the kind."""
    d = Dialogue()
    if kind == choiceKind:
        askedAgain(d, b"9")  # every case follows a CR
    elif kind == numberKind:
        choose(d, b"3")
        toTurnsPrompt(d)
    elif kind == answerKind:
        choose(d, b"1")
        gaugeRound(d, b"12")
    for case in cases:
        probe(d, kind, case)
    if cases and cases[-1].outcome in ("break", "end"):
        return d
    if kind == choiceKind:
        choose(d, b"1")
        gaugeRound(d, b"12")
    elif kind == numberKind:
        d.ask(turnsPrompt, b"5")
        d.lines(b"For 5 turns with diameter =  0 inches and length =  1 inches")
        d.lines(b"Inductance =  0 microhenries", b"")
    closing(d, b"n", b"n")
    return d


class HostileTestCase(DialogueTestCase):
    def outcomeOf(self, d):
        run = runProgram(d.keys)
        masked = maskLocation(run.stdout)
        matched = expectedPattern(d.output).fullmatch(masked) is not None
        return matched, run, masked

    def tryCases(self, kind, cases):
        """All cases in one run; when that run differs, each case alone, to
        tell which of them the program does not take as the table says."""
        continuing = [case for case in cases if case.outcome not in ("break", "end")]
        alone = [case for case in cases if case.outcome in ("break", "end")]
        matched, run, _ = self.outcomeOf(hostileRun(kind, continuing))
        if matched:
            self.assertCleanRun(run.stdout, run.stderr, run.status)
        else:
            alone = cases
        with ThreadPoolExecutor(max_workers=8) as pool:
            runs = list(
                pool.map(lambda case: (case, *self.outcomeOf(hostileRun(kind, [case]))), alone)
            )
        for case, matched, run, masked in runs:
            with self.subTest(kind=kind, case=case.name):
                self.assertCleanRun(run.stdout, run.stderr, run.status)
                if not matched:
                    expected = hostileRun(kind, [case]).output
                    self.fail(f"{case.keys[:40]!r}...:\n" + describeDifference(expected, masked))

    def tryTable(self, cases):
        """tryCases at each prompt kind the cases are for."""
        for kind in (choiceKind, numberKind, answerKind):
            ofKind = [case for case in cases if case.kind == kind]
            if ofKind:
                self.tryCases(kind, ofKind)
