// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veskaron {

// Async-signal-safe, never stopping the program and never waiting long on a
// terminal that takes no output: the terminal's mode and, with `display`,
// its scroll region, attributes and cursor put back, when this program is in
// the foreground of the terminal.
void putTerminalBack(bool display);

// The same for the end of the run: from now on nothing takes the terminal
// over again, whatever signal comes. Async-signal-safe.
void putTerminalBackForTheEnd();

// Raw mode again after a stop, and the whole screen to be drawn again, when
// this program is in the foreground; continued in the background, that waits
// until it is the foreground again. Nothing once the run is ending.
// Async-signal-safe.
void resumeTerminal();

// After a continue in the background: resumes the terminal if this program
// has become the foreground since, which no signal tells; false while it
// still waits in the background.
bool backInTheForeground();

// Ends the run at once when standard output can no longer be written: the
// terminal put back, then the end by SIGPIPE.
[[noreturn]] void endOnBrokenOutput();

// Ends the run at once when the system refuses a write for any other
// reason: the terminal put back, then a line on standard error naming the
// error, and exit status 1.
[[noreturn]] void endOnWriteError(int error);

} // namespace veskaron
