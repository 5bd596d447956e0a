// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/reals.hpp"

#include "arithmetic/route.hpp"
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

namespace veskaron {

namespace {

// The first fault raises its error: an operand outside the domain, invalid
// operation, division by zero, overflow.
[[noreturn]] void raiseFaults(Faults faults, const void* site) {
    // An operand outside the domain comes before the other faults, so error 5 wins even when the
    // invalid flag is set too.
    if ((faults & domainFault) != 0) raiseError(illegalFunctionCall, site);
    if ((faults & invalidFault) != 0) raiseError(overflowError, site);
    if ((faults & zeroDivideFault) != 0) raiseError(divisionByZero, site);
    // Overflow is what remains, so a mask of 0 must not get here; checked and store both test for
    // that first.
    raiseError(overflowError, site);
}

Extended checked(Float80 result, Faults faults, const void* site) {
    if (faults != 0) raiseFaults(faults, site);
    return Extended{result};
}

} // namespace

// The public operations are never inlined, so that the return address names
// the point just after the call in the calculator's code.

[[gnu::noinline]] Extended operator+(Extended a, Extended b) {
    // Starts clear because checked takes any bit set as a failure of this operation.
    Faults faults = 0;
    // The route is asked for at each operation and not kept between them.
    const Float80 result = route::current().add(a.value, b.value, faults);
    // The address is taken in the operator itself, one call below the calculator, and handed on as
    // the site of the error.
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended operator-(Extended a, Extended b) {
    Faults faults = 0;
    const Float80 result = route::current().subtract(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended operator*(Extended a, Extended b) {
    Faults faults = 0;
    const Float80 result = route::current().multiply(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended operator/(Extended a, Extended b) {
    Faults faults = 0;
    const Float80 result = route::current().divide(a.value, b.value, faults);
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended power(Extended base, Extended exponent) {
    Faults faults = 0;
    const Float80 result = route::current().power(base.value, exponent.value, faults);
    // A power's faults use the same mask as the other operations, so checked serves here too, with
    // the domain flag giving error 5.
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Extended floor(Extended x) {
    // The route's floor reports no faults, so this cannot raise an error of its own.
    return Extended{route::current().floor(x.value)};
}

[[gnu::noinline]] Extended round(Extended x) {
    Faults faults = 0;
    const Float80 result = route::current().round(x.value, faults);
    // With ties to even, 32767.5 goes to 32768, which is past the range and ends in error 6, while
    // 32767.25 gives 32767.
    return checked(result, faults, __builtin_return_address(0));
}

[[gnu::noinline]] Ordering compare(Extended a, Extended b) {
    return route::current().compare(a.value, b.value);
}

[[gnu::noinline]] Real store(Extended x, const void* site) {
    // Without a site from the caller, the error names the point just after the call to store.
    if (site == nullptr) site = __builtin_return_address(0);
    Faults faults = 0;
    const float rounded = route::current().store(x.value, faults);
    // Tested before the Real is made, so a value too large for single precision never reaches a
    // variable.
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
