// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/output.hpp"

#include <string_view>

namespace veskaron {

// Wraps printText for whole lines: both helpers pass true, which ends the line.
inline void printLine(std::string_view text) {
    printText(text, true);
}
inline void printEmptyLine() {
    printText("", true);
}

} // namespace veskaron
