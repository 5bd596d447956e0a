#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes powerConstants.hpp, the constants of the precise log2 and 2^x - 1
of power, from Python's decimal arithmetic at 400 digits: ln 2 and
log2(e) / 2, both in [1/2, 1), truncated to 17 words of 64 bits.

Run it from the repository root, then format the result:
    python3 arithmetic/software/powerConstants.py
    clang-format -i arithmetic/software/powerConstants.hpp
"""

from decimal import Decimal, getcontext
from pathlib import Path

getcontext().prec = 400
wordCount = 17
ln2 = Decimal(2).ln()


def words(value):
    """value in [1/2, 1) truncated to wordCount words, lowest word first."""
    scaled = int(value * Decimal(2) ** (64 * wordCount))
    return [(scaled >> (64 * i)) & (2**64 - 1) for i in range(wordCount)]


def array(name, value):
    listed = ", ".join(f"0x{w:016X}" for w in words(value))
    return [f"inline constexpr std::uint64_t {name}[{wordCount}] = {{{listed}}};"]


lines = [
    "// SPDX-License-Identifier: GPL-3.0-or-later",
    "#pragma once",
    "",
    "// Written by powerConstants.py: ln 2 and log2(e) / 2, both in [1/2, 1),",
    f"// truncated to {wordCount} words, lowest word first.",
    "",
    "#include <cstdint>",
    "",
    "namespace veskaron::software {",
    "",
]
lines += array("ln2Words", ln2)
lines += array("halfLog2eWords", 1 / (2 * ln2))
lines += ["", "} // namespace veskaron::software", ""]

Path(__file__).with_name("powerConstants.hpp").write_text("\n".join(lines))
