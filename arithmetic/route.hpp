// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "arithmetic/float80.hpp"

// The operations of the extended format on the route of the run: the
// software arithmetic, or in the x87 build the x87 unit unless the run asked
// for software. Same contracts as the software operations.
namespace veskaron::route {

Float80 add(Float80 a, Float80 b, unsigned& faults);
Float80 subtract(Float80 a, Float80 b, unsigned& faults);
Float80 multiply(Float80 a, Float80 b, unsigned& faults);
Float80 divide(Float80 a, Float80 b, unsigned& faults);
Float80 power(Float80 base, Float80 exponent, software::PowerFault& fault);
Float80 floor(Float80 x);
Float80 round(Float80 x, unsigned& faults);
Ordering compare(Float80 a, Float80 b);
float store(Float80 x, unsigned& faults);

// The arithmetic settings of the run; only the x87 route has any.
void setSettings();

// Software for the rest of the run.
void selectSoftware();

} // namespace veskaron::route
