// SPDX-License-Identifier: GPL-3.0-or-later
// The operations of the extended format besides the four: floor, round,
// compare, and the stores to binary32 and binary64.

#include "arithmetic/softwareFormat.hpp"

namespace veskaron::software {

namespace {

constexpr Float80 minusOne{integerBit, extendedSignBit | extendedBias};

Float80 quieted(Float80 x) {
    if (kindOf(x) == Kind::unsupported) return defaultNaN;
    x.significand |= quietBit;
    return x;
}

// Magnitudes in the order of their bits, a subnormal's exponent field 0
// taken as 1 (a pseudo-denormal then equals the normal of the same bits).
bool magnitudeLess(Float80 a, Float80 b) {
    const int fieldA = exponentField(a) == 0 ? 1 : exponentField(a);
    const int fieldB = exponentField(b) == 0 ? 1 : exponentField(b);
    return fieldA < fieldB || (fieldA == fieldB && a.significand < b.significand);
}

// The bits of a binary format with `precision` significant bits, rounded
// once, nearest, ties to even; `finite` false for an infinity or a NaN.
template <int precision, int exponentBits> std::uint64_t narrowed(Float80 x, bool& finite) {
    constexpr int fractionBits = precision - 1;
    constexpr int bias = (1 << (exponentBits - 1)) - 1;
    constexpr std::uint64_t infinityBits = std::uint64_t{(1 << exponentBits) - 1} << fractionBits;
    constexpr std::uint64_t quietNaNBit = std::uint64_t{1} << (fractionBits - 1);
    const std::uint64_t sign =
        isNegative(x) ? std::uint64_t{1} << (fractionBits + exponentBits) : 0;
    finite = true;
    switch (kindOf(x)) {
    case Kind::zero: return sign;
    case Kind::infinity: finite = false; return sign | infinityBits;
    case Kind::quietNaN:
    case Kind::signalingNaN:
        finite = false;
        return sign | infinityBits | quietNaNBit | ((x.significand << 1) >> (64 - fractionBits));
    case Kind::unsupported:
        finite = false;
        return (std::uint64_t{1} << (fractionBits + exponentBits)) | infinityBits | quietNaNBit;
    case Kind::finite: break;
    }
    const Unpacked u = unpack(x);
    int exponent = u.exponent;
    if (exponent > bias) {
        finite = false;
        return sign | infinityBits;
    }
    const bool subnormal = exponent < 1 - bias;
    const int shift = 64 - precision + (subnormal ? 1 - bias - exponent : 0);
    const Words w = shiftRightSticky({u.significand, 0}, shift < 128 ? shift : 128);
    std::uint64_t m = w.high;
    if ((w.low >> 63) != 0 && ((w.low << 1) != 0 || (m & 1) != 0)) ++m;
    // A subnormal that rounds up to the smallest normal gets its exponent
    // field from the carry into bit `fractionBits`.
    if (subnormal) return sign | m;
    if (m >> precision != 0) {
        m >>= 1;
        ++exponent;
        if (exponent > bias) {
            finite = false;
            return sign | infinityBits;
        }
    }
    return sign | (std::uint64_t(exponent + bias) << fractionBits) |
           (m & ((std::uint64_t{1} << fractionBits) - 1));
}

} // namespace

Float80 floor(Float80 x) {
    const Kind kind = kindOf(x);
    if (isNaNOrUnsupported(kind)) return quieted(x);
    if (kind != Kind::finite) return x;
    const Unpacked u = unpack(x);
    if (u.exponent >= 63) return x;
    if (u.exponent < 0) return u.negative ? minusOne : signedZero(false);
    const int fractionBits = 63 - u.exponent;
    const std::uint64_t unit = std::uint64_t{1} << fractionBits;
    const std::uint64_t whole = x.significand & ~(unit - 1);
    if (whole == x.significand || !u.negative) return {whole, x.signExponent};
    // Negative with a fraction: one more in magnitude.
    if (whole + unit == 0) return {integerBit, static_cast<std::uint16_t>(x.signExponent + 1)};
    return {whole + unit, x.signExponent};
}

Float80 round(Float80 x, unsigned& faults) {
    const Kind kind = kindOf(x);
    if (kind == Kind::zero) return signedZero(false);
    if (kind != Kind::finite) {
        faults |= invalidFault;
        return defaultNaN;
    }
    const Unpacked u = unpack(x);
    if (u.exponent < -1) return signedZero(false); // below one half
    if (u.exponent >= 16) {
        faults |= invalidFault;
        return defaultNaN;
    }
    const Words w = shiftRightSticky({u.significand, 0}, 63 - u.exponent);
    std::uint64_t n = w.high;
    if ((w.low >> 63) != 0 && ((w.low << 1) != 0 || (n & 1) != 0)) ++n;
    if (n > (u.negative ? 32768u : 32767u)) {
        faults |= invalidFault;
        return defaultNaN;
    }
    return loadInteger(u.negative, n);
}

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

float store(Float80 x, unsigned& faults) {
    bool finite = true;
    const auto bits = static_cast<std::uint32_t>(narrowed<24, 8>(x, finite));
    if (!finite) faults |= overflowFault;
    return std::bit_cast<float>(bits);
}

double storeDouble(Float80 x) {
    bool finite = true;
    return std::bit_cast<double>(narrowed<53, 11>(x, finite));
}

} // namespace veskaron::software
