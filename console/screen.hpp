// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veskaron {

// The console's size when it tells none.
inline constexpr int standardScreenWidth = 80;
inline constexpr int standardScreenHeight = 25;

// The columns of one key's field on the function-key line.
inline constexpr int functionKeyFieldWidth = 8;

// The text screen: cells of one attribute, the shared cursor with its pending
// state, and what has changed since the console was last brought up to date.
// It has its cells once resetScreen has given it its size: nothing is
// allocated before, so that a screen made before the program runs cannot fail.
struct Screen {
    int width = standardScreenWidth;
    int height = standardScreenHeight;
    std::vector<std::uint8_t> cells;
    int cursorRow = 1;
    int cursorColumn = 1; // width + 1: pending, the last column was just written
    bool functionKeyLineShown = false;
    bool cursorVisible = false;
    bool insertCursor = false; // block cursor while insertMode is on

    // Changes not yet drawn.
    bool cleared = false;
    int scrolls = 0; // text-area scrolls, drawn before the changed rows
    int firstChangedRow = INT_MAX;
    int lastChangedRow = 0;
    int bells = 0;
};

// A blank screen of the given size, cursor at home, nothing pending.
void resetScreen(Screen& screen, int width, int height);

inline int textAreaHeight(const Screen& screen) {
    return screen.height - 1;
}

inline std::uint8_t cellAt(const Screen& screen, int row, int column) {
    return screen.cells[static_cast<std::size_t>((row - 1) * screen.width + column - 1)];
}

void markChanged(Screen& screen, int row);
void putCell(Screen& screen, int row, int column, std::uint8_t code);

// Characters at row, column onward within that row.
void putCells(Screen& screen, int row, int column, std::string_view text);

// Scrolls rows 1 to height - 1 up by one; the last text row becomes blank.
void scrollTextArea(Screen& screen);

// Cursor to column 1 of the next row of the text area, scrolling at the bottom.
void nextRow(Screen& screen);

// Marks every change as drawn (or as needing no drawing).
void markDrawn(Screen& screen);

// Draws the last row: the function-key fields when shown, blanks otherwise.
void drawFunctionKeyLine(Screen& screen);

// The text of one row, for tests and diagnostics.
std::string rowText(const Screen& screen, int row);

} // namespace veskaron
