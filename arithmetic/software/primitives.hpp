// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

// The integer primitives of the software arithmetic: the two-word integer,
// the products and quotients of words (with unsigned __int128 where the
// compiler has it, in 32-bit halves elsewhere), carries and borrows, the
// shifts, and the one rounding rule, to nearest with ties to even.

namespace veskaron::software {

// high × 2^64 + low.
struct TwoWords {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

struct QuotientWord {
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
};

// a + b + carry; carry becomes the carry out.
constexpr std::uint64_t addCarry(std::uint64_t a, std::uint64_t b, unsigned& carry) {
    const std::uint64_t sum = a + b;
    const unsigned out = sum < a;
    const std::uint64_t total = sum + carry;
    carry = out | (total < sum);
    return total;
}

// a - b - borrow; borrow becomes the borrow out.
constexpr std::uint64_t subtractBorrow(std::uint64_t a, std::uint64_t b, unsigned& borrow) {
    const std::uint64_t difference = a - b;
    const unsigned out = a < b;
    const std::uint64_t total = difference - borrow;
    borrow = out | (difference < borrow);
    return total;
}

// Sum and difference modulo 2^128.
constexpr TwoWords operator+(TwoWords a, TwoWords b) {
    unsigned carry = 0;
    const std::uint64_t low = addCarry(a.low, b.low, carry);
    return {a.high + b.high + carry, low};
}
constexpr TwoWords operator-(TwoWords a, TwoWords b) {
    unsigned borrow = 0;
    const std::uint64_t low = subtractBorrow(a.low, b.low, borrow);
    return {a.high - b.high - borrow, low};
}

constexpr TwoWords portableMultiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

// n / divisor for a divisor with its top bit set and n.high below it, by two
// steps of 64 / 32 bits with Knuth's correction of each estimate.
constexpr QuotientWord portableDivide(TwoWords n, std::uint64_t divisor) {
    const std::uint64_t dHigh = divisor >> 32, dLow = divisor & 0xFFFFFFFF;
    std::uint64_t digits[2] = {};
    std::uint64_t rest = n.high; // below the divisor
    const std::uint64_t halves[2] = {n.low >> 32, n.low & 0xFFFFFFFF};
    for (int i = 0; i < 2; ++i) {
        // rest × 2^32 + halves[i], whose quotient digit fits in 32 bits.
        std::uint64_t q = rest / dHigh;
        std::uint64_t r = rest % dHigh;
        while (q > 0xFFFFFFFF || q * dLow > ((r << 32) | halves[i])) {
            --q;
            r += dHigh;
            if (r > 0xFFFFFFFF) break;
        }
        rest = ((rest << 32) | halves[i]) - q * divisor;
        digits[i] = q;
    }
    return {(digits[0] << 32) | digits[1], rest};
}

// a × b, exact.
#ifdef __SIZEOF_INT128__
constexpr TwoWords multiplyWords(std::uint64_t a, std::uint64_t b) {
    __extension__ const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}
#else
constexpr TwoWords multiplyWords(std::uint64_t a, std::uint64_t b) {
    return portableMultiply(a, b);
}
#endif

// n / divisor for a divisor with its top bit set and n.high below it.
#ifdef __SIZEOF_INT128__
constexpr QuotientWord divideWords(TwoWords n, std::uint64_t divisor) {
    __extension__ const unsigned __int128 dividend =
        (static_cast<unsigned __int128>(n.high) << 64) | n.low;
    const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
    return {quotient, n.low - quotient * divisor};
}
#else
constexpr QuotientWord divideWords(TwoWords n, std::uint64_t divisor) {
    return portableDivide(n, divisor);
}
#endif

constexpr int leadingZeros(TwoWords n) {
    return n.high != 0 ? std::countl_zero(n.high) : 64 + std::countl_zero(n.low);
}

// n × 2^count modulo 2^128, 0 <= count < 128.
constexpr TwoWords shiftLeft(TwoWords n, int count) {
    if (count >= 64) return {n.low << (count - 64), 0};
    return {(n.high << count) | ((n.low >> 1) >> (63 - count)), n.low << count};
}

// n / 2^count, truncated; count >= 0.
constexpr TwoWords shiftRight(TwoWords n, int count) {
    if (count >= 128) return {};
    if (count >= 64) return {0, n.high >> (count - 64)};
    return {n.high >> count, (n.low >> count) | ((n.high << 1) << (63 - count))};
}

// n shifted right by `count` bits, any bits shifted out kept in the lowest
// bit (a sticky bit), so that rounding further up sees them.
constexpr TwoWords shiftRightSticky(TwoWords n, int count) {
    if (count == 0) return n;
    if (count < 64) {
        const bool lost = (n.low << (64 - count)) != 0;
        return {n.high >> count, (n.high << (64 - count)) | (n.low >> count) | lost};
    }
    if (count < 128) {
        const std::uint64_t lostLow = count == 64 ? 0 : n.high << (128 - count);
        const bool lost = (lostLow | n.low) != 0;
        return {0, (count == 64 ? n.high : n.high >> (count - 64)) | lost};
    }
    return {0, (n.high | n.low) != 0};
}

// n / divisor for any divisor above n.high: the divisor is shifted up to its
// top bit, and n with it.
constexpr QuotientWord divideByWord(TwoWords n, std::uint64_t divisor) {
    const int shift = std::countl_zero(divisor);
    const QuotientWord q = divideWords(shiftLeft(n, shift), divisor << shift);
    return {q.quotient, q.remainder >> shift};
}

// The high half of the 256-bit product a × b, less by at most 2.
constexpr TwoWords multiplyHigh(TwoWords a, TwoWords b) {
    const TwoWords highHigh = multiplyWords(a.high, b.high);
    const TwoWords highLow = multiplyWords(a.high, b.low);
    const TwoWords lowHigh = multiplyWords(a.low, b.high);
    unsigned carry = 0;
    addCarry(highLow.low, lowHigh.low, carry);
    return highHigh + TwoWords{0, highLow.high} + TwoWords{0, lowHigh.high + carry};
}

// n / divisor, for a divisor with its top bit set and n.high below it, as
// the quotient word and a word below it that rounds as the remainder does:
// its top bit for a remainder of at least half the divisor, a bit below it
// for a remainder other than zero and one half.
constexpr TwoWords divideForRounding(TwoWords n, std::uint64_t divisor) {
    const QuotientWord q = divideWords(n, divisor);
    const std::uint64_t complement = divisor - q.remainder;
    return {q.quotient,
            (std::uint64_t{q.remainder >= complement} << 63) |
                (std::uint64_t{q.remainder != complement} & std::uint64_t{q.remainder != 0})};
}

// The rounding rule: 1 when n.high + n.low / 2^64 rounds up to n.high + 1,
// to nearest with ties to even, else 0. No branch.
constexpr std::uint64_t roundingIncrement(TwoWords n) {
    return (n.low >> 63) & (static_cast<std::uint64_t>((n.low << 1) != 0) | (n.high & 1));
}

// Whether n.low is one half or more: without it nothing rounds up, and an
// exact value takes no further step.
constexpr bool atLeastHalf(TwoWords n) {
    return (n.low >> 63) != 0;
}

// x / 2^count rounded to an integer by the rule; count >= 0.
constexpr std::uint64_t shiftRightRounded(std::uint64_t x, int count) {
    const TwoWords n = shiftRightSticky({x, 0}, count);
    return n.high + roundingIncrement(n);
}

} // namespace veskaron::software
