// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/reals.hpp"

namespace veskaron {

// The calculator's figures: one flat set of reals for the whole run, all
// starting at zero, held by the calculator's run. `coilDiameter` and `inductance` serve options 2,
// 3 and 4.
struct Figures {
    Real menuChoice;

    Real gauge;
    Real tenthMils;
    Real wireMils;
    Real wireMicrons;
    Real wireMillimetres;

    Real pitch;
    Real inductance;
    Real turnsPerInch;
    Real coilDiameter;
    Real coilLength;
    Real turns;
    Real wireLength;

    Real lengthInches;
    Real lengthMillimetres;
    Real turnCount;
};

} // namespace veskaron
