// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/screen.hpp"
#include "terminal/capabilities.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veskaron {

// How the terminal is driven.
struct RenderStyle {
    bool utf8 = true;          // bytes drawn as their code page 437 glyphs
    bool colour = true;        // light grey on black; off: the terminal's default colours
    bool linuxConsole = false; // cursor shapes by the Linux console's own sequence
    TerminalCapabilities capabilities;
};

// Colours drawn: asked for, and the terminal has them.
inline bool drawsColour(const RenderStyle& style) {
    return style.colour && style.capabilities.colours;
}

// The cursor's shape chosen: the Linux console's own way, or the terminal's.
inline bool choosesCursorShape(const RenderStyle& style) {
    return style.linuxConsole || style.capabilities.cursorShapes;
}

// What the terminal shows, as far as this program has drawn it.
struct TerminalView {
    bool known = false; // false: nothing drawn yet, or the contents were lost
    std::vector<std::uint8_t> cells;
    int width = 0;
    int row = 0; // the terminal's cursor; 0: not known
    int column = 0;
    bool cursorVisible = true; // as found at start
    int cursorShape = -1;      // -1: the terminal's own, 0: underline, 1: block
    bool attributeSet = false;
    // The window, when it differs from the screen: the screen is drawn from
    // its top left, cut at the window's right edge, and from `firstRow` on,
    // so that the cursor's row is always in the window. 0: the screen's size.
    int windowWidth = 0;
    int windowHeight = 0;
    int firstRow = 1;
};

// True when the window shows the screen exactly, cell for cell.
bool windowFitsExactly(const Screen& screen, const TerminalView& view);

// The bytes that bring the terminal from `view` to `screen`, and the changes
// of `screen` marked as drawn.
std::string renderScreen(Screen& screen, TerminalView& view, const RenderStyle& style);

// The same bytes, made in `out` in place of what it held: with room reserved
// in it, an update without a scroll allocates nothing.
void renderScreen(Screen& screen, TerminalView& view, const RenderStyle& style, std::string& out);

// Room for the bytes of any update of `screen` with up to `bells` bells.
std::size_t renderedSizeBound(const Screen& screen, int bells);

// What the terminal does with bytes written straight to it, followed on the
// screen: characters at the cursor, wrapping at the right margin, CR, LF and
// Backspace, the whole screen scrolling up below its last row. The changed
// rows are marked for drawing.
void followStraightBytes(Screen& screen, std::string_view bytes);

// The terminal now shows `screen` as it stands, after the bytes that
// followStraightBytes followed were written straight to a window of the
// screen's size.
void viewFollowsStraightBytes(Screen& screen, TerminalView& view);

// The bytes that give the terminal back its own state: scroll region,
// attributes, visibility, the keypad's mode, and the cursor shape when this
// run changed it; the cursor stays where it is.
std::string terminalRestoreSequence(const RenderStyle& style, bool shapeChanged);

} // namespace veskaron
