// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace veskaron {

// The bits of an 80-bit extended value, laid out as the x87 keeps them: a
// 64-bit significand with an explicit integer bit (bit 63), and a 16-bit word
// of the sign (bit 15) and the biased exponent (bias 16383; 0 for zeros and
// subnormals, 0x7FFF for infinities and NaNs).
struct Float80 {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
};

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

Float80 load(float x);
Float80 add(Float80 a, Float80 b, unsigned& faults);
Float80 subtract(Float80 a, Float80 b, unsigned& faults);
Float80 multiply(Float80 a, Float80 b, unsigned& faults);
Float80 divide(Float80 a, Float80 b, unsigned& faults);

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

} // namespace x87

} // namespace veskaron
