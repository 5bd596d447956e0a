// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "arithmetic/float80.hpp"

namespace veskaron {

// Beyond it a decimal value overflows the extended range or vanishes in it.
inline constexpr int largestPowerOfTen = 400;

// 10^k in the extended format for 0 <= k <= largestPowerOfTen, correctly
// rounded (nearest, ties to even). The same on either route.
extern const std::array<Float80, largestPowerOfTen + 1> powersOfTen;

inline Float80 powerOfTen(int k) {
    return powersOfTen[static_cast<std::size_t>(k)];
}

} // namespace veskaron
