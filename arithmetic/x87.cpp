// SPDX-License-Identifier: GPL-3.0-or-later
// The extended arithmetic on the x87 unit, for x86 builds only: long double
// is the x87 format there, and the faults are read from the status word.

#include "arithmetic/x87.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "arithmetic/power.hpp"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::has_denorm == std::denorm_present,
              "the x87 route needs long double in the 80-bit x87 extended format");

namespace veskaron::x87 {

namespace {

constexpr std::size_t extendedBytes = 10;

long double toLongDouble(Float80 x) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &x.significand, 8);
    std::memcpy(bytes + 8, &x.signExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

Float80 fromLongDouble(long double value) {
    unsigned char bytes[extendedBytes];
    std::memcpy(bytes, &value, extendedBytes);
    Float80 x;
    std::memcpy(&x.significand, bytes, 8);
    std::memcpy(&x.signExponent, bytes + 8, 2);
    return x;
}

using StatusWord = std::uint16_t;

constexpr StatusWord faultFlags = invalidFault | zeroDivideFault | overflowFault;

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
// the x87 without its status flags (valgrind) get the same faults this way.
unsigned faultsOfValues(long double x, long double y, long double result, bool division) {
    unsigned faults = 0;
    if (std::isnan(result) && !std::isnan(x) && !std::isnan(y)) faults |= invalidFault;
    if (division && y == 0 && x != 0 && std::isfinite(x)) faults |= zeroDivideFault;
    if (std::isinf(result) && std::isfinite(x) && std::isfinite(y) && !(division && y == 0))
        faults |= overflowFault;
    return faults;
}

// Takes the result through an empty asm, so it exists before the flags are
// read, and adds its faults. Underflow, inexact and denormal operands are
// quiet.
inline Float80 endOperation(long double x, long double y, long double result, bool division,
                            Faults& faults) {
    asm volatile("" : "+t"(result));
    StatusWord status;
    asm volatile("fnstsw %0" : "=a"(status));
    faults |= (status & faultFlags) | faultsOfValues(x, y, result, division);
    return fromLongDouble(result);
}

inline void discardFlags() {
    asm volatile("fnclex");
}

// The steps of power that the x87 unit takes its own way. Every exception
// is masked, so their faults only set flags, which power throws away.
struct PowerSteps {
    // y * log2 x (FYL2X).
    static Float80 log2Product(Float80 y, Float80 x) {
        long double t;
        asm volatile("fyl2x" : "=t"(t) : "0"(toLongDouble(x)), "u"(toLongDouble(y)) : "st(1)");
        return fromLongDouble(t);
    }
    // 2^f - 1 (F2XM1).
    static Float80 exp2Minus1(Float80 f) {
        long double r;
        asm volatile("f2xm1" : "=t"(r) : "0"(toLongDouble(f)));
        return fromLongDouble(r);
    }
};

} // namespace

Float80 add(Float80 a, Float80 b, Faults& faults) {
    long double x = toLongDouble(a), y = toLongDouble(b);
    beginOperation(x, y);
    return endOperation(x, y, x + y, false, faults);
}

Float80 subtract(Float80 a, Float80 b, Faults& faults) {
    long double x = toLongDouble(a), y = toLongDouble(b);
    beginOperation(x, y);
    return endOperation(x, y, x - y, false, faults);
}

Float80 multiply(Float80 a, Float80 b, Faults& faults) {
    long double x = toLongDouble(a), y = toLongDouble(b);
    beginOperation(x, y);
    return endOperation(x, y, x * y, false, faults);
}

Float80 divide(Float80 a, Float80 b, Faults& faults) {
    long double x = toLongDouble(a), y = toLongDouble(b);
    beginOperation(x, y);
    return endOperation(x, y, x / y, true, faults);
}

Float80 power(Float80 base, Float80 exponent, Faults& faults) {
    const Float80 result = powerBySteps<PowerSteps>(base, exponent, faults);
    discardFlags();
    return result;
}

Float80 floor(Float80 x) {
    return fromLongDouble(std::floor(toLongDouble(x)));
}

Float80 round(Float80 x, Faults& faults) {
    const long double nearest = std::nearbyint(toLongDouble(x));
    if (!(nearest >= -32768 && nearest <= 32767)) {
        faults |= invalidFault;
        return defaultNaN;
    }
    // Through the 16-bit integer: -0.4 gives +0, as an integer has no sign of zero.
    return fromLongDouble(static_cast<long double>(static_cast<std::int16_t>(nearest)));
}

Ordering compare(Float80 a, Float80 b) {
    const long double x = toLongDouble(a), y = toLongDouble(b);
    if (x < y) return Ordering::less;
    if (x == y) return Ordering::equal;
    return Ordering::greater;
}

float store(Float80 x, Faults& faults) {
    long double value = toLongDouble(x);
    asm volatile("" : "+t"(value));
    // One rounding, straight from 64 to 24 significant bits (or to a
    // subnormal). A magnitude of 2^128 - 2^103 or more rounds to an infinity;
    // an infinity or a NaN that came in stays one.
    const float rounded = static_cast<float>(value);
    if (!std::isfinite(rounded)) faults |= overflowFault;
    discardFlags();
    return rounded;
}

double storeDouble(Float80 x) {
    long double value = toLongDouble(x);
    asm volatile("" : "+t"(value));
    // One rounding, straight from 64 to 53 significant bits (or to a subnormal).
    const auto rounded = static_cast<double>(value);
    discardFlags();
    return rounded;
}

const Operations operations{add,   subtract, multiply, divide, power,
                            floor, round,    compare,  store,  storeDouble};

void setSettings() {
    std::uint16_t controlWord = x87ControlWord;
    std::uint32_t controlStatus = sseControlStatus;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(controlWord));
    asm volatile("ldmxcsr %0" : : "m"(controlStatus));
}

} // namespace veskaron::x87
