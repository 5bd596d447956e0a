#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes powerTables.hpp, the tables of the quick log2 and 2^x - 1
of power, from Python's decimal arithmetic at 120 digits:

- for s in [j/256, (j+1)/256), j = 192 to 383: c16 = round(2^25 / (2j + 1)),
  close to 256 / (j + 1/2) * 2^16 (exactly 2^16 for the intervals beside 1),
  and -log2(c16 / 2^16) rounded to 128 fraction bits, as sign and magnitude;
- 2^(j/256) - 1 for j = 0 to 128, rounded to 128 fraction bits.

Run it from the repository root, then format the result:
    python3 arithmetic/software/powerTables.py
    clang-format -i arithmetic/software/powerTables.hpp
"""

from decimal import Decimal, getcontext
from pathlib import Path

getcontext().prec = 120
two128 = Decimal(2) ** 128
ln2 = Decimal(2).ln()


def fraction(value):
    """value in [0, 1) as the nearest multiple of 2^-128: (high, low) words."""
    scaled = int((value * two128).to_integral_value())
    return scaled >> 64, scaled & (2**64 - 1)


def word(value):
    return f"0x{value:016X}"


lines = [
    "// SPDX-License-Identifier: GPL-3.0-or-later",
    "#pragma once",
    "",
    "// Written by powerTables.py: the tables of the quick log2 and",
    "// 2^x - 1 of power, each value rounded to 128 fraction bits.",
    "",
    "#include <cstdint>",
    "",
    "#include \"arithmetic/software/primitives.hpp\"",
    "",
    "namespace veskaron::software::fast {",
    "",
    "// s in [j/256, (j+1)/256) for j = 192 to 383 is multiplied by c16 / 2^16,",
    "// close to 1/s; log2 x gains -log2(c16 / 2^16), here sign and magnitude.",
    "struct LogEntry {",
    "    std::uint64_t c16;",
    "    bool negative;",
    "    TwoWords minusLog2c;",
    "};",
    "inline constexpr int firstLogIndex = 192;",
    "inline constexpr int logEntries = 192;",
    "inline constexpr LogEntry logTable[logEntries] = {",
]
for j in range(192, 384):
    c16 = 2**16 if j in (255, 256) else ((2**26) // (2 * j + 1) + 1) // 2
    minusLog = -(Decimal(c16) / Decimal(2**16)).ln() / ln2
    high, low = fraction(abs(minusLog))
    negative = "true" if minusLog < 0 else "false"
    lines.append(f"    {{{c16}, {negative}, {{{word(high)}, {word(low)}}}}},")
lines += [
    "};",
    "",
    "// 2^(j/256) - 1 for j = 0 to 128.",
    "inline constexpr int expEntries = 129;",
    "inline constexpr TwoWords expTable[expEntries] = {",
]
for j in range(129):
    high, low = fraction((Decimal(j) / 256 * ln2).exp() - 1)
    lines.append(f"    {{{word(high)}, {word(low)}}},")
lines += ["};", "", "} // namespace veskaron::software::fast", ""]

Path(__file__).with_name("powerTables.hpp").write_text("\n".join(lines))
