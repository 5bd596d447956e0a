// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a terminal that speaks escape sequences needs of its platform: bytes
// out and in, a wait, the window's size, and the terminal given back. The
// POSIX terminal and the web page's widget supply these.

#include "console/device.hpp"
#include "terminal/keyDecoder.hpp"
#include "terminal/renderer.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veskaron {

// What the platform found, before anything is changed.
struct TerminalStart {
    DeviceStart device;
    bool hasScreen = false; // a terminal to draw on, also when only the keys come from it
    RenderStyle style;
    bool utf8Keys = false; // the keys arrive as UTF-8
};

TerminalStart findTerminal();

// Takes the terminal over: raw mode and the signal handlers. `restore` and
// `restoreShape` are the bytes that give the terminal back its own state,
// before and after the cursor shape was changed, kept for any end. Gives the
// terminal's erase character (DEL when it tells none).
std::uint8_t takeTerminalOver(std::string_view restore, std::string_view restoreShape);

// Puts back the terminal's mode and, with `display`, its state; the run's
// hold on the terminal ends.
void giveTerminalBack(bool display);

// Writes to the terminal's screen.
void writeTerminal(std::string_view bytes);

// This run changed the cursor's shape: the end must put it back.
void noteCursorShapeChanged();

enum class TerminalRead {
    bytes,
    timedOut,
    windowChanged, // the window changed, or the program came back to the foreground
    gone,          // the terminal hung up
};

// Waits up to `timeout` ms (-1: for ever) for bytes from the keyboard and
// reads them.
TerminalRead readTerminal(char* buffer, std::size_t size, std::size_t& count, int timeout);

// True once after the window changed, or the program came back to the
// foreground, since it was last asked.
bool takeWindowChange();

// The window's size now, where the terminal tells it.
void readWindowSize(int& width, int& height);

// Throws away the bytes typed ahead.
void discardTerminalInput();

// True once after the interrupt key of a terminal that keeps its own mode.
bool takeTerminalInterrupt();

} // namespace veskaron
