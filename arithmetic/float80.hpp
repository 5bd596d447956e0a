// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>

namespace veskaron {

// The bits of an 80-bit extended value, laid out as the x87 keeps them: a
// 64-bit significand with an explicit integer bit (bit 63), and a 16-bit word
// of the sign (bit 15) and the biased exponent (bias 16383; 0 for zeros and
// subnormals, 0x7FFF for infinities and NaNs).
struct Float80 {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;

    // The same bits: +0 and -0 differ, a NaN equals itself.
    friend constexpr bool operator==(const Float80&, const Float80&) = default;
};

constexpr int extendedBias = 16383;
constexpr std::uint16_t extendedSignBit = 0x8000;
constexpr std::uint16_t extendedExponentMask = 0x7FFF;
constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t quietBit = std::uint64_t{1} << 62;

// The "real indefinite", the NaN that an invalid operation gives.
constexpr Float80 defaultNaN{integerBit | quietBit, 0xFFFF};

enum class Ordering { less, equal, greater };

// The faults of one operation, as the x87 status word flags them.
enum Fault : unsigned {
    invalidFault = 0x01,
    zeroDivideFault = 0x04,
    overflowFault = 0x08,
};

// The arithmetic of the extended format in software: integers only, the
// same bits on every processor. Each operation rounds its exact result once,
// to nearest with ties to even, and adds its faults to `faults`.
namespace software {

// A binary32 or binary64 value, exactly (a NaN keeps its sign and payload,
// quieted, as the x87 loads one).
template <int precision, int exponentBits, class Bits> constexpr Float80 loadBinary(Bits bits) {
    constexpr int fractionBits = precision - 1;
    constexpr int bias = (1 << (exponentBits - 1)) - 1;
    constexpr Bits fractionMask = (Bits{1} << fractionBits) - 1;
    const auto sign = static_cast<std::uint16_t>(
        (bits >> (fractionBits + exponentBits)) != 0 ? extendedSignBit : 0);
    const auto field = static_cast<int>((bits >> fractionBits) & ((Bits{1} << exponentBits) - 1));
    const std::uint64_t fraction = bits & fractionMask;
    if (field == (1 << exponentBits) - 1) {
        const std::uint64_t payload = fraction << (64 - precision);
        return {integerBit | payload | (fraction != 0 ? quietBit : 0),
                static_cast<std::uint16_t>(sign | extendedExponentMask)};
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

Float80 add(Float80 a, Float80 b, unsigned& faults);
Float80 subtract(Float80 a, Float80 b, unsigned& faults);
Float80 multiply(Float80 a, Float80 b, unsigned& faults);
Float80 divide(Float80 a, Float80 b, unsigned& faults);

// The largest integer not above x; exact, no range limit.
Float80 floor(Float80 x);
// The nearest integer, ties to even, through a 16-bit integer: outside
// -32768 to 32767 (or a NaN) it is an invalid operation.
Float80 round(Float80 x, unsigned& faults);
// Exact; +0 equals -0; a NaN is neither less nor equal.
Ordering compare(Float80 a, Float80 b);
// Rounded once to binary32, nearest, ties to even; a result that is not a
// finite real (a magnitude of 2^128 - 2^103 or more, an infinity, a NaN) is an
// overflow.
float store(Float80 x, unsigned& faults);
// Rounded once to binary64, nearest, ties to even, quietly.
double storeDouble(Float80 x);

// What ends a power: steps 2 and 3 give error 5, step 5 error 6.
enum class PowerFault { none, illegalFunctionCall, overflow };

// base ^ exponent by log2 and 2^x - 1, every step correctly rounded.
Float80 power(Float80 base, Float80 exponent, PowerFault& fault);

} // namespace software

// The same operations on the x87 unit (x86 only): the route of the x87 build,
// kept beside the software one for comparison. Same contracts; its power uses
// FYL2X and F2XM1, which are not always correctly rounded.
namespace x87 {

Float80 add(Float80 a, Float80 b, unsigned& faults);
Float80 subtract(Float80 a, Float80 b, unsigned& faults);
Float80 multiply(Float80 a, Float80 b, unsigned& faults);
Float80 divide(Float80 a, Float80 b, unsigned& faults);
Float80 power(Float80 base, Float80 exponent, software::PowerFault& fault);
Float80 floor(Float80 x);
Float80 round(Float80 x, unsigned& faults);
Ordering compare(Float80 a, Float80 b);
float store(Float80 x, unsigned& faults);

// Puts the x87 unit in 64-bit precision, rounding to nearest, every
// exception masked (and SSE likewise).
void setSettings();

} // namespace x87

} // namespace veskaron
