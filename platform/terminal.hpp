// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyDecoder.hpp"
#include "platform/renderer.hpp"

#include <cstddef>
#include <string_view>
#include <termios.h>

namespace veskaron {

// The terminal this run draws on and reads keys from.
struct Terminal {
    int screenFd = -1; // where the screen is drawn; -1: the screen is invisible
    bool ownsScreenFd = false;
    bool drawing = false; // the terminal follows the screen; off once the stops write
    bool gone = false;    // the terminal hung up: nothing more is written to it
    int keyboardFd = -1;  // standard input when it is the terminal; -1: redirected
    int modeFd = -1;      // the terminal whose mode this run changed
    termios savedMode{};
    bool modeChanged = false; // raw mode is this run's, also while it is stopped
    RenderStyle style;
    TerminalView view;
    KeyDecoder decoder;
};

extern Terminal terminal;

// The console tests, the screen and its size, raw mode and the signal handlers.
void openConsole();

// The last screen update through the screen, with the cursor hidden.
// Afterwards only the stops write, straight, where the cursor stands.
void finishScreen();

// Puts back what openConsole changed; the last row is blanked, the rest of
// the screen keeps its contents.
void closeConsole();

// Brings the terminal up to date with the screen; after a change of the
// window the whole screen.
void drawScreen();

// True once after the interrupt key of a terminal that keeps its own mode.
bool consumeInterrupt();

// Draws the whole screen again when the window changed size or the program
// was continued after a stop, in the key waits as at the prompts.
void redrawAfterWindowChange();

// Takes back the line discipline's CR-to-LF translation for bytes that were
// waiting when raw mode began: their LF was typed as Enter.
void undoTypedAheadTranslation(char* bytes, std::size_t count);
void forgetTypedAhead();

void writeTerminal(std::string_view bytes);
void writeStandardOutputNow(std::string_view bytes);

// Bytes written straight to the terminal, followed on the screen.
void writeStraightToTerminal(std::string_view bytes);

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
