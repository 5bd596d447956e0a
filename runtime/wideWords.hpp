// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Products, sums and quotients of 64-bit words, exact: unsigned __int128 where
// the compiler has it, halves of words where it does not.

#include <cstdint>

namespace veskaron::wide {

// A 128-bit value as two words.
struct Pair {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Uint128;

constexpr Pair toPair(Uint128 v) {
    return {static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)};
}
constexpr Uint128 fromPair(Pair p) {
    return (static_cast<Uint128>(p.high) << 64) | p.low;
}
#endif

// a * b, exact.
constexpr Pair multiplyWide(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    return toPair(static_cast<Uint128>(a) * b);
#else
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFFu)};
#endif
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
// `remainder`.
constexpr std::uint64_t divideWide(Pair dividend, std::uint64_t divisor, std::uint64_t& remainder) {
#ifdef __SIZEOF_INT128__
    const Uint128 n = fromPair(dividend);
    remainder = static_cast<std::uint64_t>(n % divisor);
    return static_cast<std::uint64_t>(n / divisor);
#else
    std::uint64_t r = dividend.high, q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const bool over = r >> 63;
        r = (r << 1) | ((dividend.low >> bit) & 1);
        q <<= 1;
        if (over || r >= divisor) {
            r -= divisor;
            q |= 1;
        }
    }
    remainder = r;
    return q;
#endif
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
