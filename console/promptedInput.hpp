// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/reals.hpp"

#include <string>
#include <string_view>

namespace veskaron {

// Shows the prompt, lets the user type a line and reads it as one number; a
// line that is not one is refused with "Redo from start" and asked again.
Real readReal(std::string_view prompt);

// The same for one text item.
std::string readText(std::string_view prompt);

// Same length and the same bytes.
bool textEquals(std::string_view a, std::string_view b);

} // namespace veskaron
