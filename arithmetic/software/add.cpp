// SPDX-License-Identifier: GPL-3.0-or-later
// Addition and subtraction of extended values in integers: the exact sum in
// two words (the bits below them only as a sticky bit), rounded once.

#include "arithmetic/software.hpp"
#include "arithmetic/software/fields.hpp"
#include "arithmetic/software/nanRules.hpp"
#include "arithmetic/software/roundPack.hpp"

namespace veskaron::software {

namespace {

// a + b for two finite non-zero values, b's sign given apart (subtraction
// flips it). The common cases go without branches on the bits, as operands
// in a formula come in any order and sign.
[[gnu::always_inline]] inline Float80 addFinite(Unpacked a, Unpacked b, Faults& faults) {
    // The larger magnitude first, chosen by masks: a branch here would be
    // mispredicted half the time.
    const bool swap = static_cast<unsigned>(b.exponent > a.exponent) |
                      (static_cast<unsigned>(b.exponent == a.exponent) &
                       static_cast<unsigned>(b.significand > a.significand));
    const std::uint64_t swapMask = 0 - std::uint64_t{swap};
    const std::uint64_t exchanged = (a.significand ^ b.significand) & swapMask;
    const unsigned signs = static_cast<unsigned>(a.negative) ^ static_cast<unsigned>(b.negative);
    const int exponents = (a.exponent ^ b.exponent) & static_cast<int>(swapMask);
    const Unpacked larger{(static_cast<unsigned>(a.negative) ^ (signs & swap)) != 0,
                          a.exponent ^ exponents, a.significand ^ exchanged};
    const std::uint64_t smallerSignificand = b.significand ^ exchanged;
    const int distance = larger.exponent - (b.exponent ^ exponents);
    // Both operands one place to the right, so that a sum cannot carry out
    // of the two words. Up to 62 places the two words hold the smaller
    // exactly; beyond that it is in part or in whole a sticky bit.
    const TwoWords x{larger.significand >> 1, larger.significand << 63};
    TwoWords y = distance < 63 ? TwoWords{smallerSignificand >> (distance + 1),
                                          (smallerSignificand << 1) << (62 - distance)}
                               : shiftRightSticky({smallerSignificand, 0},
                                                  distance < 127 ? distance + 1 : 128);
    // A difference adds the two's complement of the smaller.
    const unsigned subtract = signs;
    const std::uint64_t complement = 0 - std::uint64_t{subtract};
    y = {y.high ^ complement, y.low ^ complement};
    const std::uint64_t lowSum = x.low + y.low;
    const std::uint64_t low = lowSum + subtract;
    const std::uint64_t carry = static_cast<std::uint64_t>(lowSum < x.low) | (low < lowSum);
    const TwoWords result{x.high + y.high + carry, low};
    // Cancellation of 63 bits or more leaves the high word zero: the
    // operands were close and the difference is exact.
    if (result.high == 0 && result.low == 0) return signedZero(false);
    const int shift = leadingZeros(result);
    return roundToExtended(larger.negative, larger.exponent + 1 - shift, shiftLeft(result, shift),
                           faults);
}

// a + b or a - b where an operand is zero, subnormal, infinite or a NaN.
[[gnu::noinline]] Float80 addOthers(Float80 a, Float80 b, bool subtract, Faults& faults) {
    const Kind kindA = kindOf(a), kindB = kindOf(b);
    if (isNaNOrUnsupported(kindA) || isNaNOrUnsupported(kindB))
        return propagateNaN(a, kindA, b, kindB, faults);
    const bool negativeA = isNegative(a);
    const bool negativeB = isNegative(b) != subtract;
    if (kindA == Kind::infinity || kindB == Kind::infinity) {
        if (kindA == Kind::infinity && kindB == Kind::infinity && negativeA != negativeB)
            return invalid(faults);
        return signedInfinity(kindA == Kind::infinity ? negativeA : negativeB);
    }
    if (kindA == Kind::zero && kindB == Kind::zero) return signedZero(negativeA && negativeB);
    if (kindA == Kind::zero || kindB == Kind::zero) {
        // The other operand, a subnormal or pseudo-denormal one in canonical bits.
        Unpacked x = unpack(kindA == Kind::zero ? b : a);
        x.negative = kindA == Kind::zero ? negativeB : negativeA;
        return roundToExtended(x.negative, x.exponent, {x.significand, 0}, faults);
    }
    Unpacked y = unpack(b);
    y.negative = negativeB;
    return addFinite(unpack(a), y, faults);
}

} // namespace

Float80 add(Float80 a, Float80 b, Faults& faults) {
    if (bothNormal(a, b)) return addFinite(unpackNormal(a), unpackNormal(b), faults);
    return addOthers(a, b, false, faults);
}

Float80 subtract(Float80 a, Float80 b, Faults& faults) {
    if (bothNormal(a, b)) {
        Unpacked y = unpackNormal(b);
        y.negative = !y.negative;
        return addFinite(unpackNormal(a), y, faults);
    }
    return addOthers(a, b, true, faults);
}

} // namespace veskaron::software
