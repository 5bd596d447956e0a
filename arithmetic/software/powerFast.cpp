// SPDX-License-Identifier: GPL-3.0-or-later
// Quick log2 and 2^x - 1 for power: a table brings the argument close to 1
// (or to 0), a series of 12 to 16 terms in 128-bit fixed point does the rest.
// The tables come from powerTables.py.
//
// Bounds, in units u = 2^-128 (a fixed-point product is short of the exact one
// by at most 2 units, a table value or constant is within 1):
// - log2: x = s * 2^E, s in [3/4, 3/2); c from the table (c = 1 next to 1)
//   makes u' = s c - 1 exact, |u'| <= 2^-8. ln(1 + u') / u' = 1 - u'/2 + ...
//   to 16 terms by Horner, those from u'^8 on in 64 bits: within 8 units,
//   the tail below 2^-132; times log2(e) and u' as floating point:
//   log2(1 + u') within 2^-122 of itself.
//   Where E = 0 and c = 1 that is log2 x. Otherwise log2 x = E - log2 c +
//   log2(1 + u') in fixed point within 3 units, and |log2 x| >= 2^-8: within
//   2^-118 of itself. The product with y adds 2^-190: the approximation is
//   within 2^-117.9 of itself, 2^74.1 units of its 192-bit significand.
// - 2^g - 1: g = j/256 + h, 0 <= h < 1/256, z = h ln 2 within 3 units;
//   S = (e^z - 1) / z to 12 terms, those from z^8 on in 64 bits, within 6
//   units, the tail below 2^-134; for j = 0, 2^g - 1 = z S with z as
//   floating point, within 2^-123 of itself; otherwise 2^g - 1 =
//   (2^(j/256) - 1)(1 + z S) + z S within 20 units, and 2^g - 1 >= 2^-8.5:
//   within 2^-115.1 of itself, 2^12.9 units of its 128-bit significand.

#include "arithmetic/software/powerFast.hpp"

#include <array>
#include <bit>

#include "arithmetic/software/powerConstants.hpp"
#include "arithmetic/software/powerTables.hpp"
#include "arithmetic/software/primitives.hpp"

namespace veskaron::software::fast {

namespace {

// w += a or w -= a, three words in two's complement.
inline void accumulate(std::uint64_t (&w)[3], TwoWords a, bool subtract) {
    const std::uint64_t parts[3] = {a.low, a.high, 0};
    unsigned carry = 0;
    for (int i = 0; i < 3; ++i)
        w[i] = subtract ? subtractBorrow(w[i], parts[i], carry) : addCarry(w[i], parts[i], carry);
}

// a / k, truncated.
constexpr TwoWords fixedQuotient(TwoWords a, std::uint64_t k) {
    const QuotientWord high = divideByWord({0, a.high}, k);
    return {high.quotient, divideByWord({high.remainder, a.low}, k).quotient};
}

constexpr TwoWords fixedOne{std::uint64_t{1} << 63, 0}; // 1 with 127 fraction bits

constexpr std::uint64_t cOne = 1 << 16;

// |s c - 1| <= 2^-8 over every interval.
constexpr bool reductionsStaySmall() {
    for (int i = 0; i < logEntries; ++i) {
        const auto j = static_cast<long long>(firstLogIndex + i);
        const auto c = static_cast<long long>(logTable[i].c16);
        const long long low = j * c - (1LL << 24), high = (j + 1) * c - (1LL << 24);
        if (low < -(1LL << 16) || low > (1LL << 16) || high < -(1LL << 16) || high > (1LL << 16))
            return false;
    }
    return true;
}
static_assert(reductionsStaySmall());

constexpr int logTerms = 16;
// The terms below this one take 128 bits, the others 64.
constexpr int wideTerms = 8;

// 1 / (k + 1) with 127 fraction bits.
constexpr std::array<TwoWords, logTerms> makeReciprocals() {
    std::array<TwoWords, logTerms> table{};
    for (int k = 0; k < logTerms; ++k) table[k] = fixedQuotient(fixedOne, k + 1);
    return table;
}
constexpr std::array<TwoWords, logTerms> reciprocals = makeReciprocals();

constexpr int expTerms = 12;

// 1 / (k + 1)! with 127 fraction bits.
constexpr std::array<TwoWords, expTerms> makeFactorials() {
    std::array<TwoWords, expTerms> table{};
    table[0] = fixedOne;
    for (int k = 1; k < expTerms; ++k) table[k] = fixedQuotient(table[k - 1], k + 1);
    return table;
}
constexpr std::array<TwoWords, expTerms> inverseFactorials = makeFactorials();

constexpr TwoWords ln2Fraction{ln2Words[16], ln2Words[15]};
constexpr wide::Float<2> ln2Float = wide::fromConstant<2>(ln2Words, 0);
constexpr wide::Float<2> log2eFloat = wide::fromConstant<2>(halfLog2eWords, 1);

} // namespace

wide::Float<3> log2Product(std::uint64_t m, int e, std::uint64_t ym, int ye, bool& negative) {
    // s = m / 2^63 in [1, 3/2), or m / 2^64 in [3/4, 1) with E one more.
    const bool belowOne = m >= 0xC000000000000000;
    const int j = static_cast<int>(belowOne ? m >> 56 : m >> 55);
    if (belowOne) ++e;
    const LogEntry& entry = logTable[j - firstLogIndex];

    // u' = s c - 1 with 128 fraction bits, exact; |u'| <= 2^-8.
    const TwoWords u = shiftLeft(multiplyWords(m, entry.c16), belowOne ? 48 : 49);
    const bool uNegative = u.high >> 63;
    const TwoWords a = uNegative ? TwoWords{} - u : u;

    // ln(1 + u') / u' = 1 - u'/2 + u'^2/3 - ...
    // The terms from u'^8 on take 64 bits: their errors shrink by 2^-64.
    std::uint64_t high = reciprocals[logTerms - 1].high;
    for (int k = logTerms - 2; k >= wideTerms; --k) {
        const std::uint64_t ap = multiplyWords(a.high, high).high;
        high = uNegative ? reciprocals[k].high + ap : reciprocals[k].high - ap;
    }
    TwoWords p{high, 0};
    for (int k = wideTerms - 1; k >= 0; --k) {
        const TwoWords ap = multiplyHigh(a, p);
        p = uNegative ? reciprocals[k] + ap : reciprocals[k] - ap;
    }
    const wide::Float<2> log1p = wide::multiply(
        wide::multiply(wide::fromTwoWords<2>(a, -128), wide::fromTwoWords<2>(p, -127)), log2eFloat);

    wide::Float<3> log;
    if (e == 0 && entry.c16 == cOne) {
        negative = uNegative;
        log.word[1] = log1p.word[0];
        log.word[2] = log1p.word[1];
        log.exponent = log1p.exponent;
    } else {
        // E - log2 c + log2(1 + u') in three words, two's complement.
        const TwoWords tail = shiftRight({log1p.word[1], log1p.word[0]}, -log1p.exponent);
        std::uint64_t w[3] = {0, 0, static_cast<std::uint64_t>(static_cast<long long>(e))};
        accumulate(w, entry.minusLog2c, entry.negative);
        accumulate(w, tail, uNegative);
        negative = w[2] >> 63;
        if (negative) {
            unsigned borrow = 0;
            for (auto& word : w) word = subtractBorrow(0, word, borrow);
        }
        for (int i = 0; i < 3; ++i) log.word[i] = w[i];
        log.exponent = 64;
        wide::normalise(log);
    }
    return wide::multiply(log, ym, ye - 63);
}

wide::Float<2> exp2Minus1(std::uint64_t g, int ge) {
    // g with 128 fraction bits: exact from 2^-71 on, truncated below.
    const int shift = ge + 128;
    TwoWords fraction;
    if (shift >= 64)
        fraction = {g << (shift - 64), 0};
    else if (shift > 0)
        fraction = {g >> (64 - shift), g << shift};
    else if (shift > -64)
        fraction = {0, g >> -shift};
    const auto j = static_cast<int>(fraction.high >> 56);
    const TwoWords h{fraction.high & 0x00FFFFFFFFFFFFFF, fraction.low};

    // S = (e^z - 1) / z = 1 + z/2 + z^2/6 + ... for z = h ln 2 < 2^-8.5.
    const TwoWords z = multiplyHigh(h, ln2Fraction);
    std::uint64_t high = inverseFactorials[expTerms - 1].high;
    for (int k = expTerms - 2; k >= wideTerms; --k)
        high = inverseFactorials[k].high + multiplyWords(z.high, high).high;
    TwoWords sum{high, 0};
    for (int k = wideTerms - 1; k >= 0; --k) sum = inverseFactorials[k] + multiplyHigh(z, sum);

    if (j == 0)
        return wide::multiply(wide::multiply(wide::fromWord<2>(g, ge), ln2Float),
                              wide::fromTwoWords<2>(sum, -127));
    // 2^g - 1 = (2^(j/256) - 1)(1 + z S) + z S.
    const TwoWords zs = shiftLeft(multiplyHigh(z, sum), 1);
    const TwoWords& b = expTable[j];
    return wide::fromTwoWords<2>(zs + multiplyHigh(b, zs) + b, -128);
}

} // namespace veskaron::software::fast
