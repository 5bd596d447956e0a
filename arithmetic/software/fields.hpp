// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

#include "arithmetic/float80.hpp"

// The fields of an extended value, for the software operations: its kind,
// sign and exponent field, a finite value taken apart, zeros and infinities.

namespace veskaron::software {

enum class Kind {
    zero,
    finite, // normal or subnormal (a pseudo-denormal counts as one)
    infinity,
    quietNaN,
    signalingNaN,
    unsupported, // unnormals, pseudo-infinities and pseudo-NaNs: invalid operands
};

constexpr bool isNegative(Float80 x) {
    return (x.signExponent & extendedSignBit) != 0;
}
constexpr int exponentField(Float80 x) {
    return x.signExponent & extendedExponentMask;
}

constexpr Kind kindOf(Float80 x) {
    const int field = exponentField(x);
    const bool integer = (x.significand & integerBit) != 0;
    if (field == extendedExponentMask) {
        if (!integer) return Kind::unsupported;
        if (x.significand == integerBit) return Kind::infinity;
        return (x.significand & quietBit) != 0 ? Kind::quietNaN : Kind::signalingNaN;
    }
    if (field == 0) return x.significand == 0 ? Kind::zero : Kind::finite;
    return integer ? Kind::finite : Kind::unsupported;
}

// A NaN, or bits that the x87 does not support: not a number either way.
constexpr bool isNaNOrUnsupported(Kind kind) {
    return kind == Kind::quietNaN || kind == Kind::signalingNaN || kind == Kind::unsupported;
}

// A normal value with its integer bit, the common case of every operation:
// 1 or 0, so that two of them combine without a branch.
constexpr unsigned normalFlag(Float80 x) {
    return static_cast<unsigned>(static_cast<unsigned>(exponentField(x) - 1) <
                                 extendedExponentMask - 1) &
           static_cast<unsigned>(x.significand >> 63);
}
constexpr bool bothNormal(Float80 a, Float80 b) {
    return (normalFlag(a) & normalFlag(b)) != 0;
}

// A finite non-zero value: significand × 2^(exponent - 63), the significand
// with its top bit set; subnormals get exponents below -16382.
struct Unpacked {
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;
};

constexpr Unpacked unpackNormal(Float80 x) {
    return {isNegative(x), exponentField(x) - extendedBias, x.significand};
}

constexpr Unpacked unpack(Float80 x) {
    const int field = exponentField(x);
    if (field != 0) return {isNegative(x), field - extendedBias, x.significand};
    const int shift = std::countl_zero(x.significand);
    return {isNegative(x), 1 - extendedBias - shift, x.significand << shift};
}

constexpr Float80 signedZero(bool negative) {
    return {0, negative ? extendedSignBit : std::uint16_t{0}};
}
constexpr Float80 signedInfinity(bool negative) {
    return {integerBit,
            static_cast<std::uint16_t>(extendedExponentMask | (negative ? extendedSignBit : 0))};
}

} // namespace veskaron::software
