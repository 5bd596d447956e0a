# SPDX-License-Identifier: GPL-3.0-or-later
"""Reports that a terminal sends unasked, typed into the program between the
keys of an answer: mouse reports (a program that crashed may have left mouse
mode on), focus reports, and OSC, DCS, APC, PM and SOS strings. None of their
bytes reaches the line, also when they arrive cut into pieces, and none ends
the closing key wait."""

import os
import tempfile
import time
import unittest

from ptyharness import PtyRun

gaugePrompt = b"Enter the AWG number (1 to 40)  "
answered = gaugePrompt + b"12\r\n# 12 AWG = 80.8 mils or 2.051 mm diameter\r\n"
keyWait = b"Hit any key to return to system"

reports = {
    "X10 mouse": b"\x1b[M !!",
    "X10 mouse far right": b"\x1b[M#\xff\xfe",
    "SGR mouse press": b"\x1b[<0;10;5M",
    "SGR mouse release": b"\x1b[<0;10;5m",
    "rxvt mouse": b"\x1b[32;10;5M",
    "focus in": b"\x1b[I",
    "focus out": b"\x1b[O",
    "OSC colour, BEL": b"\x1b]11;rgb:0000/0000/0000\x07",
    "OSC colour, ST": b"\x1b]10;rgb:ffff/ffff/ffff\x1b\\",
    "OSC clipboard, long": b"\x1b]52;c;" + b"QUJD" * 200 + b"\x07",
    "DCS": b"\x1bP1$r0;37;40m\x1b\\",
    "APC": b"\x1b_Gi=31;OK\x1b\\",
    "PM": b"\x1b^private\x1b\\",
    "SOS": b"\x1bXstring\x07",
}


class TerminalReportTest(unittest.TestCase):
    def start(self):
        """The keys from the terminal, the dialogue to a file; waits at the
        gauge prompt."""
        dialogue = tempfile.TemporaryFile()
        self.addCleanup(dialogue.close)
        run = PtyRun(stdout=dialogue)
        self.addCleanup(run.close)

        def written():
            return os.pread(dialogue.fileno(), 1 << 20, 0)

        run.written = written
        self.waitFor(run, b"Select Option 1 through 4   ")
        run.type(b"1\r")
        self.waitFor(run, gaugePrompt)
        return run

    def waitFor(self, run, text, timeout=5):
        deadline = time.monotonic() + timeout
        while text not in run.written():
            if time.monotonic() > deadline:
                self.fail(f"{text!r} not written: {run.written()[-300:]!r}")
            run.read(0.01)

    def endNormally(self, run):
        run.type(b"n\rn\r")
        self.assertEqual(run.waitForExit(), 0)
        self.assertEqual(run.mode(), run.modeBefore)

    def test_reportBetweenTheKeysOfAnAnswer(self):
        for name, report in reports.items():
            with self.subTest(report=name):
                run = self.start()
                run.type(b"1" + report + b"2\r")
                self.waitFor(run, answered)
                self.endNormally(run)

    def test_reportCutIntoPieces(self):
        # Pieces that come 2 ms apart, well within the wait for the rest of
        # a sequence also on a loaded machine, where a sleep of 10 ms could
        # stretch past it.
        for name in ("X10 mouse", "SGR mouse press", "OSC colour, ST", "DCS"):
            with self.subTest(report=name):
                run = self.start()
                run.type(b"1")
                for byte in reports[name]:
                    run.type(bytes([byte]))
                    time.sleep(0.002)
                run.type(b"2\r")
                self.waitFor(run, answered)
                self.endNormally(run)

    def test_reportsInTheClosingKeyWait(self):
        # On the terminal alone: the reports are no key press.
        run = PtyRun()
        self.addCleanup(run.close)
        run.waitForOutput(b"Select Option 1 through 4   ")
        run.type(b"\x03")
        run.waitForOutput(keyWait)
        time.sleep(0.3)  # the pause before the wait, in which keys are discarded
        run.type(b"".join(reports.values()))
        self.assertIsNone(run.waitForExit(0.5), "a report ended the key wait")
        run.type(b"x")
        self.assertEqual(run.waitForExit(), 0)
        self.assertEqual(run.mode(), run.modeBefore)


if __name__ == "__main__":
    unittest.main()
