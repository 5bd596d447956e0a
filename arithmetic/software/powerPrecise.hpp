// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two transcendental steps of power at a precision of N words, by series
// without tables. Each approximation is within 2^(14 - 64N) of its value (see
// the bounds below), so within 2^14 units of its last bit: the interval of
// 2^16 units either side surely holds the exact value.

#include <cstdint>

#include "arithmetic/software/powerConstants.hpp"
#include "arithmetic/software/primitives.hpp"
#include "arithmetic/software/wideFloat.hpp"

namespace veskaron::software {

// Units of the last bit either side of an approximation that surely hold
// the exact value.
inline constexpr int preciseSlack = 16;

// log2 of x = m * 2^(e - 63), m with its top bit set and x not a power of two.
//
// x = s * 2^E with s in [3/4, 3/2); log2 s = 2 log2(e) atanh(w), w = (s - 1) /
// (s + 1), |w| < 1/5, and atanh(w) = w (1 + w^2/3 + w^4/5 + ...). The series
// has positive terms; the k-th costs at most 4k + 2 truncations, each below
// 2^(1 - 64N), and there are at most 64N / 4.6 + 2 of them, so the sum is
// within 2^(11.2 - 64N) of its value and log2 s within 2^(11.3 - 64N). With
// E: |E| >= 1 > |log2 s|, and |E + log2 s| >= 0.41, so the error at most
// doubles: log2 x within 2^(13 - 64N).
template <int N> constexpr wide::Float<N> log2Precise(std::uint64_t m, int e, bool& negative) {
    // s and 1 scaled by 2^64: 65-bit integers as pairs of words.
    TwoWords s{m >> 63, m << 1};
    if (m >= 0xC000000000000000) {
        s = {0, m};
        ++e;
    }
    const bool below = s.high == 0;
    const TwoWords difference = below ? TwoWords{0, 0 - s.low} : TwoWords{0, s.low};
    const TwoWords denominator{s.high + 1, s.low};
    if (difference.low == 0) return {};

    // w = difference / denominator, one bit at a time, from its first one bit.
    wide::Float<N> w;
    std::uint64_t remHigh = difference.high, remLow = difference.low;
    int position = 0, got = 0;
    while (got < 64 * N) {
        remHigh = (remHigh << 1) | (remLow >> 63);
        remLow <<= 1;
        const bool bit = remHigh > denominator.high ||
                         (remHigh == denominator.high && remLow >= denominator.low);
        if (bit) {
            remHigh -= denominator.high + (remLow < denominator.low);
            remLow -= denominator.low;
        }
        if (got == 0) {
            ++position;
            if (!bit) continue;
        }
        if (bit) {
            const int index = 64 * N - 1 - got;
            w.word[index / 64] |= std::uint64_t{1} << (index % 64);
        }
        ++got;
    }
    w.exponent = 1 - position;

    const wide::Float<N> square = wide::multiply(w, w);
    wide::Float<N> sum = wide::fromWord<N>(1, 0);
    wide::Float<N> power = sum;
    for (std::uint64_t k = 1;; ++k) {
        power = wide::multiply(power, square);
        const wide::Float<N> term = wide::divide(power, 2 * k + 1);
        sum = wide::add(sum, term);
        if (term.isZero() || term.exponent <= -64 * N - 2) break;
    }
    const wide::Float<N> logS = wide::scale(
        wide::multiply(wide::multiply(w, sum), wide::fromConstant<N>(halfLog2eWords, 0)), 2);

    if (e == 0) {
        negative = below;
        return logS;
    }
    negative = e < 0;
    const wide::Float<N> whole = wide::fromWord<N>(static_cast<std::uint64_t>(e < 0 ? -e : e), 0);
    return below == negative ? wide::add(whole, logS) : wide::subtract(whole, logS);
}

// 2^g - 1 for g = G * 2^ge in (0, 1/2].
//
// 2^g - 1 = z (1 + z/2 + z^2/6 + ...) with z = g ln 2 <= 0.35: positive
// terms, the k-th within 3k + 3 truncations, at most 64N / 1.5 of them:
// within 2^(12 - 64N).
template <int N> constexpr wide::Float<N> exp2Minus1Precise(std::uint64_t g, int ge) {
    const wide::Float<N> z =
        wide::multiply(wide::fromWord<N>(g, ge), wide::fromConstant<N>(ln2Words, 0));
    wide::Float<N> sum = wide::fromWord<N>(1, 0);
    wide::Float<N> term = sum;
    for (std::uint64_t k = 2;; ++k) {
        term = wide::divide(wide::multiply(term, z), k);
        sum = wide::add(sum, term);
        if (term.isZero() || term.exponent <= -64 * N - 2) break;
    }
    return wide::multiply(z, sum);
}

} // namespace veskaron::software
