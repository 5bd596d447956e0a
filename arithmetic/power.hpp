// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of power, the same on both routes; only y × log2 x and 2^f - 1
// come from the route. The other steps are exact or correctly rounded in
// integers, as on the x87 unit (FRNDINT, FSUB, FADD, FDIV, FSCALE).

#include <cstdint>

#include "arithmetic/float80.hpp"
#include "arithmetic/load.hpp"
#include "arithmetic/software/fields.hpp"
#include "arithmetic/software/primitives.hpp"
#include "arithmetic/software/roundPack.hpp"

namespace veskaron {

// The pieces of power that both routes share.
namespace powerSteps {

inline constexpr Float80 one{integerBit, extendedBias};
inline constexpr Float80 positiveZero{0, 0};

// From this magnitude of t on, 2^t lies beyond the extended range.
inline constexpr software::Unpacked exponentLimit = software::unpack(loadDouble(32767.5));

constexpr bool magnitudeBelowLimit(const software::Unpacked& t) {
    return t.exponent < exponentLimit.exponent ||
           (t.exponent == exponentLimit.exponent && t.significand < exponentLimit.significand);
}

// Whether y is an integer of magnitude 1 up to below 2^64, and whether it is odd.
bool isWholeOfMagnitudeUpTo64Bits(Float80 y, bool& odd);

// t = n + f, n the nearest integer to t (ties to even), exactly, for a
// finite t other than 0 with |t| < 32767.5.
struct Split {
    int n = 0;
    bool fNegative = false;
    Float80 fMagnitude; // zero when t is an integer
};

Split split(const software::Unpacked& t);

} // namespace powerSteps

// base ^ exponent in nine steps, with the route's log2 and 2^x - 1: `Route`
// has y × log2 x, rounded to extended, as log2Product(y, x) for a finite
// x > 0 other than 1 and a finite y other than 0, and 2^f - 1, rounded, as
// exp2Minus1(f) for f in (0, 1/2]; neither has faults.
// 1. an exponent of zero gives 1;
// 2. a base of zero gives +0, and for a negative exponent a domain fault;
// 3. a negative base needs a whole exponent of magnitude 1 up to below 2^64
//    (else a domain fault), whose parity gives the sign of the result;
// 4. t = exponent × log2 |base|, rounded; an operand that is not a number,
//    and infinity × log2 1, give an overflow fault;
// 5. |t| >= 32767.5 (or t not a number) gives +0 for a negative t, else an
//    overflow fault;
// 6. t = n + f, n the nearest integer (ties to even), exact;
// 7. r = (2^|f| - 1) + 1, rounded, and 1 / r, rounded, for a negative f;
// 8. r × 2^n, exact but for a subnormal (rounded) or an infinity (quietly);
// 9. the sign from step 3.
template <class Route> Float80 powerBySteps(Float80 base, Float80 exponent, Faults& faults) {
    using powerSteps::one;
    using powerSteps::positiveZero;
    using software::Kind;
    using software::Unpacked;
    const Kind kindX = software::kindOf(base), kindY = software::kindOf(exponent);
    const bool yNotANumber = software::isNaNOrUnsupported(kindY);

    // Steps 1 to 3: a zero exponent, a zero base, a negative base.
    if (kindY == Kind::zero) return one;
    if (kindX == Kind::zero) {
        if (software::isNegative(exponent) && !yNotANumber) faults |= domainFault;
        return positiveZero;
    }
    Float80 x = base;
    bool negate = false;
    if (software::isNegative(base) && !software::isNaNOrUnsupported(kindX)) {
        if (!powerSteps::isWholeOfMagnitudeUpTo64Bits(exponent, negate)) {
            faults |= domainFault;
            return positiveZero;
        }
        x.signExponent &= extendedExponentMask;
    }

    // Step 4. A t that is not a number comes only from an operand that is
    // not one, or from an infinite exponent with log2 1 = 0.
    const bool baseIsOne = x == one;
    if (software::isNaNOrUnsupported(kindX) || yNotANumber ||
        (kindY == Kind::infinity && baseIsOne)) {
        faults |= overflowFault;
        return positiveZero;
    }
    Float80 t;
    if (kindX == Kind::infinity || kindY == Kind::infinity) {
        // log2 of an infinity is +infinity; an infinite y times log2 x.
        const bool xBelowOne = kindX != Kind::infinity && software::unpack(x).exponent < 0;
        t = software::signedInfinity(software::isNegative(exponent) != xBelowOne);
    } else if (!baseIsOne) {
        t = Route::log2Product(exponent, x);
    }

    // Step 5.
    const Kind kindT = software::kindOf(t);
    const Unpacked tParts = kindT == Kind::finite ? software::unpack(t) : Unpacked{};
    if (kindT != Kind::zero &&
        (kindT != Kind::finite || !powerSteps::magnitudeBelowLimit(tParts))) {
        if (software::isNegative(t) && !software::isNaNOrUnsupported(kindT)) return positiveZero;
        faults |= overflowFault;
        return positiveZero;
    }

    // Steps 6 and 7: r × 2^(e - 63).
    const powerSteps::Split s =
        kindT == Kind::zero ? powerSteps::Split{} : powerSteps::split(tParts);
    std::uint64_t r = integerBit;
    int e = s.n;
    const Float80 m = s.fMagnitude == Float80{} ? Float80{} : Route::exp2Minus1(s.fMagnitude);
    if (software::kindOf(m) != Kind::zero) {
        // 1 + (2^|f| - 1) < 2 has its last place at 2^-63.
        const Unpacked u = software::unpack(m);
        r += software::shiftRightRounded(u.significand, -u.exponent);
        if (s.fNegative && r != integerBit) {
            // 1 / r = (2^127 / r) × 2^-64, the quotient in (2^63, 2^64).
            const software::TwoWords q = software::divideForRounding({integerBit, 0}, r);
            r = q.high + software::roundingIncrement(q);
            e -= 1;
        }
    }

    // Steps 8 and 9.
    Faults quiet = 0;
    return software::roundToExtended(negate, e, {r, 0}, quiet);
}

} // namespace veskaron
