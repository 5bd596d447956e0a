// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

#include "arithmetic/float80.hpp"
#include "arithmetic/software/nanRules.hpp"

// Values loaded into the extended format. Every one is exact, the same bits
// on either route, so they are no operations of a route.

namespace veskaron {

// A binary32 or binary64 value, exactly (a NaN as the x87 loads one).
template <int precision, int exponentBits, class Bits> constexpr Float80 loadBinary(Bits bits) {
    constexpr int fractionBits = precision - 1;
    constexpr int bias = (1 << (exponentBits - 1)) - 1;
    constexpr Bits fractionMask = (Bits{1} << fractionBits) - 1;
    const auto sign = static_cast<std::uint16_t>(
        (bits >> (fractionBits + exponentBits)) != 0 ? extendedSignBit : 0);
    const auto field = static_cast<int>((bits >> fractionBits) & ((Bits{1} << exponentBits) - 1));
    const std::uint64_t fraction = bits & fractionMask;
    if (field == (1 << exponentBits) - 1) {
        if (fraction != 0) return software::nanFromBinary<precision>(sign, fraction);
        return {integerBit, static_cast<std::uint16_t>(sign | extendedExponentMask)};
    }
    if (field == 0) {
        if (fraction == 0) return {0, sign};
        const int top = 63 - std::countl_zero(fraction);
        return {fraction << (63 - top),
                static_cast<std::uint16_t>(sign | (top - fractionBits + 1 - bias + extendedBias))};
    }
    return {((std::uint64_t{1} << fractionBits) | fraction) << (64 - precision),
            static_cast<std::uint16_t>(sign | (field - bias + extendedBias))};
}

constexpr Float80 load(float x) {
    return loadBinary<24, 8>(std::bit_cast<std::uint32_t>(x));
}
constexpr Float80 loadDouble(double x) {
    return loadBinary<53, 11>(std::bit_cast<std::uint64_t>(x));
}

// A whole number, exactly; zero has no sign.
constexpr Float80 loadInteger(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) return {};
    const int shift = std::countl_zero(magnitude);
    return {magnitude << shift, static_cast<std::uint16_t>((negative ? extendedSignBit : 0) |
                                                           (extendedBias + 63 - shift))};
}

} // namespace veskaron
