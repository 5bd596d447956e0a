// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace veskaron {

// Lets the user type and edit one line at the cursor until Enter and returns
// it. The break key ends the program through breakStop; the end of the input
// raises "Input past end of file" at `site`.
std::string editLine(const void* site);

// Sounds the bell: on the terminal, or in a redirected standard output.
void ringBell(int times);

} // namespace veskaron
