// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "arithmetic/float80.hpp"
#include "arithmetic/software/fields.hpp"

// The x87's rules for NaNs, which the software route follows bit for bit:
// an invalid operation gives the default NaN; a NaN operand comes out
// quieted, the larger significand of two; a signaling NaN is an invalid
// operation, and so are bits that the x87 does not support, which give the
// default NaN; a NaN keeps its sign and the top of its payload from one
// format to another.

namespace veskaron::software {

constexpr Float80 invalid(Faults& faults) {
    faults |= invalidFault;
    return defaultNaN;
}

// The result of two operands of which one at least is a NaN or unsupported:
// of two NaNs the larger significand, of equal significands the positive one.
constexpr Float80 propagateNaN(Float80 a, Kind kindA, Float80 b, Kind kindB, Faults& faults) {
    if (kindA == Kind::unsupported || kindB == Kind::unsupported) return invalid(faults);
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

// The result of one operand that is a NaN or unsupported, for an operation
// that has no faults.
constexpr Float80 quietedNaN(Float80 x) {
    if (kindOf(x) == Kind::unsupported) return defaultNaN;
    x.significand |= quietBit;
    return x;
}

// A binary32 or binary64 NaN, `fraction` its field of precision - 1 bits,
// loaded into extended.
template <int precision>
constexpr Float80 nanFromBinary(std::uint16_t sign, std::uint64_t fraction) {
    return {integerBit | quietBit | (fraction << (64 - precision)),
            static_cast<std::uint16_t>(sign | extendedExponentMask)};
}

// The bits of a NaN of a binary format, for an extended NaN or unsupported
// operand (`kind`) of that sign.
template <int precision, int exponentBits>
constexpr std::uint64_t nanToBinary(Float80 x, Kind kind) {
    constexpr int fractionBits = precision - 1;
    constexpr std::uint64_t signBit = std::uint64_t{1} << (fractionBits + exponentBits);
    constexpr std::uint64_t infinityBits = std::uint64_t{(1 << exponentBits) - 1} << fractionBits;
    constexpr std::uint64_t quietNaNBit = std::uint64_t{1} << (fractionBits - 1);
    if (kind == Kind::unsupported) return signBit | infinityBits | quietNaNBit;
    const std::uint64_t sign = isNegative(x) ? signBit : 0;
    return sign | infinityBits | quietNaNBit | ((x.significand << 1) >> (64 - fractionBits));
}

} // namespace veskaron::software
