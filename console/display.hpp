// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace veskaron {

// The console tests, the screen at the window's size, the device taken over.
void openConsole();

// The last screen update, with the cursor hidden; afterwards only the stops
// write, straight, where the cursor stands.
void finishScreen();

// The last row blanked (the rest of the screen keeps its contents), what
// waits for standard output written, and the device put back.
void closeConsole();

// Brings the console up to date with the screen in one write. Output
// operations only change the screen; the console is brought up to date
// before each wait for a key and at the end, so that a whole answer reaches
// it in one write.
void presentScreen();

// Writes the redirected output once a whole block of it is waiting.
void flushFullOutputBlock();

// Writes bytes straight to standard output, not through the screen: the
// error report, "*Break*" and the closing key wait.
void writeStraight(std::string_view bytes);

// Writes what waits for a redirected standard output.
void flushStandardOutput();

// Adds bytes to what waits for a redirected standard output, never growing
// its buffer: a full one is written first.
void appendStandardOutput(std::string_view bytes);

} // namespace veskaron
