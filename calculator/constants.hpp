// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/reals.hpp"

namespace veskaron {

// The constants that more than one calculation uses.
inline constexpr Real millimetresPerInch{25.4f};
inline constexpr Real squareExponent{2.0f};
inline constexpr Real diameterPerRadius{2.0f};
inline constexpr Real tenths{10.0f};        // a figure rounded to tenths is scaled by this
inline constexpr Real roundingOffset{0.5f}; // floor(x + 0.5): x to the nearest whole

} // namespace veskaron
