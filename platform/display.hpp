#pragma once

#include <string_view>

namespace veskaron {

// Brings the terminal up to date with the screen in one write, and writes a
// large redirected output block.
void presentScreen();

// Writes bytes straight to standard output, not through the screen: the
// error report, "*Break*" and the closing key wait.
void writeStraight(std::string_view bytes);

// Writes what waits for a redirected standard output.
void flushStandardOutput();

} // namespace veskaron
