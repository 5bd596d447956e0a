// SPDX-License-Identifier: GPL-3.0-or-later
// base ^ exponent in the software extended format: t = exponent * log2 |base|
// rounded once, n = t rounded to an integer, f = t - n, then 2^|f| - 1, the
// sum with 1 and for a negative f the reciprocal, each rounded once, and the
// exact scaling by 2^n.

#include <cstdint>

#include "arithmetic/float80.hpp"
#include "arithmetic/softwareFormat.hpp"
#include "arithmetic/softwarePowerSteps.hpp"
#include "arithmetic/wideWords.hpp"

namespace veskaron::software {

namespace {

// An operand's kind and, when it is finite, its magnitude.
struct Parts {
    Kind kind = Kind::zero;
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

Parts partsOf(Float80 x) {
    const Kind kind = kindOf(x);
    if (kind != Kind::finite) return {kind, isNegative(x), 0, 0};
    const Unpacked u = unpack(x);
    return {kind, u.negative, u.significand, u.exponent};
}

constexpr Float80 one{integerBit, extendedBias};
constexpr Float80 positiveZero{0, 0};

// Whether y is an integer of magnitude 1 up to below 2^64, and whether it is odd.
bool isWholeOfMagnitudeUpTo64Bits(const Parts& y, bool& odd) {
    if (y.kind != Kind::finite || y.exponent < 0 || y.exponent > 63) return false;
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
    if (t.kind == Kind::zero) return s;
    int n = 0;
    if (t.exponent < -1 || (t.exponent == -1 && t.significand == integerBit)) {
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
// extended subnormal below the normal range, or an infinity above it, quietly.
Float80 scaled(std::uint64_t significand, int e, bool negative) {
    unsigned faults = 0;
    return roundToExtended(negative, e, {significand, 0}, faults);
}

} // namespace

Float80 power(Float80 base, Float80 exponent, PowerFault& fault) {
    fault = PowerFault::none;
    const Parts y = partsOf(exponent);
    Parts x = partsOf(base);

    // Steps 1 to 3: a zero exponent, a zero base, a negative base.
    if (y.kind == Kind::zero) return one;
    if (x.kind == Kind::zero) {
        if (y.negative && !isNaNOrUnsupported(y.kind)) fault = PowerFault::illegalFunctionCall;
        return positiveZero;
    }
    bool negate = false;
    if (x.negative && !isNaNOrUnsupported(x.kind)) {
        if (!isWholeOfMagnitudeUpTo64Bits(y, negate)) {
            fault = PowerFault::illegalFunctionCall;
            return positiveZero;
        }
        x.negative = false;
    }

    // Step 4. A t that is not a number comes only from an operand that is
    // not one, or from an infinite exponent with log2 1 = 0.
    const bool baseIsOne = x.kind == Kind::finite && x.significand == integerBit && x.exponent == 0;
    if (isNaNOrUnsupported(x.kind) || isNaNOrUnsupported(y.kind) ||
        (y.kind == Kind::infinity && baseIsOne)) {
        fault = PowerFault::overflow;
        return positiveZero;
    }
    Parts t;
    if (x.kind == Kind::infinity || y.kind == Kind::infinity) {
        // log2 of an infinity is +infinity; an infinite y times log2 x.
        t.kind = Kind::infinity;
        t.negative = x.kind == Kind::infinity ? y.negative : y.negative != (x.exponent < 0);
    } else if (baseIsOne) {
        t.kind = Kind::zero;
    } else {
        t = partsOf(
            roundedLog2Product(x.significand, x.exponent, y.significand, y.exponent, y.negative));
    }

    // Step 5: |t| >= 32767.5.
    if (t.kind == Kind::infinity ||
        (t.kind == Kind::finite &&
         (t.exponent > 14 || (t.exponent == 14 && t.significand >= 0xFFFF000000000000)))) {
        if (t.negative) return positiveZero;
        fault = PowerFault::overflow;
        return positiveZero;
    }

    // Steps 6 and 7: r = (2^|f| - 1) + 1, and 1 / r for a negative f.
    const Split s = split(t);
    std::uint64_t r = integerBit;
    int e = s.n;
    if (s.g != 0) {
        // 1 + (2^|f| - 1) < 2 has its last place at 2^-63.
        const Parts m = partsOf(roundedExp2Minus1(s.g, s.ge));
        r = integerBit +
            wide::shiftRightRounded(m.significand, m.exponent < -200 ? 200 : -m.exponent);
        if (s.fNegative && r != integerBit) {
            // 1 / r = (2^127 / r) * 2^-64, the quotient in (2^63, 2^64).
            std::uint64_t remainder = 0;
            const std::uint64_t q = wide::divideWide({integerBit, 0}, r, remainder);
            r = q + (remainder >= r - remainder ? 1 : 0);
            e -= 1;
        }
    }

    // Steps 8 and 9.
    return scaled(r, e, negate);
}

} // namespace veskaron::software
