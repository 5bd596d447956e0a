// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

// Two-word integers for the software extended arithmetic: the 128-bit
// product of two 64-bit words and the 64-bit quotient of a 128-bit value,
// with unsigned __int128 where the compiler has it and in 32-bit halves
// elsewhere.

namespace veskaron::software {

// high × 2^64 + low.
struct Words {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

struct QuotientWord {
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
};

constexpr Words portableMultiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

// (high, low) / divisor for a divisor with its top bit set and high below it,
// by two steps of 64 / 32 bits with Knuth's correction of each estimate.
constexpr QuotientWord portableDivide(Words n, std::uint64_t divisor) {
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

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 TwoWords;

constexpr Words multiplyWords(std::uint64_t a, std::uint64_t b) {
    const TwoWords product = static_cast<TwoWords>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}
constexpr QuotientWord divideWords(Words n, std::uint64_t divisor) {
    const TwoWords dividend = (static_cast<TwoWords>(n.high) << 64) | n.low;
    const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
    return {quotient, n.low - quotient * divisor};
}
#else
constexpr Words multiplyWords(std::uint64_t a, std::uint64_t b) {
    return portableMultiply(a, b);
}
constexpr QuotientWord divideWords(Words n, std::uint64_t divisor) {
    return portableDivide(n, divisor);
}
#endif

// n shifted right by `count` bits, any bits shifted out kept in the lowest
// bit (a sticky bit), so that rounding further up sees them.
constexpr Words shiftRightSticky(Words n, int count) {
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

constexpr Words shiftLeft(Words n, int count) {
    if (count == 0) return n;
    if (count < 64) return {(n.high << count) | (n.low >> (64 - count)), n.low << count};
    return {n.low << (count - 64), 0};
}

constexpr int leadingZeros(Words n) {
    return n.high != 0 ? std::countl_zero(n.high) : 64 + std::countl_zero(n.low);
}

} // namespace veskaron::software
