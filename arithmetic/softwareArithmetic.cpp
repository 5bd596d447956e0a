// SPDX-License-Identifier: GPL-3.0-or-later
// The four operations of the extended format in integers: the exact result
// in two words (the bits below them only as a sticky bit), rounded once.

#include "arithmetic/softwareFormat.hpp"

namespace veskaron::software {

namespace {

// The common case of the rounding with no branch on the bits: a normal
// result that does not carry into the next binade. The rest goes the long
// way.
[[gnu::always_inline]] inline Float80 rounded(bool negative, int exponent, Words value,
                                              unsigned& faults) {
    const int field = exponent + extendedBias;
    const std::uint64_t up = (value.low >> 63) & (((value.low << 1) != 0) | (value.high & 1));
    const std::uint64_t significand = value.high + up;
    if (static_cast<unsigned>(field - 1) >= extendedExponentMask - 1 || significand == 0)
        [[unlikely]]
        return roundToExtended(negative, exponent, value, faults);
    return {significand, static_cast<std::uint16_t>((negative ? extendedSignBit : 0) |
                                                    static_cast<unsigned>(field))};
}

// A NaN operand comes out quieted, the larger significand of two (the
// positive one of equal significands); a signaling one or an operand the x87
// does not support is an invalid operation, and the latter gives the default
// NaN.
Float80 resultOfNaN(Float80 a, Kind kindA, Float80 b, Kind kindB, unsigned& faults) {
    if (kindA == Kind::unsupported || kindB == Kind::unsupported) {
        faults |= invalidFault;
        return defaultNaN;
    }
    if (kindA == Kind::signalingNaN || kindB == Kind::signalingNaN) faults |= invalidFault;
    const bool nanA = kindA == Kind::quietNaN || kindA == Kind::signalingNaN;
    const bool nanB = kindB == Kind::quietNaN || kindB == Kind::signalingNaN;
    Float80 result = nanA ? a : b;
    if (nanA && nanB) {
        if (b.significand > a.significand) result = b;
        if (a.significand == b.significand) result.signExponent = a.signExponent & b.signExponent;
    }
    result.significand |= quietBit;
    return result;
}

Float80 invalid(unsigned& faults) {
    faults |= invalidFault;
    return defaultNaN;
}

// a + b for two finite non-zero values, b's sign given apart (subtraction
// flips it). The common cases go without branches on the bits, as operands
// in a formula come in any order and sign.
[[gnu::always_inline]] inline Float80 addFinite(Unpacked a, Unpacked b, unsigned& faults) {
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
    const Words x{larger.significand >> 1, larger.significand << 63};
    Words y = distance < 63
                  ? Words{smallerSignificand >> (distance + 1), (smallerSignificand << 1)
                                                                    << (62 - distance)}
                  : shiftRightSticky({smallerSignificand, 0}, distance < 127 ? distance + 1 : 128);
    // A difference adds the two's complement of the smaller.
    const unsigned subtract = signs;
    const std::uint64_t complement = 0 - std::uint64_t{subtract};
    y = {y.high ^ complement, y.low ^ complement};
    const std::uint64_t lowSum = x.low + y.low;
    const std::uint64_t low = lowSum + subtract;
    const std::uint64_t carry = static_cast<std::uint64_t>(lowSum < x.low) | (low < lowSum);
    Words result{x.high + y.high + carry, low};
    int exponent = larger.exponent + 1;
    if (result.high == 0) {
        // Cancellation of 63 bits or more: the operands were close and the
        // difference is exact.
        if (result.low == 0) return signedZero(false);
        const int shift = leadingZeros(result);
        return rounded(larger.negative, exponent - shift, shiftLeft(result, shift), faults);
    }
    const int shift = std::countl_zero(result.high);
    result = {(result.high << shift) | ((result.low >> 1) >> (63 - shift)), result.low << shift};
    exponent -= shift;
    return rounded(larger.negative, exponent, result, faults);
}

// a + b or a - b where an operand is zero, subnormal, infinite or a NaN.
[[gnu::noinline]] Float80 addOthers(Float80 a, Float80 b, bool subtract, unsigned& faults) {
    const Kind kindA = kindOf(a), kindB = kindOf(b);
    if (isNaNOrUnsupported(kindA) || isNaNOrUnsupported(kindB))
        return resultOfNaN(a, kindA, b, kindB, faults);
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

Float80 add(Float80 a, Float80 b, unsigned& faults) {
    if (bothNormal(a, b)) return addFinite(unpackNormal(a), unpackNormal(b), faults);
    return addOthers(a, b, false, faults);
}

Float80 subtract(Float80 a, Float80 b, unsigned& faults) {
    if (bothNormal(a, b)) {
        Unpacked y = unpackNormal(b);
        y.negative = !y.negative;
        return addFinite(unpackNormal(a), y, faults);
    }
    return addOthers(a, b, true, faults);
}

namespace {

[[gnu::always_inline]] inline Float80 multiplyFinite(Unpacked x, Unpacked y, unsigned& faults) {
    Words product = multiplyWords(x.significand, y.significand);
    // The product of two significands lies in [2^126, 2^128): at most one
    // place to normalise.
    const unsigned low = 1 - static_cast<unsigned>(product.high >> 63);
    product = {(product.high << low) | ((product.low >> 63) & low), product.low << low};
    return rounded(x.negative != y.negative, x.exponent + y.exponent + 1 - static_cast<int>(low),
                   product, faults);
}

[[gnu::always_inline]] inline Float80 divideFinite(Unpacked x, Unpacked y, unsigned& faults) {
    // The quotient of the significands, scaled to fill 64 bits.
    const unsigned atLeast = x.significand >= y.significand;
    const Words dividend{x.significand >> atLeast,
                         (x.significand << 63) & (0 - std::uint64_t{atLeast})};
    const QuotientWord q = divideWords(dividend, y.significand);
    // The remainder as a word below the quotient: only whether it is zero,
    // below, at or above half the divisor matters to the rounding.
    const std::uint64_t complement = y.significand - q.remainder;
    const std::uint64_t below =
        (std::uint64_t{q.remainder >= complement} << 63) |
        (std::uint64_t{q.remainder != complement} & std::uint64_t{q.remainder != 0});
    const int exponent = x.exponent - y.exponent - 1 + static_cast<int>(atLeast);
    return rounded(x.negative != y.negative, exponent, {q.quotient, below}, faults);
}

[[gnu::noinline]] Float80 multiplyOthers(Float80 a, Float80 b, unsigned& faults) {
    const bool negative = isNegative(a) != isNegative(b);
    const Kind kindA = kindOf(a), kindB = kindOf(b);
    if (isNaNOrUnsupported(kindA) || isNaNOrUnsupported(kindB))
        return resultOfNaN(a, kindA, b, kindB, faults);
    const bool zero = kindA == Kind::zero || kindB == Kind::zero;
    if (kindA == Kind::infinity || kindB == Kind::infinity)
        return zero ? invalid(faults) : signedInfinity(negative);
    if (zero) return signedZero(negative);
    return multiplyFinite(unpack(a), unpack(b), faults);
}

[[gnu::noinline]] Float80 divideOthers(Float80 a, Float80 b, unsigned& faults) {
    const bool negative = isNegative(a) != isNegative(b);
    const Kind kindA = kindOf(a), kindB = kindOf(b);
    if (isNaNOrUnsupported(kindA) || isNaNOrUnsupported(kindB))
        return resultOfNaN(a, kindA, b, kindB, faults);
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

Float80 multiply(Float80 a, Float80 b, unsigned& faults) {
    if (bothNormal(a, b)) return multiplyFinite(unpackNormal(a), unpackNormal(b), faults);
    return multiplyOthers(a, b, faults);
}

Float80 divide(Float80 a, Float80 b, unsigned& faults) {
    if (bothNormal(a, b)) return divideFinite(unpackNormal(a), unpackNormal(b), faults);
    return divideOthers(a, b, faults);
}

} // namespace veskaron::software
