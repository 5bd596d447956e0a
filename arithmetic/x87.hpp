// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "arithmetic/float80.hpp"
#include "arithmetic/operations.hpp"

// The x87 route (x86 only): the operations on the x87 unit, the arithmetic of
// the x87 build, kept beside the software route for comparison. The same
// contracts; its power takes its log2 and 2^x - 1 from FYL2X and F2XM1, which
// are not always correctly rounded.
namespace veskaron::x87 {

Float80 add(Float80 a, Float80 b, Faults& faults);
Float80 subtract(Float80 a, Float80 b, Faults& faults);
Float80 multiply(Float80 a, Float80 b, Faults& faults);
Float80 divide(Float80 a, Float80 b, Faults& faults);
Float80 power(Float80 base, Float80 exponent, Faults& faults);
Float80 floor(Float80 x);
Float80 round(Float80 x, Faults& faults);
Ordering compare(Float80 a, Float80 b);
float store(Float80 x, Faults& faults);
double storeDouble(Float80 x);

extern const Operations operations;

// Puts the x87 unit in 64-bit precision, rounding to nearest, every
// exception masked (and SSE likewise).
void setSettings();

} // namespace veskaron::x87
