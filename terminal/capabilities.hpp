// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/key.hpp"

#include <string>
#include <vector>

namespace veskaron {

// A key's sequence as the terminal's description lists it.
struct KeySequence {
    std::string bytes;
    Key key;
};

// What a terminal can do, as far as the screen and the keys need it. The
// defaults are an xterm's, for a terminal that has no description.
struct TerminalCapabilities {
    bool columnAddress = true;    // a move within the row (ESC [ n G)
    bool scrollRegion = true;     // a scroll region (ESC [ t ; b r)
    bool backColourErase = true;  // erased and scrolled-in cells take the current background
    bool colours = true;          // foreground and background colours
    bool cursorVisibility = true; // the cursor hidden and shown (ESC [ ? 25 l / h)
    bool cursorShapes = true;     // the cursor's shape chosen (ESC [ n SP q)
    bool insertCharacters = true; // n blanks inserted at the cursor (ESC [ n @)
    bool insertCharacter = true;  // one blank inserted (ESC [ @)
    bool deleteCharacters = true; // n characters deleted at the cursor (ESC [ n P)
    bool deleteCharacter = true;  // one character deleted (ESC [ P)
    bool eraseLine = true;        // the row erased from the cursor on (ESC [ K)
    bool eraseCharacters = true;  // n cells erased from the cursor on (ESC [ n X)
    bool scrollUp = true;         // the screen or the scroll region scrolled up n rows (ESC [ n S)
    std::string cursorShapeReset = "\x1b[2 q";    // the terminal's own shape again
    std::string keypadTransmit = "\x1b[?1h\x1b="; // the keys sent as the description lists them
    std::string keypadLocal = "\x1b[?1l\x1b>";
    std::vector<KeySequence> keys; // beside the forms the key decoder knows
};

} // namespace veskaron
