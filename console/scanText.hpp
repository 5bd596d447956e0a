// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veskaron {

// Reads the whole line as one text item, with or without double quotes;
// no value when the line is refused.
std::optional<std::string> scanText(std::string_view line);

} // namespace veskaron
