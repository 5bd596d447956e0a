// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/reals.hpp"

#include "arithmetic/route.hpp"
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

namespace veskaron {

namespace {

// The first fault raises its error: invalid operation, division by zero,
// overflow.
[[noreturn]] void raiseFaults(unsigned faults, const void* site) {
    if ((faults & invalidFault) != 0) raiseError(overflowError, site);
    if ((faults & zeroDivideFault) != 0) raiseError(divisionByZero, site);
    raiseError(overflowError, site);
}

Extended checked(Float80 result, unsigned faults, const void* site) {
    if (faults != 0) raiseFaults(faults, site);
    return Extended{result};
}

} // namespace

// The public operations are never inlined, so that the return address names
// the point just after the call in the calculator's code.

[[gnu::noinline]] Extended operator+(Extended a, Extended b) {
    unsigned faults = 0;
    const Float80 result = route::add(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended operator-(Extended a, Extended b) {
    unsigned faults = 0;
    const Float80 result = route::subtract(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended operator*(Extended a, Extended b) {
    unsigned faults = 0;
    const Float80 result = route::multiply(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended operator/(Extended a, Extended b) {
    unsigned faults = 0;
    const Float80 result = route::divide(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended power(Extended base, Extended exponent) {
    software::PowerFault fault = software::PowerFault::none;
    const Float80 result = route::power(base.value, exponent.value, fault);
    if (fault == software::PowerFault::illegalFunctionCall)
        raiseError(illegalFunctionCall, __builtin_return_address(0));
    if (fault == software::PowerFault::overflow)
        raiseError(overflowError, __builtin_return_address(0));
    return Extended{result};
}

[[gnu::noinline]] Extended floor(Extended x) {
    return Extended{route::floor(x.value)};
}

[[gnu::noinline]] Extended round(Extended x) {
    unsigned faults = 0;
    const Float80 result = route::round(x.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Ordering compare(Extended a, Extended b) {
    return route::compare(a.value, b.value);
}

[[gnu::noinline]] Real store(Extended x, const void* site) {
    if (site == nullptr) site = __builtin_return_address(0);
    unsigned faults = 0;
    const float rounded = route::store(x.value, faults);
    if (faults != 0) raiseFaults(faults, site);
    return Real{rounded};
}

void setArithmeticSettings() {
    route::setSettings();
}

void selectSoftwareArithmetic() {
    route::selectSoftware();
}

} // namespace veskaron
