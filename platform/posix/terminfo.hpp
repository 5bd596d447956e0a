// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "terminal/capabilities.hpp"

namespace veskaron {

// What the terminal description of `term` in the terminfo database says the
// terminal can do and which keys it sends; an xterm's set where the database
// has no description of it.
TerminalCapabilities readCapabilities(const char* term);

} // namespace veskaron
