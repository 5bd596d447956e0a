// SPDX-License-Identifier: GPL-3.0-or-later
// The four operations of the extended format in integers: the exact result
// in two words (the bits below them only as a sticky bit), rounded once.

#include "runtime/softwareFormat.hpp"

namespace veskaron::software {

Float80 roundToExtended(bool negative, int exponent, Words value, unsigned& faults) {
    const std::uint16_t sign = negative ? extendedSignBit : 0;
    int field = exponent + extendedBias;
    if (field <= 0) {
        // Below the normal range: the significand moves right to the
        // subnormal scale and rounds there, once.
        value = shiftRightSticky(value, field > -128 ? 1 - field : 128);
        field = 0;
    }
    std::uint64_t significand = value.high;
    const bool half = (value.low >> 63) != 0;
    const bool rest = (value.low << 1) != 0;
    if (half && (rest || (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) { // carried out: 2^64 is 2^63 one binade up
            significand = integerBit;
            ++field;
        }
    }
    if (field == 0) {
        // A subnormal that rounded up to 2^63 is the smallest normal.
        if ((significand & integerBit) != 0) field = 1;
    } else if (field >= extendedExponentMask) {
        faults |= overflowFault;
        return signedInfinity(negative);
    }
    return {significand, static_cast<std::uint16_t>(sign | field)};
}

namespace {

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

constexpr bool isNaNOrUnsupported(Kind kind) {
    return kind == Kind::quietNaN || kind == Kind::signalingNaN || kind == Kind::unsupported;
}

Float80 invalid(unsigned& faults) {
    faults |= invalidFault;
    return defaultNaN;
}

// a + b for two finite non-zero values, b's sign given apart (subtraction
// flips it).
Float80 addFinite(Unpacked a, Unpacked b, unsigned& faults) {
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        const Unpacked larger = b;
        b = a;
        a = larger;
    }
    const int distance = a.exponent - b.exponent;
    const Words smaller = shiftRightSticky({b.significand, 0}, distance < 128 ? distance : 128);
    if (a.negative == b.negative) {
        Words sum{a.significand + smaller.high, smaller.low};
        int exponent = a.exponent;
        if (sum.high < a.significand) { // a carry out of the top word
            sum = shiftRightSticky(sum, 1);
            sum.high |= integerBit;
            ++exponent;
        }
        return roundToExtended(a.negative, exponent, sum, faults);
    }
    Words difference{a.significand - smaller.high - (smaller.low != 0), 0 - smaller.low};
    if (difference.high == 0 && difference.low == 0) return signedZero(false);
    // Cancellation of more than one bit happens only when the operands were
    // close and the difference is exact.
    const int shift = leadingZeros(difference);
    return roundToExtended(a.negative, a.exponent - shift, shiftLeft(difference, shift), faults);
}

Float80 addSigned(Float80 a, Float80 b, bool subtract, unsigned& faults) {
    if (isNormal(a) && isNormal(b)) {
        Unpacked y = unpack(b);
        y.negative ^= subtract;
        return addFinite(unpack(a), y, faults);
    }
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
    return addSigned(a, b, false, faults);
}

Float80 subtract(Float80 a, Float80 b, unsigned& faults) {
    return addSigned(a, b, true, faults);
}

Float80 multiply(Float80 a, Float80 b, unsigned& faults) {
    const bool negative = isNegative(a) != isNegative(b);
    if (!isNormal(a) || !isNormal(b)) {
        const Kind kindA = kindOf(a), kindB = kindOf(b);
        if (isNaNOrUnsupported(kindA) || isNaNOrUnsupported(kindB))
            return resultOfNaN(a, kindA, b, kindB, faults);
        const bool zero = kindA == Kind::zero || kindB == Kind::zero;
        if (kindA == Kind::infinity || kindB == Kind::infinity)
            return zero ? invalid(faults) : signedInfinity(negative);
        if (zero) return signedZero(negative);
    }
    const Unpacked x = unpack(a), y = unpack(b);
    Words product = multiplyWords(x.significand, y.significand);
    int exponent = x.exponent + y.exponent + 1;
    if ((product.high & integerBit) == 0) {
        product = shiftLeft(product, 1);
        --exponent;
    }
    return roundToExtended(negative, exponent, product, faults);
}

Float80 divide(Float80 a, Float80 b, unsigned& faults) {
    const bool negative = isNegative(a) != isNegative(b);
    if (!isNormal(a) || !isNormal(b)) {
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
    }
    const Unpacked x = unpack(a), y = unpack(b);
    // The quotient of the significands, scaled to fill 64 bits.
    const bool atLeast = x.significand >= y.significand;
    const Words dividend =
        atLeast ? Words{x.significand >> 1, x.significand << 63} : Words{x.significand, 0};
    const QuotientWord q = divideWords(dividend, y.significand);
    // The remainder as a word below the quotient: only whether it is zero,
    // below, at or above half the divisor matters to the rounding.
    std::uint64_t below = 0;
    if (q.remainder != 0) {
        const std::uint64_t complement = y.significand - q.remainder;
        below = q.remainder < complement    ? 1
                : q.remainder == complement ? integerBit
                                            : integerBit | 1;
    }
    const int exponent = x.exponent - y.exponent - (atLeast ? 0 : 1);
    return roundToExtended(negative, exponent, {q.quotient, below}, faults);
}

} // namespace veskaron::software
