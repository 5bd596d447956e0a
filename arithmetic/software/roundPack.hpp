// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "arithmetic/float80.hpp"
#include "arithmetic/software/fields.hpp"
#include "arithmetic/software/primitives.hpp"

// The one rounding of an exact result to the extended format, which every
// software operation ends with.

namespace veskaron::software {

// roundToExtended away from its common case: a result below the normal
// range, above it, or carried into the next binade by its rounding.
constexpr Float80 roundToExtendedAtEdges(bool negative, int exponent, TwoWords value,
                                         Faults& faults) {
    const std::uint16_t sign = negative ? extendedSignBit : 0;
    int field = exponent + extendedBias;
    if (field <= 0) {
        // Below the normal range: the significand moves right to the
        // subnormal scale and rounds there, once.
        value = shiftRightSticky(value, field > -128 ? 1 - field : 128);
        field = 0;
    }
    std::uint64_t significand = value.high + roundingIncrement(value);
    if (significand == 0 && value.high != 0) { // carried out: 2^64 is 2^63 one binade up
        significand = integerBit;
        ++field;
    }
    if (field == 0) {
        // A subnormal that rounded up to 2^63 is the smallest normal.
        if ((significand & integerBit) != 0) field = 1;
    } else if (field >= extendedExponentMask) {
        faults |= overflowFault;
        return signedInfinity(negative);
    }
    return {significand, static_cast<std::uint16_t>(sign | field)};
}

// (high + low / 2^64) × 2^(exponent - 63), high with its top bit set, rounded
// once to the extended format: nearest, ties to even, a subnormal below the
// normal range, an infinity and an overflow above it. The common case, a
// normal result that does not carry, goes without a branch on the bits.
[[gnu::always_inline]] constexpr Float80 roundToExtended(bool negative, int exponent,
                                                         TwoWords value, Faults& faults) {
    const int field = exponent + extendedBias;
    const std::uint64_t significand = value.high + roundingIncrement(value);
    if (static_cast<unsigned>(field - 1) >= extendedExponentMask - 1 || significand == 0)
        [[unlikely]]
        return roundToExtendedAtEdges(negative, exponent, value, faults);
    return {significand, static_cast<std::uint16_t>((negative ? extendedSignBit : 0) |
                                                    static_cast<unsigned>(field))};
}

} // namespace veskaron::software
