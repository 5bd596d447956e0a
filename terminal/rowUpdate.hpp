// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "terminal/terminalPen.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace veskaron {

// Brings row `row` of the terminal from `shown` to `wanted` over its columns
// 1 to `width`, in the fewest bytes among: writing the cells that differ;
// erasing the rest of the row; inserting or deleting characters where the
// row first differs, so that what it shows moves to where it is wanted, and
// then writing what is still different. `shown` follows what is sent. Moving
// cells needs a window as wide as the terminal (`mayShift`): the cells that
// leave at its right margin or come in there are the row's own. Returns the
// bytes added; once they would reach `budget`, the drawing is given up and
// the row and the pen are left part done.
std::size_t updateRow(std::string& out, Pen& pen, std::uint8_t* shown, const std::uint8_t* wanted,
                      int row, int width, int firstRow, const RenderStyle& style, bool mayShift,
                      std::size_t budget = SIZE_MAX);

} // namespace veskaron
