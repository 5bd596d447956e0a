// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The software route's two transcendental steps of power, each correctly
// rounded to extended: a quick approximation with a proven error bound, and
// more precise ones (256, 512, 1024 bits) wherever the bound leaves the
// rounding open.

#include <cstdint>

#include "arithmetic/float80.hpp"

namespace veskaron::software {

// y * log2 x rounded to extended, for a finite x = m * 2^(e - 63) > 0 and a
// finite y = (-1)^yNegative * ym * 2^(ye - 63) other than zero; m and ym have
// their top bits set.
Float80 roundedLog2Product(std::uint64_t m, int e, std::uint64_t ym, int ye, bool yNegative);

// 2^g - 1 rounded to extended, for g = G * 2^ge in (0, 1/2].
Float80 roundedExp2Minus1(std::uint64_t g, int ge);

} // namespace veskaron::software
