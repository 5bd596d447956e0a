# SPDX-License-Identifier: GPL-3.0-or-later
"""Answers to a closing question with quotes and commas, which the question
reads as a text: what it takes as yes, as no, and what it refuses."""

import unittest

import transcript  # noqa: F401  (the shared helpers on the path)
from veskaron_testing.hostile import Hostile, HostileTestCase, accepted, answerKind, refused

A = answerKind
# quotes and commas in answers
quotesAndCommas = [
    refused(A, "y,", b"y,\r"),
    accepted(A, "y and a comma quoted", b'"y,"\r', "no"),
    accepted(A, "y quoted", b'"y"\r', "yes"),
    accepted(A, "y after an open quote", b'"y\r', "yes"),
    refused(A, "y quoted, then x", b'"y"x\r'),
    accepted(A, "a blank and y quoted", b'" y"\r', "no"),
    Hostile(A, "y and Ctrl+C", b"y\x03\r", "break", echo=b""),
]


class AnswerTextTest(HostileTestCase):
    def test_quotesAndCommas(self):
        self.tryTable(quotesAndCommas)


if __name__ == "__main__":
    unittest.main()
