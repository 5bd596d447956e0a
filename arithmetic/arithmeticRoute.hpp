// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veskaron {

// From the build: whether the x87 route is compiled in (x86 processors), and
// whether it is the arithmetic of the program (the x87 build).
inline constexpr bool x87Available = VESKARON_X87_AVAILABLE != 0;
inline constexpr bool x87Build = VESKARON_X87_ARITHMETIC != 0;

static_assert(x87Available || !x87Build, "the x87 arithmetic needs an x86 processor");

} // namespace veskaron
