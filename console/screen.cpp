// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace veskaron {

// Keeps the text screen as one row-by-row array of cells, with a record of what still has to be
// drawn. Rows and columns count from 1, and resetScreen must run before anything touches the
// cells. Writes go into the array and widen a single range of changed rows, while scrolls are
// counted apart; markDrawn empties both. The last row lies outside the text area, so scrolling
// leaves it in place.
void resetScreen(Screen& screen, int width, int height) {
    screen = Screen{};
    screen.width = width;
    screen.height = height;
    screen.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ' ');
}

void markChanged(Screen& screen, int row) {
    // The empty range is INT_MAX to 0, so the first mark needs no special case. Marking rows 5 and
    // 9 gives 5 to 9, including the rows between.
    screen.firstChangedRow = std::min(screen.firstChangedRow, row);
    screen.lastChangedRow = std::max(screen.lastChangedRow, row);
}

void putCell(Screen& screen, int row, int column, std::uint8_t code) {
    screen.cells[static_cast<std::size_t>((row - 1) * screen.width + column - 1)] = code;
    markChanged(screen, row);
}

void putCells(Screen& screen, int row, int column, std::string_view text) {
    // Nothing is checked here: the text must fit on the rest of the row, which writeText ensures
    // by splitting it.
    std::memcpy(&screen.cells[static_cast<std::size_t>((row - 1) * screen.width + column - 1)],
                text.data(), text.size());
    markChanged(screen, row);
}

void scrollTextArea(Screen& screen) {
    auto width = static_cast<std::size_t>(screen.width);
    auto last = static_cast<std::size_t>(textAreaHeight(screen));
    std::memmove(screen.cells.data(), screen.cells.data() + width, (last - 1) * width);
    std::memset(screen.cells.data() + (last - 1) * width, ' ', width);
    // Rows already waiting to be drawn move up with their contents.
    if (screen.lastChangedRow > 0 && screen.firstChangedRow < screen.height) {
        // A range of 5 to 9 becomes 4 to 9 before the new bottom row is added.
        screen.firstChangedRow = std::max(1, screen.firstChangedRow - 1);
    }
    ++screen.scrolls;
    markChanged(screen, textAreaHeight(screen));
}

void nextRow(Screen& screen) {
    screen.cursorColumn = 1;
    if (screen.cursorRow < textAreaHeight(screen)) {
        ++screen.cursorRow;
    } else {
        scrollTextArea(screen);
    }
}

void markDrawn(Screen& screen) {
    screen.cleared = false;
    screen.scrolls = 0;
    screen.firstChangedRow = INT_MAX;
    screen.lastChangedRow = 0;
    screen.bells = 0;
}

void drawFunctionKeyLine(Screen& screen) {
    // Drawn in place, with nothing allocated: the end of the run draws it too.
    auto row = screen.cells.begin() + (screen.height - 1) * screen.width;
    std::fill(row, row + screen.width, ' ');
    if (screen.functionKeyLineShown) {
        // The division rounds down, so a partial field at the right stays blank; width 80 gives
        // ten fields, the last from column 73.
        for (int key = 1; key <= screen.width / functionKeyFieldWidth; ++key) {
            char digits[4];
            char* end = std::to_chars(digits, digits + sizeof digits, key).ptr;
            std::copy(digits, end, row + (key - 1) * functionKeyFieldWidth);
        }
    }
    markChanged(screen, screen.height);
}

std::string rowText(const Screen& screen, int row) {
    auto start = screen.cells.begin() + (row - 1) * screen.width;
    return std::string(start, start + screen.width);
}

} // namespace veskaron
