// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace veskaron {

// The session afresh: which streams are the console, the screen at the
// window's size (the standard one when it tells none), the device taken over.
void openConsole();

// The last row blanked (the rest of the screen keeps its contents), what
// waits for standard output written, and the device put back.
void closeConsole();

// Brings the console, where it shows the screen, up to date in one write, and
// writes a whole block of redirected output. Output operations only change
// the screen; the console is brought up to date before each wait for a key
// and at the end, so that a whole answer reaches it in one write.
void presentScreen();

// Writes the redirected output once a whole block of it is waiting.
void flushFullOutputBlock();

// Writes bytes straight, not through the screen: to a redirected standard
// output, or after the last screen update at the console's cursor. The error
// report, "*Break*" and the closing key wait.
void writeStraight(std::string_view bytes);

// Writes what waits for a redirected standard output.
void flushStandardOutput();

// Adds bytes to what waits for a redirected standard output, never growing
// its buffer: a full one is written first.
void appendStandardOutput(std::string_view bytes);

} // namespace veskaron
