// SPDX-License-Identifier: GPL-3.0-or-later
// Division of extended values in integers: the quotient of the significands
// in a word, the remainder as a sticky word below it, rounded once.

#include "arithmetic/software.hpp"
#include "arithmetic/software/fields.hpp"
#include "arithmetic/software/nanRules.hpp"
#include "arithmetic/software/roundPack.hpp"

namespace veskaron::software {

namespace {

[[gnu::always_inline]] inline Float80 divideFinite(Unpacked x, Unpacked y, Faults& faults) {
    // The quotient of the significands, scaled to fill 64 bits.
    const unsigned atLeast = x.significand >= y.significand;
    const TwoWords dividend{x.significand >> atLeast,
                            (x.significand << 63) & (0 - std::uint64_t{atLeast})};
    const int exponent = x.exponent - y.exponent - 1 + static_cast<int>(atLeast);
    return roundToExtended(x.negative != y.negative, exponent,
                           divideForRounding(dividend, y.significand), faults);
}

[[gnu::noinline]] Float80 divideOthers(Float80 a, Float80 b, Faults& faults) {
    const bool negative = isNegative(a) != isNegative(b);
    const Kind kindA = kindOf(a), kindB = kindOf(b);
    if (isNaNOrUnsupported(kindA) || isNaNOrUnsupported(kindB))
        return propagateNaN(a, kindA, b, kindB, faults);
    if (kindA == Kind::infinity)
        return kindB == Kind::infinity ? invalid(faults) : signedInfinity(negative);
    if (kindB == Kind::infinity) return signedZero(negative);
    if (kindB == Kind::zero) {
        if (kindA == Kind::zero) return invalid(faults);
        faults |= zeroDivideFault;
        return signedInfinity(negative);
    }
    if (kindA == Kind::zero) return signedZero(negative);
    return divideFinite(unpack(a), unpack(b), faults);
}

} // namespace

Float80 divide(Float80 a, Float80 b, Faults& faults) {
    if (bothNormal(a, b)) return divideFinite(unpackNormal(a), unpackNormal(b), faults);
    return divideOthers(a, b, faults);
}

} // namespace veskaron::software
