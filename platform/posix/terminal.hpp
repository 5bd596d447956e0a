// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veskaron {

// Async-signal-safe, never stopping the program: the terminal's mode and,
// with `display`, its scroll region, attributes and cursor put back, when
// this program is in the foreground of the terminal.
void putTerminalBack(bool display);

// Raw mode again after a stop, and the whole screen to be drawn again, when
// this program is in the foreground. Async-signal-safe.
void resumeTerminal();

// Ends the run at once when standard output can no longer be written: the
// terminal put back, then the end by SIGPIPE.
[[noreturn]] void endOnBrokenOutput();

} // namespace veskaron
