// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/key.hpp"
#include "console/screen.hpp"

#include <windows.h>

namespace veskaron {

// The console this run draws on and reads keys from, and what it found there
// at start, to be put back at the end.
struct WindowsConsole {
    HANDLE screen = INVALID_HANDLE_VALUE;    // where the screen is drawn; none: invisible
    bool ownsScreen = false;                 // CONOUT$, opened for a redirected output
    HANDLE keyboard = INVALID_HANDLE_VALUE;  // standard input when it is the console
    HANDLE modeInput = INVALID_HANDLE_VALUE; // the console input whose mode this run changed
    bool ownsModeInput = false;              // CONIN$, opened for a redirected input
    DWORD savedInputMode = 0;
    bool inputModeChanged = false;
    DWORD savedOutputMode = 0;
    bool outputModeChanged = false;
    CONSOLE_CURSOR_INFO savedCursor{};
    bool cursorSaved = false;
    WORD savedAttributes = 0;
    WORD attributes = 0; // of every cell drawn
};

extern WindowsConsole console;

// Cursor shapes: the part of the cell that the cursor fills, in percent.
inline constexpr DWORD underlineCursor = 25;
inline constexpr DWORD blockCursor = 50;

inline bool isHandle(HANDLE handle) {
    return handle != INVALID_HANDLE_VALUE && handle != nullptr;
}

// The console's modes, cursor and colours as they were at start. Once only,
// from the end of the run or from the control handler's thread, whichever
// comes first.
void putConsoleBack();

// The control handler's break key or Ctrl+C while the keys come from the
// console: a key taken after those already read. Any thread.
void noteBreakFromHandler(Key key);

// The keys' state for a run: nothing typed, nothing noted.
void openConsoleKeys();
void closeConsoleKeys();

// Nothing drawn yet of the screen; the window's size as it is now.
void openConsoleView(const CONSOLE_SCREEN_BUFFER_INFO& info, const CONSOLE_CURSOR_INFO& cursor);

// Draws the whole screen again, cut to the window, when the window's size
// has changed since it was drawn.
void redrawAfterWindowChange(Screen& screen);

} // namespace veskaron
