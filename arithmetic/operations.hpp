// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "arithmetic/float80.hpp"

namespace veskaron {

// The operations of one route of the extended arithmetic, the software one
// or the x87 one: the same contracts on both, those of the software route.
struct Operations {
    Float80 (*add)(Float80 a, Float80 b, Faults& faults);
    Float80 (*subtract)(Float80 a, Float80 b, Faults& faults);
    Float80 (*multiply)(Float80 a, Float80 b, Faults& faults);
    Float80 (*divide)(Float80 a, Float80 b, Faults& faults);
    Float80 (*power)(Float80 base, Float80 exponent, Faults& faults);
    Float80 (*floor)(Float80 x);
    Float80 (*round)(Float80 x, Faults& faults);
    Ordering (*compare)(Float80 a, Float80 b);
    float (*store)(Float80 x, Faults& faults);
    double (*storeDouble)(Float80 x);
};

} // namespace veskaron
