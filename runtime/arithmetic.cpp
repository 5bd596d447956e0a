// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/arithmetic.hpp"

#include <cmath>
#include <cstdint>

#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

namespace veskaron {

namespace {

using StatusWord = std::uint16_t;

// x87 exception flags in the status word.
constexpr StatusWord invalidFlag = 0x01;
constexpr StatusWord zeroDivideFlag = 0x04;
constexpr StatusWord overflowFlag = 0x08;

// Precision control 64 bits, round to nearest, every exception masked: faults
// are found by their status flags after each operation, never by a trap.
constexpr std::uint16_t x87ControlWord = 0x037F;
// SSE: every exception masked, round to nearest, no flush to zero.
constexpr std::uint32_t sseControlStatus = 0x1F80;

// Clears the flags and hands the operands to the operation through an empty
// asm: the compiler cannot see their values, so it can neither fold the
// operation nor move it ahead of the clear. x87 operands of an asm must name
// their stack registers (t = st(0), u = st(1)).
inline void beginOperation(long double& a, long double& b) {
    asm volatile("fnclex");
    asm volatile("" : "+t"(a), "+u"(b));
}

// The faults that the flags show, told from the operands and the result by
// their IEEE definitions. On the processor both agree; checkers that emulate
// the x87 without its status flags (valgrind) get the same errors this way.
StatusWord faultsOfValues(long double x, long double y, long double result, bool division) {
    StatusWord status = 0;
    if (std::isnan(result) && !std::isnan(x) && !std::isnan(y)) status |= invalidFlag;
    if (division && y == 0 && x != 0 && std::isfinite(x)) status |= zeroDivideFlag;
    if (std::isinf(result) && std::isfinite(x) && std::isfinite(y)) status |= overflowFlag;
    return status;
}

// Takes the result through an empty asm, so it exists before the flags are
// read, and raises the first fault: invalid operation, division by zero,
// overflow. Underflow, inexact and denormal operands are quiet.
inline long double endOperation(long double x, long double y, long double result, bool division,
                                const void* site) {
    asm volatile("" : "+t"(result));
    StatusWord status;
    asm volatile("fnstsw %0" : "=a"(status));
    status |= faultsOfValues(x, y, result, division);
    if (status & invalidFlag) raiseError(overflowError, site);
    if (status & zeroDivideFlag) raiseError(divisionByZero, site);
    if (status & overflowFlag) raiseError(overflowError, site);
    return result;
}

// y * log2 x for x > 0.
inline long double log2Product(long double y, long double x) {
    long double t;
    asm volatile("fyl2x" : "=t"(t) : "0"(x), "u"(y) : "st(1)");
    return t;
}

// Nearest integer, ties to even (the rounding mode in force).
inline long double roundToInteger(long double t) {
    long double n;
    asm volatile("frndint" : "=t"(n) : "0"(t));
    return n;
}

// 2^f - 1 for |f| <= 1.
inline long double exp2Minus1(long double f) {
    long double r;
    asm volatile("f2xm1" : "=t"(r) : "0"(f));
    return r;
}

// r * 2^n, exact unless it leaves the extended range.
inline long double scale(long double r, long double n) {
    long double s;
    asm volatile("fscale" : "=t"(s) : "0"(r), "u"(n));
    return s;
}

inline void discardFlags() {
    asm volatile("fnclex");
}

} // namespace

// The public operations are never inlined, so that the return address names
// the point just after the call in the calculator's code.

[[gnu::noinline]] Extended operator+(Extended a, Extended b) {
    long double x = a.value, y = b.value;
    beginOperation(x, y);
    return Extended{endOperation(x, y, x + y, false, __builtin_return_address(0))};
}

[[gnu::noinline]] Extended operator-(Extended a, Extended b) {
    long double x = a.value, y = b.value;
    beginOperation(x, y);
    return Extended{endOperation(x, y, x - y, false, __builtin_return_address(0))};
}

[[gnu::noinline]] Extended operator*(Extended a, Extended b) {
    long double x = a.value, y = b.value;
    beginOperation(x, y);
    return Extended{endOperation(x, y, x * y, false, __builtin_return_address(0))};
}

[[gnu::noinline]] Extended operator/(Extended a, Extended b) {
    long double x = a.value, y = b.value;
    beginOperation(x, y);
    return Extended{endOperation(x, y, x / y, true, __builtin_return_address(0))};
}

[[gnu::noinline]] Extended power(Extended base, Extended exponent) {
    const void* site = __builtin_return_address(0);
    long double x = base.value;
    const long double y = exponent.value;

    if (y == 0) return Extended{1};
    if (x == 0) {
        if (y < 0) raiseError(illegalFunctionCall, site);
        return Extended{0};
    }
    bool negate = false;
    if (x < 0) {
        const long double magnitude = std::fabs(y);
        if (!(magnitude >= 1 && magnitude < 0x1p64L && std::floor(magnitude) == magnitude))
            raiseError(illegalFunctionCall, site);
        negate = std::fmod(magnitude, 2.0L) == 1;
        x = -x;
    }

    // Every exception is masked already, so the faults of the steps below
    // only set flags, which are thrown away at the end.
    const long double t = log2Product(y, x);
    // A NaN here comes only from an infinite operand (infinity times log2 1):
    // an invalid operation.
    if (std::isnan(t)) raiseError(overflowError, site);
    if (std::fabs(t) >= 32767.5L) {
        if (t > 0) raiseError(overflowError, site);
        discardFlags();
        return Extended{0};
    }

    const long double n = roundToInteger(t);
    const long double f = t - n;
    long double r = exp2Minus1(std::fabs(f)) + 1;
    if (f < 0) r = 1 / r;
    r = scale(r, n);
    // Overflow, underflow and inexact results inside power are quiet.
    discardFlags();
    return Extended{negate ? -r : r};
}

[[gnu::noinline]] Extended floor(Extended x) {
    return Extended{std::floor(x.value)};
}

[[gnu::noinline]] Extended round(Extended x) {
    const long double nearest = std::nearbyint(x.value);
    if (!(nearest >= -32768 && nearest <= 32767))
        raiseError(overflowError, __builtin_return_address(0));
    // Through the 16-bit integer: -0.4 gives +0, as an integer has no sign of zero.
    return Extended{static_cast<long double>(static_cast<std::int16_t>(nearest))};
}

[[gnu::noinline]] Ordering compare(Extended a, Extended b) {
    if (a.value < b.value) return Ordering::less;
    if (a.value == b.value) return Ordering::equal;
    return Ordering::greater;
}

[[gnu::noinline]] Real store(Extended x, const void* site) {
    if (site == nullptr) site = __builtin_return_address(0);
    long double value = x.value;
    asm volatile("" : "+t"(value));
    // One rounding, straight from 64 to 24 significant bits (or to a
    // subnormal). A magnitude of 2^128 - 2^103 or more rounds to an infinity;
    // an infinity or a NaN that came in stays one.
    const float rounded = static_cast<float>(value);
    if (!std::isfinite(rounded)) raiseError(overflowError, site);
    return Real{rounded};
}

void setArithmeticSettings() {
    std::uint16_t controlWord = x87ControlWord;
    std::uint32_t controlStatus = sseControlStatus;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(controlWord));
    asm volatile("ldmxcsr %0" : : "m"(controlStatus));
}

} // namespace veskaron
