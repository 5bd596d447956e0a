# SPDX-License-Identifier: GPL-3.0-or-later
"""Redirected streams under stress: standard output a pipe that its reader
closes (the run ends by SIGPIPE), a program that answers each prompt only
once it has seen it, whole sessions typed ahead in one burst, the end of a
long output at an error or a break, and a table of hostile input lines with
what the program does with each of them."""

import os
import random
import re
import select
import shlex
import subprocess
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

from transcript import (
    TranscriptTestCase,
    binaryPath,
    brokenOutputShellStatus,
    brokenOutputStatus,
    describeDifference,
    maskLocation,
    runProgram,
    timeoutSeconds,
)

crlf = b"\r\n"
redo = b"Redo from start"
choicePrompt = b"Select Option 1 through 4   "
gaugePrompt = b"Enter the AWG number (1 to 40)  "
againPrompt = b"Another calculation? (Y or N)  "
menuPrompt = b"Return to options menu? (Y or N) "
pitchPrompt = b"Enter the winding pitch (minimum = 1.0)   "
inductancePrompt = b"Enter the desired inductance in microhenries  "
lengthInchesPrompt = b"Enter the coil length in inches  "
diameterInchesPrompt = b"Enter the coil diameter in inches "
lengthMillimetresPrompt = b"Enter the coil length in millimeters  "
diameterMillimetresPrompt = b"Enter the coil diameter in millimeters "
turnsPrompt = b"Enter the number of turns "

banner = b"VESKARON by Tavrin Quennick, Q9ZV" + crlf
menu = (
    crlf
    + b"OPTIONS"
    + crlf
    + crlf
    + b"1. Convert wire gauge to wire diameter in mils and millimeters\r\n"
    + b"2. Design a loading coil\r\n"
    + b"3. Calculate inductance for coil dimensions in inches\r\n"
    + b"4. Calculate inductance for coil dimensions in millimeters\r\n"
    + crlf
)
normalEnd = menuPrompt + b"n" + crlf


def report(message):
    return crlf + message + b" in module VESKARON at address ????:????" + crlf


endOfInput = report(b"Input past end of file")

gaugeLines = {
    b"0": b"# 0 AWG = 324.9 mils or 8.252 mm diameter",
    b"12": b"# 12 AWG = 80.8 mils or 2.051 mm diameter",
    b"20": b"# 20 AWG = 31.9 mils or .811 mm diameter",
    b"40": b"# 40 AWG = 3.1 mils or .08 mm diameter",
}
explanation = [
    b"The winding pitch is the center to center spacing of the windings",
    b"divided by the wire diameter. For a given wire size, best Q is typically",
    b"obtained with a pitch of 2.0. The minimum winding pitch is 1.0.",
    b"",
    b"At low frequencies, the best Q is obtained with a length to diameter",
    b"ratio of about 0.45:1. This program also calculates the dimensions",
    b"for coils with L/D ratios of 1:1 and 2:1.",
]
# Pitch 1, 100 microhenries, gauge 20: the three reports.
coilReports = [
    b"For length/diameter ratio = 0.45:1 and winding pitch = 1 ",
    b"Inductance =  100 microhenries",
    b"Coil length = 1.18 inches or  30 millimeters",
    b"Coil diameter = 2.63 inches or  66.8 millimeters",
    b"Number of turns = 37 ",
    b"Wire length required = 25.4 feet or  7.7 meters",
    b"",
    b"For length/diameter ratio = 1:1 and winding pitch = 1 ",
    b"Inductance =  100 microhenries",
    b"Coil length = 1.81 inches or  46 millimeters",
    b"Coil diameter = 1.81 inches or  46 millimeters",
    b"Number of turns = 56.7 ",
    b"Wire length required = 26.8 feet or  8.2 meters",
    b"",
    b"For length/diameter ratio = 2:1 and winding pitch = 1 ",
    b"Inductance =  100 microhenries",
    b"Coil length = 2.71 inches or  68.8 millimeters",
    b"Coil diameter = 1.36 inches or  34.5 millimeters",
    b"Number of turns = 85 ",
    b"Wire length required = 30.2 feet or  9.2 meters",
    b"",
]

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

    def show(self, *texts):
        for text in texts:
            self.output += text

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


def programCommand():
    return shlex.split(os.environ.get("VESKARON_WRAPPER", "")) + [binaryPath()]


def programEnvironment():
    return {k: v for k, v in os.environ.items() if k != "NO87"}


def startProgram(**streams):
    return subprocess.Popen(
        programCommand(), env=programEnvironment(), start_new_session=True, **streams
    )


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
    if not (output.endswith(normalEnd) or output.endswith(b"*Break*") or reportEnd.search(output)):
        problems.append(f"the output ends in {output[-80:]!r}")
    return problems


class StreamTestCase(TranscriptTestCase):
    def assertCleanRun(self, output, errors, status):
        self.assertEqual(status, 0, "exit status (a negative one: ended by that signal)")
        self.assertEqual(errors, b"", "nothing on standard error")
        self.assertEqual(wellFormedProblems(output), [])

    def assertMatches(self, output, expected):
        masked = maskLocation(output)
        if not expectedPattern(expected).fullmatch(masked):
            self.fail("the output differs:\n" + describeDifference(expected, masked))


# --- standard output a closed pipe --------------------------------------------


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


class ClosedPipeTest(StreamTestCase):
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


# --- a program on the other side of the pipes ---------------------------------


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
    d.press(gaugePrompt, b"12\x03", b"*Break*")
    sessions.append(("break", d, False))
    return sessions


class PipeDriverTest(StreamTestCase):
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


# --- keys typed ahead in one burst --------------------------------------------


def burstSession(rounds):
    """Rounds of all four options with refusals and wrong choices, ended by
    no and no; every line of it given to the program at once."""
    d = Dialogue()
    for _ in range(rounds):
        askedAgain(d, b"0")
        askedAgain(d, b" 2.5 ")
        d.ask(choicePrompt, b"1", refusals=[(b"abc", None), (b"1,2", None), (b"5%2", None)])
        gaugeRound(d, b"12", refusals=[(b"1E39", b"Overflow"), (b"1.5%", b"Type mismatch")])
        closing(d, b"y")
        gaugeRound(d, b"40")
        closing(d, b"yes", b"Y", refusals=[(b"y,please", None)])
        choose(d, b"2")
        coilRound(d, pitchRefusals=[b"0.5", b"-1"])
        closing(d, b"n", b"Y")
        choose(d, b"3")
        inchesRound(d, turnsRefusals=[(b"20 turns", None)])
        closing(d, b"Y")
        inchesRound(d)
        closing(d, b"n", b" y ")
        choose(d, b"4")
        millimetresRound(d)
        closing(d, b"n", b"Y")
    askedAgain(d, b"")
    choose(d, b"1")
    gaugeRound(d, b"0")
    closing(d, b"n", b"n")
    return d


def padToBoundary(d, boundary):
    """Wrong choices of blanks and a 9, lines ended by CR LF, so that the CR
    of the last one is the byte just before boundary and its LF the byte at it."""
    while True:
        room = boundary - 1 - len(d.keys)
        length = room if room <= 200 else min(200, room - 102)
        line = b" " * (length - 1) + b"9"
        d.press(choicePrompt, line + b"\r\n", line + crlf)
        d.show(crlf)
        if length == room:
            return


class BurstTest(StreamTestCase):
    def assertSession(self, output, errors, status, d):
        self.assertMatches(output, d.output)
        self.assertEqual(output.count(crlf + redo + crlf), d.output.count(crlf + redo + crlf))
        self.assertCleanRun(output, errors, status)

    def test_wholeSessionInOneBurst(self):
        d = burstSession(40)
        self.assertEqual(d.output.count(redo), 40 * 7)
        run = runProgram(d.keys)
        self.assertSession(run.stdout, run.stderr, run.status, d)

    def test_lineEndsAcrossReadBoundaries(self):
        # A CR LF pair split between two reads of a file is one line end.
        d = Dialogue()
        for boundary in (4096, 8192, 16384, 32768, 65536, 131072):
            padToBoundary(d, boundary)
        choose(d, b"1")
        gaugeRound(d, b"12")
        closing(d, b"n", b"n")
        with tempfile.TemporaryDirectory() as directory:
            output, errors, status = runWithInputFile(d.keys, directory)
        self.assertSession(output, errors, status, d)


# --- the end of a long output ---------------------------------------------------


def endings():
    """(name, dialogue): over 64 KiB of dialogue, then an end of each kind."""
    def longStart():
        d = Dialogue()
        choose(d, b"1")
        for _ in range(600):
            gaugeRound(d, b"12")
            closing(d, b"y")
        return d

    d = longStart()
    d.show(crlf)
    d.press(gaugePrompt, b"", endOfInput)
    yield "end of input", d

    d = longStart()
    d.show(crlf)
    d.press(gaugePrompt, b"12\x03unread\r", b"*Break*")
    yield "break", d

    d = longStart()
    gaugeRound(d, b"12")
    closing(d, b"n", b"Y")
    zeroByZeroRound(d)
    yield "run-time error", d


class EndOfOutputTest(StreamTestCase):
    def test_nothingLostAtTheEnd(self):
        for name, d in endings():
            self.assertGreater(len(d.output), 64 * 1024)
            for destination in ("pipe", "file"):
                with self.subTest(name, output=destination):
                    with tempfile.TemporaryDirectory() as directory:
                        output, errors, status = runWithInputFile(
                            d.keys, directory, outputToFile=destination == "file"
                        )
                    self.assertMatches(output, d.output)
                    self.assertCleanRun(output, errors, status)


# --- hostile input --------------------------------------------------------------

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


bellCodes = {0, 7, 12, 30, 31}
# Editing keys, which change nothing on an empty line.
silentCodes = {2, 5, 6, 8, 11, 14, 18, 20, 21, 27, 29}
numberWithoutDigits = set(b"+-.EeDd!#%&")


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


def everyByte(kind):
    """Each byte value typed alone on a line at a prompt of the kind."""
    cases = []
    for code in range(256):
        keys = b"\r" if code == 13 else bytes([code, 13])
        name = f"byte {code}"
        if code == 3:
            cases.append(Hostile(kind, name, keys, "break", echo=b""))
            continue
        bells = 1 if code in bellCodes else 0
        if code in bellCodes | silentCodes | {10, 13}:
            line = b""  # 10: a line feed right after the CR before it is no line end
        elif code == 9:
            line = b" " * 8
        elif code == 28:
            line = b" "  # Right at the end of the line adds a blank
        else:
            line = bytes([code])
        facts = {"echo": line, "bells": bells}
        if kind == answerKind:
            meaning = answerMeaning(line)
            if meaning is None:
                case = refused(kind, name, keys, **facts)
            else:
                case = accepted(kind, name, keys, meaning, **facts)
        elif line.strip(b" ") == b"" or code in numberWithoutDigits:
            case = accepted(kind, name, keys, b"0", **facts)
        elif chr(code).isdigit() and code < 128:
            case = accepted(kind, name, keys, bytes([code]), **facts)
        else:
            case = refused(kind, name, keys, **facts)
        cases.append(case)
    return cases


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


def longLines():
    cases = []
    for length in range(254, 301):
        blanks = b" " * (length - 1)
        cases.append(
            longLine(numberKind, f"{length} characters: blanks and 7", blanks + b"7", lastDigit)
        )
        cases.append(longLine(numberKind, f"{length} digits 1", b"1" * length, message=b"Overflow"))
        cases.append(longLine(answerKind, f"{length} characters: blanks and y", blanks + b"y"))
    return cases


N, A = numberKind, answerKind
hostileLines = longLines() + [
    # numbers with thousands of digits: only what the line holds is converted
    longLine(N, "1000 digits 1", b"1" * 1000, message=b"Overflow"),
    longLine(N, "5000 digits 1", b"1" * 5000, message=b"Overflow"),
    longLine(N, "5000 zeros, then 7", b"0" * 5000 + b"7", lastDigit),
    longLine(N, "a point, 4000 zeros, then 1", b"." + b"0" * 4000 + b"1", b"0"),
    longLine(N, "1. and 3000 nines", b"1." + b"9" * 3000, b"2"),
    accepted(N, "39 digits 1", b"1" * 39 + b"\r", b"1.111111E+38"),
    refused(N, "40 digits 1", b"1" * 40 + b"\r", b"Overflow"),
    accepted(N, "3 and 38 zeros", b"3" + b"0" * 38 + b"\r", b"3E+38"),
    refused(N, "4 and 38 zeros", b"4" + b"0" * 38 + b"\r", b"Overflow"),
    accepted(N, "250 zeros, then 1.5", b"0" * 250 + b"1.5\r", b"1.5"),
    accepted(N, "1. and 250 nines", b"1." + b"9" * 250 + b"\r", b"2"),
    accepted(N, "1E-45 written out", b"." + b"0" * 44 + b"1\r", b"1.401298E-45"),
    accepted(N, "30 digits", b"123456789012345678901234567890\r", b"1.234568E+29"),
    # exponents of any size
    refused(N, "exponent of 250 nines", b"1E" + b"9" * 250 + b"\r", b"Overflow"),
    accepted(N, "exponent of minus 250 nines", b"1E-" + b"9" * 250 + b"\r", b"0"),
    accepted(N, "zero with an exponent of 250 nines", b"0E" + b"9" * 250 + b"\r", b"0"),
    accepted(N, "exponent +38 after 250 zeros", b"1E+" + b"0" * 250 + b"38\r", b"1E+38"),
    accepted(N, "1E38", b"1E38\r", b"1E+38"),
    accepted(N, "1D38", b"1D38\r", b"1E+38"),
    accepted(N, "-1e38", b"-1e38\r", b"-1E+38"),
    refused(N, "1E39", b"1E39\r", b"Overflow"),
    refused(N, "1D308: a double, not a real", b"1D308\r", b"Overflow"),
    refused(N, "1D309: beyond a double", b"1D309\r", b"Overflow"),
    refused(N, "1E400", b"1E400\r", b"Overflow"),
    refused(N, "-1E400", b"-1E400\r", b"Overflow"),
    accepted(N, "1E-400", b"1E-400\r", b"0"),
    accepted(N, "1E-45: the smallest subnormal", b"1E-45\r", b"1.401298E-45"),
    accepted(N, "1E-46: below half the smallest subnormal", b"1E-46\r", b"0"),
    accepted(N, "-1E-46: negative zero reads as 0", b"-1E-46\r", b"0"),
    accepted(N, "3.4028235E38: the largest real", b"3.4028235E38\r", b"3.402823E+38"),
    refused(N, "3.4028236E38", b"3.4028236E38\r", b"Overflow"),
    refused(N, "-3.4028236E38", b"-3.4028236E38\r", b"Overflow"),
    accepted(N, "1E: no exponent digits", b"1E\r", b"1"),
    accepted(N, "1E+", b"1E+\r", b"1"),
    accepted(N, "1D-", b"1D-\r", b"1"),
    accepted(N, "E5: no mantissa digits", b"E5\r", b"0"),
    refused(N, "1 E 3 9: blanks inside", b"1 E 3 9\r", b"Overflow"),
    refused(N, "1E2%", b"1E2%\r", b"Type mismatch"),
    refused(N, "1E39%: the type character first", b"1E39%\r", b"Type mismatch"),
    refused(N, "1E39!", b"1E39!\r", b"Overflow"),
    # type characters and integer prefixes without digits
    accepted(N, "5%", b"5%\r", b"5"),
    refused(N, "40000%", b"40000%\r", b"Type mismatch"),
    refused(N, "250 digits 1 and &", b"1" * 250 + b"&\r", b"Type mismatch"),
    accepted(N, "&H alone", b"&H\r", b"0"),
    accepted(N, "&O alone", b"&O\r", b"0"),
    accepted(N, "&H and 100 digits F", b"&H" + b"F" * 100 + b"\r", None),
    accepted(N, "& and 100 digits 7", b"&" + b"7" * 100 + b"\r", None),
    refused(N, "&HFFFFFFFF&", b"&HFFFFFFFF&\r", b"Type mismatch"),
    refused(N, "&H and a blank", b"&H 1\r"),
    # endless blanks
    accepted(N, "255 blanks", b" " * 255 + b"\r", b"0"),
    longLine(N, "10000 blanks", b" " * 10000, b"0"),
    accepted(N, "120 blanks, 7, 120 blanks", b" " * 120 + b"7" + b" " * 120 + b"\r", b"7"),
    longLine(N, "10000 blanks, then 7", b" " * 10000 + b"7", lastDigit),
    longLine(A, "10000 blanks", b" " * 10000),
    accepted(A, "100 blanks, y, 100 blanks", b" " * 100 + b"y" + b" " * 100 + b"\r", "yes"),
    # escape sequences cut in half: ESC is the Esc key, which erases the line
    accepted(N, "ESC alone", b"\x1b\r", b"0", echo=b""),
    accepted(N, "12 and ESC", b"12\x1b\r", b"0", echo=b""),
    accepted(N, "ESC and 7", b"\x1b7\r", b"7", echo=b"7"),
    refused(N, "12, ESC [", b"12\x1b[\r", echo=b"["),
    refused(N, "Up: ESC [ A", b"\x1b[A\r", echo=b"[A"),
    refused(N, "ESC [ 1 ; 5 cut", b"\x1b[1;5\r", echo=b"[1;5"),
    refused(N, "ESC O cut", b"\x1bO\r", echo=b"O"),
    refused(N, "7, Delete: ESC [ 3 ~", b"7\x1b[3~\r", echo=b"[3~"),
    accepted(A, "y and ESC", b"y\x1b\r", "no", echo=b""),
    accepted(A, "ESC and y", b"\x1by\r", "yes", echo=b"y"),
    accepted(A, "ESC [ A and y", b"\x1b[Ay\r", "no", echo=b"[Ay"),
    # invalid UTF-8: every byte is one character of the screen's character set
    refused(N, "C3 28", b"\xc3\x28\r"),
    refused(N, "FF FE", b"\xff\xfe\r"),
    refused(N, "a surrogate ED A0 80", b"\xed\xa0\x80\r"),
    refused(N, "overlong C0 AF", b"\xc0\xaf\r"),
    refused(N, "cut E2 82", b"\xe2\x82\r"),
    refused(N, "byte order mark and 7", b"\xef\xbb\xbf7\r"),
    refused(N, "7 and a cut C2", b"7\xc2\r"),
    accepted(A, "C3 28", b"\xc3\x28\r", "no"),
    accepted(A, "F8 88 80 80 80", b"\xf8\x88\x80\x80\x80\r", "no"),
    accepted(A, "y and a combining accent", b"y\xcc\x81\r", "no"),
    accepted(A, "byte order mark and y", b"\xef\xbb\xbfy\r", "no"),
    # NUL bytes: the bell key, nothing goes into the line
    accepted(N, "1 NUL 2", b"1\x002\r", b"12", echo=b"12", bells=1),
    accepted(N, "100 NULs and 7", b"\x00" * 100 + b"7\r", b"7", echo=b"7", bells=100),
    accepted(N, "7 and 300 NULs", b"7" + b"\x00" * 300 + b"\r", b"7", echo=b"7", bells=300),
    accepted(A, "y NUL", b"y\x00\r", "yes", echo=b"y", bells=1),
    accepted(A, "NUL y NUL", b"\x00y\x00\r", "yes", echo=b"y", bells=2),
    accepted(A, "50 NULs", b"\x00" * 50 + b"\r", "no", echo=b"", bells=50),
    # control characters inside a line, and line ends
    refused(N, "1 Ctrl+A 2", b"1\x012\r"),
    accepted(N, "12 Backspace 3", b"12\x083\r", b"13", echo=b"13"),
    accepted(N, "7 and a lone LF", b"7\n", b"7"),
    accepted(N, "7 and CR LF", b"7\r\n", b"7"),
    accepted(A, "y and a lone LF", b"y\n", "yes"),
    accepted(A, "y Ctrl+Z", b"y\x1a\r", "no"),
    # quotes and commas in answers
    refused(A, "y,", b"y,\r"),
    accepted(A, "y and a comma quoted", b'"y,"\r', "no"),
    accepted(A, "y quoted", b'"y"\r', "yes"),
    accepted(A, "y after an open quote", b'"y\r', "yes"),
    refused(A, "y quoted, then x", b'"y"x\r'),
    accepted(A, "a blank and y quoted", b'" y"\r', "no"),
    Hostile(A, "y and Ctrl+C", b"y\x03\r", "break", echo=b""),
]

# Streams that end without a line end; each is a run of its own, at the choice prompt.
endlessStreams = [
    Hostile(choiceKind, "128 KiB of blanks", b" " * (128 * 1024), "end", bells=None),
    Hostile(choiceKind, "128 KiB of NULs", b"\x00" * (128 * 1024), "end", bells=128 * 1024),
    Hostile(choiceKind, "128 KiB of ESC", b"\x1b" * (128 * 1024), "end"),
    Hostile(choiceKind, "1, then ESC [ cut by the end", b"1\x1b[", "end"),
]


def probe(d, kind, case):
    """The case at a prompt of its kind, and the way back to that prompt."""
    prompt = {choiceKind: choicePrompt, numberKind: turnsPrompt, answerKind: againPrompt}[kind]
    bells = anyBells if case.bells is None else b"\a" * case.bells
    if case.outcome == "break":
        d.press(prompt, case.keys, bells + b"*Break*")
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


def toTurnsPrompt(d):
    """Length 1 and diameter 0: every number of turns gives 0 microhenries."""
    d.show(crlf)
    d.ask(lengthInchesPrompt, b"1")
    d.show(crlf)
    d.ask(diameterInchesPrompt, b"0")
    d.show(crlf)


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


class HostileInputTest(StreamTestCase):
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

    def test_everyByteAtEachPromptKind(self):
        for kind in (choiceKind, numberKind, answerKind):
            self.tryCases(kind, everyByte(kind))

    def test_hostileLines(self):
        for kind in (numberKind, answerKind):
            self.tryCases(kind, [case for case in hostileLines if case.kind == kind])

    def test_endlessStreams(self):
        self.tryCases(choiceKind, endlessStreams)

    def test_randomBytes(self):
        # Whatever the bytes, the run ends cleanly: a normal end, a report or
        # the break, exit status 0 and nothing on standard error.
        for seed in range(4):
            with self.subTest(seed=seed):
                # Byte 3 is left out: as the break it would end the run at once.
                keys = random.Random(seed).randbytes(64 * 1024).replace(b"\x03", b"3")
                run = runProgram(keys)
                self.assertCleanRun(run.stdout, run.stderr, run.status)


if __name__ == "__main__":
    unittest.main()
