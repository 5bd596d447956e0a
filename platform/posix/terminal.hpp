// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <termios.h>

namespace veskaron {

// The terminal this run draws on and reads keys from.
struct PosixTerminal {
    int screenFd = -1; // where the screen is drawn; -1: the screen is invisible
    bool ownsScreenFd = false;
    bool gone = false;   // the terminal hung up: nothing more is written to it
    int keyboardFd = -1; // standard input when it is the terminal; -1: redirected
    int modeFd = -1;     // the terminal whose mode this run changed
    termios savedMode{};
    bool modeChanged = false; // raw mode is this run's, also while it is stopped
    bool lineDialogue = false;
};

extern PosixTerminal terminal;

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
