// SPDX-License-Identifier: GPL-3.0-or-later
// Extended values to whole numbers: floor, exact, and round, through a
// 16-bit integer as the x87's integer store.

#include "arithmetic/load.hpp"
#include "arithmetic/software.hpp"
#include "arithmetic/software/fields.hpp"
#include "arithmetic/software/nanRules.hpp"
#include "arithmetic/software/primitives.hpp"

namespace veskaron::software {

namespace {

constexpr Float80 minusOne{integerBit, extendedSignBit | extendedBias};

} // namespace

Float80 floor(Float80 x) {
    const Kind kind = kindOf(x);
    if (isNaNOrUnsupported(kind)) return quietedNaN(x);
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

Float80 round(Float80 x, Faults& faults) {
    const Kind kind = kindOf(x);
    if (kind == Kind::zero) return signedZero(false);
    if (kind != Kind::finite) return invalid(faults);
    const Unpacked u = unpack(x);
    if (u.exponent < -1) return signedZero(false); // below one half
    if (u.exponent >= 16) return invalid(faults);
    const TwoWords w = shiftRightSticky({u.significand, 0}, 63 - u.exponent);
    std::uint64_t n = w.high;
    if (atLeastHalf(w)) n += roundingIncrement(w);
    if (n > (u.negative ? 32768u : 32767u)) return invalid(faults);
    return loadInteger(u.negative, n);
}

} // namespace veskaron::software
