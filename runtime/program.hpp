// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veskaron {

// Start-up, the calculator, and whichever end it comes to; the exit status.
int runProgram();

// Runs once before the calculator's first action.
void startUp();

// The calculator: from the start banner to endProgram.
void runCalculator();

} // namespace veskaron
