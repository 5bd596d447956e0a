// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "arithmetic/float80.hpp"
#include "arithmetic/load.hpp"

namespace veskaron {

// A value in the middle of a formula: the 80-bit extended format.
struct Extended {
    Float80 value;
};

// A variable or constant of the calculator: a single-precision value. It has
// no arithmetic of its own; it enters a formula by an exact load.
struct Real {
    float value = 0;
    constexpr Real() = default;
    constexpr explicit Real(float v) : value(v) {}
    constexpr operator Extended() const { return Extended{load(value)}; }
};

// The four operations: the exact result rounded once to 64 significant bits.
// A fault raises its run-time error: invalid operation 6 before division by
// zero 11 before overflow 6.
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);

// base ^ exponent by log2 and 2^x - 1; errors 5 and 6.
Extended power(Extended base, Extended exponent);

// Largest integer not above x; exact, no range limit.
Extended floor(Extended x);

// Nearest integer, ties to even, which must lie in -32768 to 32767 (error 6).
Extended round(Extended x);

// Exact; +0 equals -0.
Ordering compare(Extended a, Extended b);

inline bool isEqual(Extended a, Extended b) {
    return compare(a, b) == Ordering::equal;
}
inline bool isLess(Extended a, Extended b) {
    return compare(a, b) == Ordering::less;
}

// Rounds to a real, nearest, ties to even; a magnitude of 2^128 - 2^103 or more
// raises error 6. `site` names the failing operation in the error report; by
// default it is the caller.
Real store(Extended x, const void* site = nullptr);

// Puts the arithmetic settings in force for the run. Only the x87 route has
// any: 64-bit precision, rounding to nearest, faults detected by their status
// flags.
void setArithmeticSettings();

// In the x87 build, computes in software for the rest of the run (a non-empty
// NO87 entry asks for it); the software build does so always.
void selectSoftwareArithmetic();

} // namespace veskaron
