// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "terminal/renderer.hpp"

#include <cstdint>
#include <string>

namespace veskaron {

// What the renderer's bytes leave the terminal in besides its cells: the
// cursor and whether the program's colours are set.
struct Pen {
    int row = 0; // 0: not known
    int column = 0;
    bool attributeSet = false;
};

inline Pen penOf(const TerminalView& view) {
    return {view.row, view.column, view.attributeSet};
}

inline void storePen(TerminalView& view, const Pen& pen) {
    view.row = pen.row;
    view.column = pen.column;
    view.attributeSet = pen.attributeSet;
}

void appendNumber(std::string& out, int n);

// A control sequence with its count: ESC [ n final, the count left out when 1.
void appendCountedSequence(std::string& out, int count, char final);

void appendGlyph(std::string& out, std::uint8_t code, const RenderStyle& style);

// The program's colours, set before the first cell they paint and before
// anything that erases, inserts or scrolls, which takes the current ones.
void setAttribute(std::string& out, Pen& pen, const RenderStyle& style);

// Erases and scrolls leave cells in the terminal's own colours: they must be
// painted again.
inline bool erasesInOtherColours(const RenderStyle& style) {
    return drawsColour(style) && !style.capabilities.backColourErase;
}

// Moves the terminal's cursor to `row`, `column` by the shortest means: a few
// cells to the right are written again as they stand, from `rowCells`, the
// cells of the cursor's row as the terminal shows them. `firstRow` is the
// screen row at the window's top.
void moveCursor(std::string& out, Pen& pen, int row, int column, const std::uint8_t* rowCells,
                int firstRow, const RenderStyle& style);

} // namespace veskaron
