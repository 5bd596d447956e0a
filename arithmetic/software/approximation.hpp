// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An approximation of N words rounded to extended, and whether its error
// bound decides that rounding.

#include <cstdint>

#include "arithmetic/float80.hpp"
#include "arithmetic/software/fields.hpp"
#include "arithmetic/software/primitives.hpp"
#include "arithmetic/software/roundPack.hpp"
#include "arithmetic/software/wideFloat.hpp"

namespace veskaron::software {

// a rounded to extended by roundToExtended, the words below the top two as
// a sticky bit, quietly: an overflow gives an infinity and no fault.
template <int N> constexpr Float80 narrowToExtended(const wide::Float<N>& a, bool negative) {
    if (a.isZero()) return signedZero(negative);
    TwoWords value{a.word[N - 1], N >= 2 ? a.word[N - 2] : 0};
    for (int i = 0; i + 2 < N; ++i) value.low |= a.word[i] != 0;
    Faults quiet = 0;
    return roundToExtended(negative, a.exponent - 1, value, quiet);
}

// Rounds a into `rounded` and tells whether every value within `slack` units
// of its last bit rounds the same way. In the normal range that is so unless
// the bits below the 64 of the significand lie within `slack` units of one
// half; elsewhere both ends of the interval are rounded.
template <int N>
bool roundingDecided(const wide::Float<N>& a, bool negative, int slack, Float80& rounded) {
    static_assert(N >= 2);
    rounded = narrowToExtended(a, negative);
    const long biased = long{a.exponent} - 1 + extendedBias;
    if (biased >= 1 && biased < extendedExponentMask - 1) {
        // One half, less and plus 2^slack: the half has no bits below its top.
        std::uint64_t low[N - 1] = {}, high[N - 1] = {}, unit[N - 1] = {};
        unit[slack / 64] = std::uint64_t{1} << (slack % 64);
        high[N - 2] = std::uint64_t{1} << 63;
        unsigned borrow = 0;
        for (int j = 0; j < N - 1; ++j) {
            low[j] = subtractBorrow(high[j], unit[j], borrow);
            high[j] |= unit[j];
        }
        int i = N - 2;
        while (i > 0 && a.word[i] == low[i]) --i;
        const bool aboveLow = a.word[i] >= low[i];
        int k = N - 2;
        while (k > 0 && a.word[k] == high[k]) --k;
        const bool belowHigh = a.word[k] <= high[k];
        return !(aboveLow && belowHigh);
    }
    return narrowToExtended(wide::lowerBound(a, slack), negative) ==
           narrowToExtended(wide::upperBound(a, slack), negative);
}

} // namespace veskaron::software
