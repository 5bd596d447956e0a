// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veskaron {

// The calculator: from the start banner to endProgram.
void runCalculator();

} // namespace veskaron
