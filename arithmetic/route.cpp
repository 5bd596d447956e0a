// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/route.hpp"

#include "arithmetic/arithmeticRoute.hpp"

namespace veskaron::route {
namespace {

// The x87 build computes on the x87 unit unless the run asked for software.
bool softwareSelected = !x87Build;

} // namespace

// Each operation on the route of the run. The x87 calls stand in discarded
// branches, so that a build without the x87 route never refers to them.

Float80 add(Float80 a, Float80 b, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::add(a, b, faults);
    return software::add(a, b, faults);
}

Float80 subtract(Float80 a, Float80 b, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::subtract(a, b, faults);
    return software::subtract(a, b, faults);
}

Float80 multiply(Float80 a, Float80 b, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::multiply(a, b, faults);
    return software::multiply(a, b, faults);
}

Float80 divide(Float80 a, Float80 b, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::divide(a, b, faults);
    return software::divide(a, b, faults);
}

Float80 power(Float80 base, Float80 exponent, software::PowerFault& fault) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::power(base, exponent, fault);
    return software::power(base, exponent, fault);
}

Float80 floor(Float80 x) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::floor(x);
    return software::floor(x);
}

Float80 round(Float80 x, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::round(x, faults);
    return software::round(x, faults);
}

Ordering compare(Float80 a, Float80 b) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::compare(a, b);
    return software::compare(a, b);
}

float store(Float80 x, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::store(x, faults);
    return software::store(x, faults);
}

void setSettings() {
    if constexpr (x87Build) x87::setSettings();
}

void selectSoftware() {
    softwareSelected = true;
}

} // namespace veskaron::route
