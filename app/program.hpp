// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veskaron {

// Start-up, the calculator, and whichever end it comes to; the exit status.
int runProgram();

// Runs once before the calculator's first action.
void startUp();

} // namespace veskaron
