// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two transcendental steps of power at a precision of N words, by series
// without tables, and the test whether such an approximation decides the
// rounding to extended. Each approximation is within 2^(14 - 64N) of its
// value (see the bounds below), so within 2^14 units of its last bit: the
// interval of 2^16 units either side surely holds the exact value.

#include <cstdint>

#include "arithmetic/float80.hpp"
#include "arithmetic/softwareFormat.hpp"
#include "arithmetic/wideFloat.hpp"

namespace veskaron::software {

// ln 2 and log2(e) / 2, both in [1/2, 1), truncated to 17 words (from
// Python's decimal arithmetic at 400 digits), lowest word first.
inline constexpr std::uint64_t ln2Words[17] = {
    0x07F4CA11FB5BFB90, 0xDA2D97C50F3FD5C6, 0x655FA1872F20E3A2, 0xF5DFA6BD38303248,
    0x72CE87B19D6548CA, 0x256FA0EC7657F74B, 0xB9EA9BC3B136603B, 0x1ACBDA11317C387E,
    0x3E96CA16224AE8C5, 0x27573B291169B825, 0xED2EAE35C1382144, 0x559552FB4AFA1B10,
    0xE7B876206DEBAC98, 0x8A0D175B8BAAFA2B, 0x40F343267298B62D, 0xC9E3B39803F2F6AF,
    0xB17217F7D1CF79AB};
inline constexpr std::uint64_t halfLog2eWords[17] = {
    0x2650B6D1058EBA50, 0x612F08FBAE30A173, 0xCE7E20358CD5DB8F, 0x278CCF084679C940,
    0x199A94836F5B4967, 0x8D1CF457AB63253C, 0x0B5EBBBF3A828546, 0xB21B43D579D5A206,
    0x2FE294932617D9D5, 0xC4BFAF0353DF39B3, 0xEA90B9E60C4A909F, 0x24D92F75C16BE0B3,
    0xDE1C43F755176CD6, 0x8B25166CD1A13247, 0xEB577AA8DD695A58, 0xBE87FED0691D3E88,
    0xB8AA3B295C17F0BB};

// Units of the last bit either side of an approximation that surely hold
// the exact value.
inline constexpr int preciseSlack = 16;

inline constexpr std::uint64_t topBit = integerBit;

// a rounded to extended, to nearest, ties to even: a subnormal below the
// normal range, an infinity above it (quietly). The words below the top two
// enter as a sticky bit.
template <int N> Float80 roundToExtended(const wide::Float<N>& a, bool negative) {
    if (a.isZero()) return signedZero(negative);
    Words value{a.word[N - 1], N >= 2 ? a.word[N - 2] : 0};
    for (int i = 0; i + 2 < N; ++i) value.low |= a.word[i] != 0;
    unsigned faults = 0;
    return software::roundToExtended(negative, a.exponent - 1, value, faults);
}

// Rounds a into `rounded` and tells whether every value within `slack` units
// of its last bit rounds the same way. In the normal range that is so unless
// the bits below the 64 of the significand lie within `slack` units of one
// half; elsewhere both ends of the interval are rounded.
template <int N>
bool roundingDecided(const wide::Float<N>& a, bool negative, int slack, Float80& rounded) {
    static_assert(N >= 2);
    rounded = roundToExtended(a, negative);
    const long biased = long{a.exponent} - 1 + extendedBias;
    if (biased >= 1 && biased < extendedExponentMask - 1) {
        // One half, less and plus 2^slack: the half has no bits below its top.
        std::uint64_t low[N - 1] = {}, high[N - 1] = {}, unit[N - 1] = {};
        unit[slack / 64] = std::uint64_t{1} << (slack % 64);
        high[N - 2] = topBit;
        unsigned borrow = 0;
        for (int j = 0; j < N - 1; ++j) {
            low[j] = wide::subtractBorrow(high[j], unit[j], borrow);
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
    return roundToExtended(wide::lowerBound(a, slack), negative) ==
           roundToExtended(wide::upperBound(a, slack), negative);
}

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
    wide::Pair s{m >> 63, m << 1};
    if (m >= 0xC000000000000000) {
        s = {0, m};
        ++e;
    }
    const bool below = s.high == 0;
    const wide::Pair difference = below ? wide::Pair{0, 0 - s.low} : wide::Pair{0, s.low};
    const wide::Pair denominator{s.high + 1, s.low};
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
