// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "arithmetic/float80.hpp"
#include "arithmetic/operations.hpp"

// The software route: the extended format in integers only, the same bits on
// every processor and the same as the x87 unit's. Each operation rounds its
// exact result once, to nearest with ties to even, and adds its faults to
// `faults`.
namespace veskaron::software {

Float80 add(Float80 a, Float80 b, Faults& faults);
Float80 subtract(Float80 a, Float80 b, Faults& faults);
Float80 multiply(Float80 a, Float80 b, Faults& faults);
Float80 divide(Float80 a, Float80 b, Faults& faults);

// base ^ exponent by log2 and 2^x - 1, every step correctly rounded: the
// steps of power (power.hpp) on the software route's own log2 and 2^x - 1.
Float80 power(Float80 base, Float80 exponent, Faults& faults);

// The largest integer not above x; exact, no range limit.
Float80 floor(Float80 x);
// The nearest integer, ties to even, through a 16-bit integer: outside
// -32768 to 32767 (or a NaN) it is an invalid operation.
Float80 round(Float80 x, Faults& faults);
// Exact; +0 equals -0; a NaN is neither less nor equal.
Ordering compare(Float80 a, Float80 b);
// Rounded once to binary32, nearest, ties to even; a result that is not a
// finite real (a magnitude of 2^128 - 2^103 or more, an infinity, a NaN) is an
// overflow.
float store(Float80 x, Faults& faults);
// Rounded once to binary64, nearest, ties to even, quietly.
double storeDouble(Float80 x);

inline constexpr Operations operations{add,   subtract, multiply, divide, power,
                                       floor, round,    compare,  store,  storeDouble};

} // namespace veskaron::software
