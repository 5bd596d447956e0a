// SPDX-License-Identifier: GPL-3.0-or-later
// The order of two extended values, exact.

#include "arithmetic/software.hpp"
#include "arithmetic/software/fields.hpp"

namespace veskaron::software {

namespace {

// Magnitudes in the order of their bits, a subnormal's exponent field 0
// taken as 1 (a pseudo-denormal then equals the normal of the same bits).
bool magnitudeLess(Float80 a, Float80 b) {
    const int fieldA = exponentField(a) == 0 ? 1 : exponentField(a);
    const int fieldB = exponentField(b) == 0 ? 1 : exponentField(b);
    return fieldA < fieldB || (fieldA == fieldB && a.significand < b.significand);
}

} // namespace

// A NaN or unsupported operand leaves the two unordered: neither less nor
// equal.
Ordering compare(Float80 a, Float80 b) {
    const Kind kindA = kindOf(a), kindB = kindOf(b);
    if (isNaNOrUnsupported(kindA) || isNaNOrUnsupported(kindB)) return Ordering::greater;
    const bool negativeA = isNegative(a) && kindA != Kind::zero;
    const bool negativeB = isNegative(b) && kindB != Kind::zero;
    if (negativeA != negativeB) return negativeA ? Ordering::less : Ordering::greater;
    if (magnitudeLess(a, b)) return negativeA ? Ordering::greater : Ordering::less;
    if (magnitudeLess(b, a)) return negativeA ? Ordering::less : Ordering::greater;
    return Ordering::equal;
}

} // namespace veskaron::software
