// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/keyDecoder.hpp"
#include "platform/renderer.hpp"

#include <string_view>
#include <termios.h>

namespace veskaron {

// The terminal this run draws on and reads keys from.
struct Terminal {
    int screenFd = -1; // where the screen is drawn; -1: the screen is invisible
    bool ownsScreenFd = false;
    bool drawing = false; // the terminal follows the screen; off once the stops write
    int keyboardFd = -1;  // standard input when it is the terminal; -1: redirected
    int modeFd = -1;      // the terminal whose mode this run changed
    termios savedMode{};
    bool modeChanged = false;
    RenderStyle style;
    TerminalView view;
    KeyDecoder decoder;
};

extern Terminal terminal;

// The console tests, the screen and its size, raw mode and the signal handlers.
void openConsole();

// The last screen update: the function-key line hidden, the cursor hidden.
// Afterwards only the stops write, straight, where the cursor stands.
void finishScreen();

// Puts back what openConsole changed; the screen keeps its contents.
void closeConsole();

// True once after the program was stopped by a signal and continued.
bool consumeContinued();

// True once after the interrupt key of a terminal that keeps its own mode.
bool consumeInterrupt();

void writeTerminal(std::string_view bytes);
void writeStandardOutputNow(std::string_view bytes);

// Raw mode again after the program was stopped and continued, and the whole
// screen drawn anew.
void resumeConsole();

} // namespace veskaron
