// SPDX-License-Identifier: GPL-3.0-or-later
// base ^ exponent in the software extended format: t = exponent * log2 |base|
// rounded once, n = t rounded to an integer, f = t - n, then 2^|f| - 1, the
// sum with 1 and for a negative f the reciprocal, each rounded once, and the
// exact scaling by 2^n.

#include <bit>
#include <cstdint>

#include "runtime/float80.hpp"
#include "runtime/softwarePowerSteps.hpp"
#include "runtime/wideWords.hpp"

namespace veskaron::software {

namespace {

constexpr int exponentBias = 16383;
constexpr std::uint64_t topBit = std::uint64_t{1} << 63;
constexpr std::uint16_t signBit = 0x8000;
constexpr std::uint16_t infinityField = 0x7FFF;

// An extended value taken apart: a finite non-zero magnitude is
// significand * 2^(exponent - 63) with the significand's top bit set.
struct Parts {
    enum Kind { zero, finite, infinite, notANumber } kind = zero;
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

Parts unpack(Float80 x) {
    Parts p;
    p.negative = x.signExponent & signBit;
    const int field = x.signExponent & infinityField;
    if (field == infinityField) {
        p.kind = x.significand == topBit ? Parts::infinite : Parts::notANumber;
    } else if (field == 0) {
        if (x.significand == 0) return p;
        // Subnormals (and pseudo-subnormals) are normalised.
        const int zeros = std::countl_zero(x.significand);
        p.kind = Parts::finite;
        p.significand = x.significand << zeros;
        p.exponent = 1 - exponentBias - zeros;
    } else if (!(x.significand & topBit)) {
        // An unnormal is not a number to the x87 either.
        p.kind = Parts::notANumber;
    } else {
        p.kind = Parts::finite;
        p.significand = x.significand;
        p.exponent = field - exponentBias;
    }
    return p;
}

constexpr Float80 one{topBit, exponentBias};
constexpr Float80 positiveZero{0, 0};

// Whether y is an integer of magnitude 1 up to below 2^64, and whether it is odd.
bool isWholeOfMagnitudeUpTo64Bits(const Parts& y, bool& odd) {
    if (y.kind != Parts::finite || y.exponent < 0 || y.exponent > 63) return false;
    const int fractionBits = 63 - y.exponent;
    if (fractionBits > 0 && (y.significand << (64 - fractionBits)) != 0) return false;
    odd = (y.significand >> fractionBits) & 1;
    return true;
}

// t split into the nearest integer n (ties to even) and f = t - n, exact,
// |f| = G * 2^ge; G is 0 when t is an integer. |t| < 32767.5.
struct Split {
    int n = 0;
    bool fNegative = false;
    std::uint64_t g = 0;
    int ge = 0;
};

Split split(const Parts& t) {
    Split s;
    if (t.kind == Parts::zero) return s;
    int n = 0;
    if (t.exponent < -1 || (t.exponent == -1 && t.significand == topBit)) {
        s.fNegative = t.negative;
        s.g = t.significand;
        s.ge = t.exponent - 63;
    } else if (t.exponent == -1) {
        n = 1;
        s.fNegative = !t.negative;
        s.g = 0 - t.significand;
        s.ge = -64;
    } else {
        const int shift = 63 - t.exponent;
        const std::uint64_t whole = t.significand >> shift;
        const std::uint64_t fraction = t.significand & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const bool up = fraction > half || (fraction == half && (whole & 1));
        n = static_cast<int>(whole + up);
        s.fNegative = up != t.negative;
        s.g = up ? (std::uint64_t{1} << shift) - fraction : fraction;
        s.ge = -shift;
    }
    s.n = t.negative ? -n : n;
    return s;
}

// r * 2^e with r = significand * 2^-63 in [1/2, 2): exact, or rounded to an
// extended subnormal below the normal range, or an infinity above it.
Float80 scaled(std::uint64_t significand, long e, bool negative) {
    const std::uint16_t sign = negative ? signBit : 0;
    const long biased = e + exponentBias;
    if (biased >= infinityField) return {topBit, static_cast<std::uint16_t>(sign | infinityField)};
    if (biased >= 1) return {significand, static_cast<std::uint16_t>(sign | biased)};
    const long shift = 1 - biased;
    const std::uint64_t kept =
        wide::shiftRightRounded(significand, shift > 65 ? 65 : static_cast<int>(shift));
    return {kept, static_cast<std::uint16_t>(sign | (kept >> 63))};
}

} // namespace

Float80 power(Float80 base, Float80 exponent, PowerFault& fault) {
    fault = PowerFault::none;
    const Parts y = unpack(exponent);
    Parts x = unpack(base);

    // Steps 1 to 3: a zero exponent, a zero base, a negative base.
    if (y.kind == Parts::zero) return one;
    if (x.kind == Parts::zero) {
        if (y.negative && y.kind != Parts::notANumber) fault = PowerFault::illegalFunctionCall;
        return positiveZero;
    }
    bool negate = false;
    if (x.negative && x.kind != Parts::notANumber) {
        if (!isWholeOfMagnitudeUpTo64Bits(y, negate)) {
            fault = PowerFault::illegalFunctionCall;
            return positiveZero;
        }
        x.negative = false;
    }

    // Step 4. A t that is not a number comes only from an operand that is
    // not one, or from an infinite exponent with log2 1 = 0.
    const bool baseIsOne = x.kind == Parts::finite && x.significand == topBit && x.exponent == 0;
    if (x.kind == Parts::notANumber || y.kind == Parts::notANumber ||
        (y.kind == Parts::infinite && baseIsOne)) {
        fault = PowerFault::overflow;
        return positiveZero;
    }
    Parts t;
    if (x.kind == Parts::infinite || y.kind == Parts::infinite) {
        // log2 of an infinity is +infinity; an infinite y times log2 x.
        t.kind = Parts::infinite;
        t.negative = x.kind == Parts::infinite ? y.negative : y.negative != (x.exponent < 0);
    } else if (baseIsOne) {
        t.kind = Parts::zero;
    } else {
        t = unpack(
            roundedLog2Product(x.significand, x.exponent, y.significand, y.exponent, y.negative));
    }

    // Step 5: |t| >= 32767.5.
    if (t.kind == Parts::infinite ||
        (t.kind == Parts::finite &&
         (t.exponent > 14 || (t.exponent == 14 && t.significand >= 0xFFFF000000000000)))) {
        if (t.negative) return positiveZero;
        fault = PowerFault::overflow;
        return positiveZero;
    }

    // Steps 6 and 7: r = (2^|f| - 1) + 1, and 1 / r for a negative f.
    const Split s = split(t);
    std::uint64_t r = topBit;
    long e = s.n;
    if (s.g != 0) {
        // 1 + (2^|f| - 1) < 2 has its last place at 2^-63.
        const Parts m = unpack(roundedExp2Minus1(s.g, s.ge));
        r = topBit + wide::shiftRightRounded(m.significand, m.exponent < -200 ? 200 : -m.exponent);
        if (s.fNegative && r != topBit) {
            // 1 / r = (2^127 / r) * 2^-64, the quotient in (2^63, 2^64).
            std::uint64_t remainder = 0;
            const std::uint64_t q = wide::divideWide({topBit, 0}, r, remainder);
            r = q + (remainder >= r - remainder ? 1 : 0);
            e -= 1;
        }
    }

    // Steps 8 and 9.
    return scaled(r, e, negate);
}

} // namespace veskaron::software
