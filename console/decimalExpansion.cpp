// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/decimalExpansion.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

namespace veskaron {
namespace {

constexpr std::uint64_t sixteenDigitsTop = 10'000'000'000'000'000; // 10^16
constexpr std::uint64_t sixteenDigitsLow = 1'000'000'000'000'000;  // 10^15

// The rounded digits of an expansion whose first 16 digits are `leading`
// (10^15 to 10^16 - 1) and whose digits after them make more than half a unit
// of the last (side 1), exactly half (0) or less (-1): a tie goes to even.
SixteenDigits roundAtSixteen(std::uint64_t leading, int exponent, int side) {
    const bool up = side > 0 || (side == 0 && leading % 2 == 1);
    if (up && ++leading == sixteenDigitsTop) {
        leading = sixteenDigitsLow;
        ++exponent;
    }
    return {leading, exponent};
}

// --- The exact expansion ---------------------------------------------------

// A non-negative integer in base 10^9, lowest limb first. The largest a real
// needs is a 24-bit integer times 5^149 (the smallest subnormal), 112 digits:
// 13 limbs.
constexpr std::uint32_t limbBase = 1'000'000'000;
constexpr int limbDigits = 9;
constexpr std::size_t mostLimbs = 16;

struct DecimalLimbs {
    std::array<std::uint32_t, mostLimbs> limbs{};
    std::size_t count = 0;
};

void multiplyLimbs(DecimalLimbs& n, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n.count; ++i) {
        const std::uint64_t product = std::uint64_t{n.limbs[i]} * factor + carry;
        n.limbs[i] = static_cast<std::uint32_t>(product % limbBase);
        carry = product / limbBase;
    }
    while (carry > 0) {
        n.limbs[n.count++] = static_cast<std::uint32_t>(carry % limbBase);
        carry /= limbBase;
    }
}

// The digits of n, most significant first; returns their count.
std::size_t limbText(const DecimalLimbs& n, char* text) {
    std::size_t length = 0;
    char top[limbDigits];
    int topLength = 0;
    for (std::uint32_t limb = n.limbs[n.count - 1]; limb > 0; limb /= 10)
        top[topLength++] = static_cast<char>('0' + limb % 10);
    while (topLength > 0) text[length++] = top[--topLength];
    for (std::size_t i = n.count - 1; i-- > 0;) {
        std::uint32_t limb = n.limbs[i];
        for (int d = limbDigits - 1; d >= 0; --d) {
            text[length + static_cast<std::size_t>(d)] = static_cast<char>('0' + limb % 10);
            limb /= 10;
        }
        length += limbDigits;
    }
    return length;
}

#ifdef __SIZEOF_INT128__
// --- The short way ---------------------------------------------------------

__extension__ typedef unsigned __int128 Wide;

constexpr std::array<Wide, 39> powersOfTen = [] {
    std::array<Wide, 39> powers{};
    Wide power = 1;
    for (Wide& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// 5^k up to the largest below 2^128, with the bits each takes.
constexpr int largestFivePower = 55;
struct FivePower {
    Wide value;
    int bits;
};
constexpr std::array<FivePower, largestFivePower + 1> powersOfFive = [] {
    std::array<FivePower, largestFivePower + 1> powers{};
    Wide power = 1;
    for (FivePower& p : powers) {
        int bits = 0;
        for (Wide v = power; v > 0; v >>= 1) ++bits;
        p = {power, bits};
        power *= 5;
    }
    return powers;
}();

int bitLength(Wide n) {
    const auto high = static_cast<std::uint64_t>(n >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(n));
}

// The number of decimal digits of n > 0: bits x log10 2, rounded down, is
// that count or one less (1233 / 4096 is log10 2 closely enough up to 128 bits).
int decimalLength(Wide n) {
    const int estimate = (bitLength(n) * 1233) >> 12;
    return estimate + (n >= powersOfTen[static_cast<std::size_t>(estimate)] ? 1 : 0);
}
#endif

} // namespace

// A float is m x 2^e with an integer m; for e < 0 that is m x 5^-e x 10^e.
SixteenDigits exactSixteenDigits(float x) {
    int binaryExponent = 0;
    const float fraction = std::frexp(std::abs(x), &binaryExponent);
    auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    binaryExponent -= 24;
    DecimalLimbs n;
    n.limbs[0] = mantissa % limbBase;
    n.limbs[1] = mantissa / limbBase;
    n.count = n.limbs[1] == 0 ? 1 : 2;
    int decimalExponent = 0;
    // Up to 2^29 or 5^13 at a time: a limb times either still fits 64 bits.
    while (binaryExponent > 0) {
        const int step = std::min(binaryExponent, 29);
        multiplyLimbs(n, std::uint32_t{1} << step);
        binaryExponent -= step;
    }
    while (binaryExponent < 0) {
        const int step = std::min(-binaryExponent, 13);
        std::uint32_t factor = 1;
        for (int i = 0; i < step; ++i) factor *= 5;
        multiplyLimbs(n, factor);
        binaryExponent += step;
        decimalExponent -= step;
    }

    char text[mostLimbs * limbDigits];
    const std::size_t length = limbText(n, text);
    constexpr auto kept = static_cast<std::size_t>(expandedDigits);
    std::uint64_t leading = 0;
    for (std::size_t i = 0; i < std::min(length, kept); ++i)
        leading = leading * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (length <= kept) {
        for (std::size_t i = length; i < kept; ++i) leading *= 10;
        return {leading, decimalExponent - static_cast<int>(kept - length)};
    }
    const char next = text[kept];
    const bool restZero =
        std::all_of(text + kept + 1, text + length, [](char c) { return c == '0'; });
    const int side = next > '5' || (next == '5' && !restZero) ? 1 : next < '5' ? -1 : 0;
    return roundAtSixteen(leading, decimalExponent + static_cast<int>(length - kept), side);
}

// The value as an odd integer m times 2^e; m x 2^e or m x 5^-e is the integer
// of its digits when it fits 128 bits, which the bits of the factors tell.
#ifdef __SIZEOF_INT128__
SixteenDigits shortSixteenDigits(float x) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x) & 0x7FFF'FFFF;
    const std::uint32_t biased = bits >> 23;
    std::uint32_t mantissa = bits & 0x7F'FFFF;
    int exponent = -149;
    if (biased > 0) {
        mantissa |= 0x80'0000;
        exponent = static_cast<int>(biased) - 150;
    }
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;

    Wide n = mantissa;
    int decimalExponent = 0;
    if (exponent >= 0) {
        n <<= exponent; // at most 2^128 - 2^104: the largest real
    } else {
        if (-exponent > largestFivePower) return {};
        const FivePower& five = powersOfFive[static_cast<std::size_t>(-exponent)];
        if (std::bit_width(mantissa) + five.bits > 128) return {};
        n *= five.value;
        decimalExponent = exponent;
    }

    const int length = decimalLength(n);
    if (length <= expandedDigits) {
        const int missing = expandedDigits - length;
        return {static_cast<std::uint64_t>(n) *
                    static_cast<std::uint64_t>(powersOfTen[static_cast<std::size_t>(missing)]),
                decimalExponent - missing};
    }
    // The digits past the 16th are cut: n / 10^cut, rounded.
    const int cut = length - expandedDigits;
    int side = 0;
    std::uint64_t leading = 0;
    if (exponent < 0) {
        // n = m x 5^k with k > cut, so n / 10^cut = m x 5^(k - cut) / 2^cut: a
        // shift, the bits shifted out the rest.
        const Wide shifted =
            Wide{mantissa} * powersOfFive[static_cast<std::size_t>(-exponent - cut)].value;
        leading = static_cast<std::uint64_t>(shifted >> cut);
        const Wide rest = shifted & ((Wide{1} << cut) - 1);
        const Wide half = Wide{1} << (cut - 1);
        side = rest > half ? 1 : rest < half ? -1 : 0;
    } else {
        const Wide divisor = powersOfTen[static_cast<std::size_t>(cut)];
        const Wide quotient = n / divisor;
        const Wide rest = n - quotient * divisor;
        const Wide half = divisor / 2;
        leading = static_cast<std::uint64_t>(quotient);
        side = rest > half ? 1 : rest < half ? -1 : 0;
    }
    return roundAtSixteen(leading, decimalExponent + cut, side);
}
#else
// Without 128-bit integers every value takes the exact expansion.
SixteenDigits shortSixteenDigits(float) {
    return {};
}
#endif

} // namespace veskaron
