// SPDX-License-Identifier: GPL-3.0-or-later
// Multiplication of extended values in integers: the exact product of the
// significands in two words, rounded once.

#include "arithmetic/software.hpp"
#include "arithmetic/software/fields.hpp"
#include "arithmetic/software/nanRules.hpp"
#include "arithmetic/software/roundPack.hpp"

namespace veskaron::software {

namespace {

[[gnu::always_inline]] inline Float80 multiplyFinite(Unpacked x, Unpacked y, Faults& faults) {
    TwoWords product = multiplyWords(x.significand, y.significand);
    // The product of two significands lies in [2^126, 2^128): at most one
    // place to normalise.
    const unsigned low = 1 - static_cast<unsigned>(product.high >> 63);
    product = {(product.high << low) | ((product.low >> 63) & low), product.low << low};
    return roundToExtended(x.negative != y.negative,
                           x.exponent + y.exponent + 1 - static_cast<int>(low), product, faults);
}

[[gnu::noinline]] Float80 multiplyOthers(Float80 a, Float80 b, Faults& faults) {
    const bool negative = isNegative(a) != isNegative(b);
    const Kind kindA = kindOf(a), kindB = kindOf(b);
    if (isNaNOrUnsupported(kindA) || isNaNOrUnsupported(kindB))
        return propagateNaN(a, kindA, b, kindB, faults);
    const bool zero = kindA == Kind::zero || kindB == Kind::zero;
    if (kindA == Kind::infinity || kindB == Kind::infinity)
        return zero ? invalid(faults) : signedInfinity(negative);
    if (zero) return signedZero(negative);
    return multiplyFinite(unpack(a), unpack(b), faults);
}

} // namespace

Float80 multiply(Float80 a, Float80 b, Faults& faults) {
    if (bothNormal(a, b)) return multiplyFinite(unpackNormal(a), unpackNormal(b), faults);
    return multiplyOthers(a, b, faults);
}

} // namespace veskaron::software
