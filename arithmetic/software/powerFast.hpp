// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The quick evaluations of the two transcendental steps of power: tables
// and short series in 128-bit fixed point, each with a proven error bound
// (see powerFast.cpp), within which the exact value surely lies.

#include <cstdint>

#include "arithmetic/software/wideFloat.hpp"

namespace veskaron::software::fast {

// Units of the last bit either side of an approximation of y * log2 x that
// surely hold the exact value.
inline constexpr int logProductSlack = 78;

// y * log2 x for x = m * 2^(e - 63) and y = ym * 2^(ye - 63), m and ym with
// their top bits set, x not a power of two; `negative` gets the sign of
// log2 x.
wide::Float<3> log2Product(std::uint64_t m, int e, std::uint64_t ym, int ye, bool& negative);

// Units of the last bit either side of an approximation of 2^g - 1 that
// surely hold the exact value.
inline constexpr int exp2Minus1Slack = 14;

// 2^g - 1 for g = G * 2^ge in (0, 1/2].
wide::Float<2> exp2Minus1(std::uint64_t g, int ge);

} // namespace veskaron::software::fast
