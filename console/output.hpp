// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/reals.hpp"

#include <string_view>

namespace veskaron {

// The output operations change the screen (or a redirected standard output);
// the console follows at the next wait for a key.

// Blanks the text area and the last row (or draws the function-key line),
// cursor to row 1, column 1. Writes nothing to a redirected standard output.
void clearScreen();

// Places the characters one after the other at the cursor; no fit rule.
void writeText(std::string_view text);

// The fit rule, then writeText, then endLine when lineEnd is set.
void printText(std::string_view text, bool lineEnd);

// The number's text and one blank as one item, placed like printText. The
// value is rounded to a real on its way to the output.
void printNumber(Extended value, bool lineEnd);

// Cursor to column 1 of the next row of the text area, scrolling at the bottom.
void endLine();

} // namespace veskaron
