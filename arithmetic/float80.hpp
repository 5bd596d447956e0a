// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace veskaron {

// The bits of an 80-bit extended value, laid out as the x87 keeps them: a
// 64-bit significand with an explicit integer bit (bit 63), and a 16-bit word
// of the sign (bit 15) and the biased exponent (bias 16383; 0 for zeros and
// subnormals, 0x7FFF for infinities and NaNs).
struct Float80 {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;

    // The same bits: +0 and -0 differ, a NaN equals itself.
    friend constexpr bool operator==(const Float80&, const Float80&) = default;
};

constexpr int extendedBias = 16383;
constexpr std::uint16_t extendedSignBit = 0x8000;
constexpr std::uint16_t extendedExponentMask = 0x7FFF;
constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t quietBit = std::uint64_t{1} << 62;

// The "real indefinite", the NaN that an invalid operation gives.
constexpr Float80 defaultNaN{integerBit | quietBit, 0xFFFF};

enum class Ordering { less, equal, greater };

// What went wrong in an operation, as flags: three of the x87 status word,
// and an operand outside the operation's domain (power's zero to a negative
// power and negative base to a power that is not whole).
enum Fault : unsigned {
    invalidFault = 0x01,
    zeroDivideFault = 0x04,
    overflowFault = 0x08,
    domainFault = 0x100,
};

// The faults that the operations add to: 0 while there are none.
using Faults = unsigned;

} // namespace veskaron
