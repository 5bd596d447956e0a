// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Products, sums and quotients of 64-bit words, exact: unsigned __int128 where
// the compiler has it, halves of words where it does not (the two-word
// integers of the software arithmetic).

#include "arithmetic/softwareWords.hpp"

#include <bit>
#include <cstdint>

namespace veskaron::wide {

// A 128-bit value as two words.
using Pair = software::Words;

#ifdef __SIZEOF_INT128__
using Uint128 = software::TwoWords;

constexpr Pair toPair(Uint128 v) {
    return {static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)};
}
constexpr Uint128 fromPair(Pair p) {
    return (static_cast<Uint128>(p.high) << 64) | p.low;
}
#endif

// a * b, exact.
constexpr Pair multiplyWide(std::uint64_t a, std::uint64_t b) {
    return software::multiplyWords(a, b);
}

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

// (high, low) / divisor for high < divisor: the quotient, and the remainder in
// `remainder`. The divisor is first shifted up to its top bit, and the
// dividend with it.
constexpr std::uint64_t divideWide(Pair dividend, std::uint64_t divisor, std::uint64_t& remainder) {
    const int shift = std::countl_zero(divisor);
    const software::QuotientWord q =
        software::divideWords(software::shiftLeft(dividend, shift), divisor << shift);
    remainder = q.remainder >> shift;
    return q.quotient;
}

// x / 2^shift rounded to the nearest integer, ties to even; shift >= 1.
constexpr std::uint64_t shiftRightRounded(std::uint64_t x, int shift) {
    if (shift > 64) return 0;
    if (shift == 64) return x > (std::uint64_t{1} << 63) ? 1 : 0;
    const std::uint64_t kept = x >> shift;
    const std::uint64_t dropped = x & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return kept + ((dropped > half || (dropped == half && (kept & 1))) ? 1 : 0);
}

constexpr Pair add(Pair a, Pair b) {
    unsigned carry = 0;
    const std::uint64_t low = addCarry(a.low, b.low, carry);
    return {a.high + b.high + carry, low};
}

constexpr Pair subtract(Pair a, Pair b) {
    unsigned borrow = 0;
    const std::uint64_t low = subtractBorrow(a.low, b.low, borrow);
    return {a.high - b.high - borrow, low};
}

// a * 2^bits modulo 2^128, 0 < bits < 64.
constexpr Pair shiftLeft(Pair a, int bits) {
    return {(a.high << bits) | (a.low >> (64 - bits)), a.low << bits};
}

// The high half of the 256-bit product a * b, less by at most 2.
constexpr Pair multiplyHigh(Pair a, Pair b) {
    const Pair highHigh = multiplyWide(a.high, b.high);
    const Pair highLow = multiplyWide(a.high, b.low);
    const Pair lowHigh = multiplyWide(a.low, b.high);
    unsigned carry = 0;
    addCarry(highLow.low, lowHigh.low, carry);
    return add(add(highHigh, {0, highLow.high}), {0, lowHigh.high + carry});
}

} // namespace veskaron::wide
