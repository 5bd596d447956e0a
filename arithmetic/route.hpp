// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "arithmetic/operations.hpp"
#include "arithmetic/software.hpp"

namespace veskaron {

// From the build: whether the x87 route is compiled in (x86 processors), and
// whether it is the arithmetic of the program (the x87 build).
inline constexpr bool x87Available = VESKARON_X87_AVAILABLE != 0;
inline constexpr bool x87Build = VESKARON_X87_ARITHMETIC != 0;

static_assert(x87Available || !x87Build, "the x87 arithmetic needs an x86 processor");

// The route of the run: the software arithmetic, or in the x87 build the
// x87 unit unless the run asked for software.
namespace route {

// The x87 build's route for the run.
const Operations& selected();

// The operations of the run. The software build knows them when it compiles.
inline const Operations& current() {
    if constexpr (x87Build) return selected();
    return software::operations;
}

// The arithmetic settings of the run; only the x87 route has any.
void setSettings();

// Software for the rest of the run.
void selectSoftware();

} // namespace route
} // namespace veskaron
