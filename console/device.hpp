// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The device seam: what the console needs of the machine it runs on, in
// plain types. Each platform supplies these; the console's own flow (the
// redirected streams, the end of the screen, the key waits) stays above.

#include "console/key.hpp"
#include "console/screen.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace veskaron {

// What the device found at start.
struct DeviceStart {
    bool inputIsConsole = false;  // the keys come from the console's keyboard
    bool outputIsConsole = false; // standard output is the console's screen
    bool lineDialogue = false;    // the keys come from a terminal that echoes the lines itself
    bool drawing = false;         // the console shows the screen
    int width = 0;                // the console's window; 0: no window
    int height = 0;
};

// Tests the streams, reads the window, and takes the console over (its
// mode, its signals) for the run.
DeviceStart openDevice();

// Reserves what drawing `screen` on the console needs, so that no later
// drawing allocates: the report of running out of memory must reach it.
void reserveConsoleBuffers(const Screen& screen);

// Puts back what openDevice changed; where the console shows the screen, its
// own colours, cursor and scroll region too. Nothing before openDevice.
void closeDevice();

// Brings the console up to date with the screen, after a change of the
// window the whole screen; the screen's changes are marked as drawn.
void showScreen(Screen& screen);

// True when the console shows what was drawn of the screen: something was
// drawn, and the window has not lost it since.
bool consoleShowsScreen();

// Bytes written straight at the console's cursor, followed on the screen.
void writeStraightToConsole(Screen& screen, std::string_view bytes);

// True once after the console's interrupt key in a line dialogue.
bool takeConsoleBreak();

// The next key from the console's keyboard, waiting for it; no value once the
// console is gone. The screen is drawn again when the window changes meanwhile.
std::optional<Key> waitForConsoleKey(Screen& screen);

// True when a key from the console can be had without waiting.
bool consoleKeyWaiting(Screen& screen);

// Throws away the keys typed ahead on the console.
void discardConsoleKeys();

// What reading a redirected standard input gave.
enum class InputRead { bytes, ended, interrupted };

// One read of standard input, waiting for it; `count` bytes into `buffer`.
InputRead readStandardInput(char* buffer, std::size_t size, std::size_t& count);

// Writes all bytes to standard output, waiting while it is full; a broken
// output ends the run.
void writeStandardOutput(std::string_view bytes);

// Where the program's code was loaded in this run.
std::uintptr_t programLoadAddress();

// The value of an environment entry, or nothing.
const char* environmentEntry(const char* name);

} // namespace veskaron
