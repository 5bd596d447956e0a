// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/arithmetic.hpp"

#include "runtime/arithmeticRoute.hpp"
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

namespace veskaron {

namespace {

// The x87 build computes on the x87 unit unless the run asked for software.
bool softwareSelected = !x87Build;

// Each operation on the route of the run. The x87 calls stand in discarded
// branches, so that a build without the x87 route never refers to them.

Float80 sum(Float80 a, Float80 b, unsigned& faults) {
    // Outside a template a discarded branch is still compiled, so the x87 names must be declared
    // in both builds; only the need for their definitions goes away.
    if constexpr (x87Build)
        if (!softwareSelected) return x87::add(a, b, faults);
    // Reached in a software build, and in an x87 build once softwareSelected is set.
    return software::add(a, b, faults);
}

Float80 difference(Float80 a, Float80 b, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::subtract(a, b, faults);
    return software::subtract(a, b, faults);
}

Float80 product(Float80 a, Float80 b, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::multiply(a, b, faults);
    return software::multiply(a, b, faults);
}

Float80 quotient(Float80 a, Float80 b, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::divide(a, b, faults);
    return software::divide(a, b, faults);
}

// A power reports one PowerFault instead of a mask of flags, so its result cannot go through
// checked.
Float80 powerOf(Float80 base, Float80 exponent, software::PowerFault& fault) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::power(base, exponent, fault);
    return software::power(base, exponent, fault);
}

Float80 floorOf(Float80 x) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::floor(x);
    return software::floor(x);
}

Float80 nearestOf(Float80 x, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::round(x, faults);
    return software::round(x, faults);
}

Ordering orderOf(Float80 a, Float80 b) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::compare(a, b);
    return software::compare(a, b);
}

float realOf(Float80 x, unsigned& faults) {
    if constexpr (x87Build)
        if (!softwareSelected) return x87::store(x, faults);
    return software::store(x, faults);
}

// The first fault raises its error: invalid operation, division by zero,
// overflow.
[[noreturn]] void raiseFaults(unsigned faults, const void* site) {
    // Invalid operation has no error number of its own and shares 6 with overflow. It is tested
    // first, so a mask of 0x05, invalid with zero divide, gives error 6 and not 11.
    if ((faults & invalidFault) != 0) raiseError(overflowError, site);
    if ((faults & zeroDivideFault) != 0) raiseError(divisionByZero, site);
    // Whatever is left counts as overflow, even a mask of 0, so callers test for a fault before
    // they come here.
    raiseError(overflowError, site);
}

// The site comes in as an argument because a return address taken here could name a point in the
// operators below instead of the calculator's.
Extended checked(Float80 result, unsigned faults, const void* site) {
    if (faults != 0) raiseFaults(faults, site);
    return Extended{result};
}

} // namespace

// The public operations are never inlined, so that the return address names
// the point just after the call in the calculator's code.

[[gnu::noinline]] Extended operator+(Extended a, Extended b) {
    // The software routines only OR their flags in, so the mask has to start at 0 or an old fault
    // would be raised again.
    unsigned faults = 0;
    const Float80 result = sum(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended operator-(Extended a, Extended b) {
    unsigned faults = 0;
    const Float80 result = difference(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended operator*(Extended a, Extended b) {
    unsigned faults = 0;
    const Float80 result = product(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended operator/(Extended a, Extended b) {
    unsigned faults = 0;
    // In software 1 / 0 sets the zero divide flag and returns an infinity, which checked drops to
    // raise error 11; 0 / 0 sets the invalid flag and raises error 6.
    const Float80 result = quotient(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended power(Extended base, Extended exponent) {
    software::PowerFault fault = software::PowerFault::none;
    const Float80 result = powerOf(base.value, exponent.value, fault);
    // The result is wrapped only after both faults are ruled out, so a failed power never gives
    // the formula a value.
    if (fault == software::PowerFault::illegalFunctionCall)
        raiseError(illegalFunctionCall, __builtin_return_address(0));
    if (fault == software::PowerFault::overflow)
        raiseError(overflowError, __builtin_return_address(0));
    return Extended{result};
}

[[gnu::noinline]] Extended floor(Extended x) {
    // Neither route's floor takes a fault mask, so there is nothing to check and no site to name.
    return Extended{floorOf(x.value)};
}

[[gnu::noinline]] Extended round(Extended x) {
    unsigned faults = 0;
    const Float80 result = nearestOf(x.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Ordering compare(Extended a, Extended b) {
    return orderOf(a.value, b.value);
}

[[gnu::noinline]] Real store(Extended x, const void* site) {
    // The default has to be filled in here, in the function the calculator calls, for the address
    // to be the caller's. A site passed in is kept, so the error can name another operation.
    if (site == nullptr) site = __builtin_return_address(0);
    unsigned faults = 0;
    const float rounded = realOf(x.value, faults);
    // The fault is raised before a Real exists, so an assignment from a failed store leaves its
    // variable as it was.
    if (faults != 0) raiseFaults(faults, site);
    return Real{rounded};
}

void setArithmeticSettings() {
    if constexpr (x87Build) x87::setSettings();
}

void selectSoftwareArithmetic() {
    // Takes effect from the next operation, since each one reads the flag anew. In a software
    // build the flag is already true.
    softwareSelected = true;
}

} // namespace veskaron
