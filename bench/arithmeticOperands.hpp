// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "arithmetic/float80.hpp"

#include <vector>

namespace veskaron::bench {

struct OperandPair {
    Float80 a;
    Float80 b;
};

// Operands of the four operations: what the calculator's formulas combine
// (its constants, typed figures and the extended values between them), or
// random values of every significand and of exponents from 2^-40 to 2^40.
// None of them faults; the sizes are powers of two.
std::vector<OperandPair> calculatorOperands();
std::vector<OperandPair> randomOperands();

// Bases and exponents of `power`: the calculator's own (1.123 to a gauge,
// squares, the cube roots of option 2), or random ones (positive bases from
// 2^-30 to 2^30 with real exponents from -8 to 8, and some negative bases
// with integer exponents). None of them faults.
std::vector<OperandPair> calculatorPowers();
std::vector<OperandPair> randomPowers();

} // namespace veskaron::bench
