// SPDX-License-Identifier: GPL-3.0-or-later
// Extended values stored to binary32 and binary64, each rounded once.

#include <bit>

#include "arithmetic/software.hpp"
#include "arithmetic/software/fields.hpp"
#include "arithmetic/software/nanRules.hpp"
#include "arithmetic/software/primitives.hpp"

namespace veskaron::software {

namespace {

// The bits of a binary format with `precision` significant bits, rounded
// once, nearest, ties to even; `finite` false for an infinity or a NaN.
template <int precision, int exponentBits> std::uint64_t narrowed(Float80 x, bool& finite) {
    constexpr int fractionBits = precision - 1;
    constexpr int bias = (1 << (exponentBits - 1)) - 1;
    constexpr std::uint64_t infinityBits = std::uint64_t{(1 << exponentBits) - 1} << fractionBits;
    const std::uint64_t sign =
        isNegative(x) ? std::uint64_t{1} << (fractionBits + exponentBits) : 0;
    finite = true;
    const Kind kind = kindOf(x);
    switch (kind) {
    case Kind::zero: return sign;
    case Kind::infinity: finite = false; return sign | infinityBits;
    case Kind::quietNaN:
    case Kind::signalingNaN:
    case Kind::unsupported: finite = false; return nanToBinary<precision, exponentBits>(x, kind);
    case Kind::finite: break;
    }
    const Unpacked u = unpack(x);
    int exponent = u.exponent;
    if (exponent > bias) [[unlikely]] {
        finite = false;
        return sign | infinityBits;
    }
    // A subnormal that rounds up to the smallest normal gets its exponent
    // field from the carry into bit `fractionBits`.
    if (exponent < 1 - bias)
        return sign | shiftRightRounded(u.significand, 64 - precision + 1 - bias - exponent);
    const TwoWords w = shiftRightSticky({u.significand, 0}, 64 - precision);
    std::uint64_t m = w.high;
    // Below one half (as for every exact value) there is no increment and no
    // carry.
    if (atLeastHalf(w)) {
        m += roundingIncrement(w);
        if (m >> precision != 0) {
            m >>= 1;
            ++exponent;
            if (exponent > bias) [[unlikely]] {
                finite = false;
                return sign | infinityBits;
            }
        }
    }
    return sign | (std::uint64_t(exponent + bias) << fractionBits) |
           (m & ((std::uint64_t{1} << fractionBits) - 1));
}

} // namespace

float store(Float80 x, Faults& faults) {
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
