// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/output.hpp"

#include "console/display.hpp"
#include "console/formatNumber.hpp"
#include "console/screen.hpp"
#include "console/session.hpp"

#include <algorithm>

namespace veskaron {
namespace {

// The fit rule: an item that would pass the right margin starts a new row,
// unless it starts in column 1 already.
void printItem(std::string_view text, bool lineEnd) {
    int column = session.toStandardOutput ? session.outputColumn : session.screen.cursorColumn;
    // The cursor's own column counts as free: at width 80 and column 75 the room is 6, so six
    // characters stay and seven move to a new row.
    int room = session.screen.width - column + 1;
    if (static_cast<int>(text.size()) > room && column != 1) endLine();
    writeText(text);
    if (lineEnd) endLine();
}

} // namespace

void clearScreen() {
    Screen& screen = session.screen;
    std::fill(screen.cells.begin(), screen.cells.end(), ' ');
    screen.cleared = true;
    // Scrolls and changed rows recorded before the clear no longer matter. They are dropped before
    // drawFunctionKeyLine, which marks the last row as changed again.
    screen.scrolls = 0;
    screen.firstChangedRow = INT_MAX;
    screen.lastChangedRow = 0;
    if (screen.functionKeyLineShown) drawFunctionKeyLine(screen);
    screen.cursorRow = 1;
    screen.cursorColumn = 1;
    screen.cursorVisible = false;
}

void endLine() {
    if (session.toStandardOutput) {
        appendStandardOutput("\r\n");
        session.outputColumn = 1;
        flushFullOutputBlock();
        return;
    }
    nextRow(session.screen);
}

void writeText(std::string_view text) {
    if (session.toStandardOutput) {
        appendStandardOutput(text);
        // Redirected text is not split at the width, so the column can pass it; the room in
        // printItem is then zero or negative and the next non-empty item starts a new row.
        session.outputColumn += static_cast<int>(text.size());
        flushFullOutputBlock();
        return;
    }
    Screen& screen = session.screen;
    while (!text.empty()) {
        // The wrap waits for another character. Text that exactly fills a row leaves the cursor at
        // width + 1, so no early scroll happens.
        if (screen.cursorColumn > screen.width) nextRow(screen);
        // As much as fits on the rest of the row goes in as one block.
        auto room = static_cast<std::size_t>(screen.width - screen.cursorColumn + 1);
        std::string_view block = text.substr(0, std::min(room, text.size()));
        putCells(screen, screen.cursorRow, screen.cursorColumn, block);
        screen.cursorColumn += static_cast<int>(block.size());
        text.remove_prefix(block.size());
    }
}

void printText(std::string_view text, bool lineEnd) {
    printItem(text, lineEnd);
}

// Kept out of line so that the return address handed to store lies in the caller of printNumber.
[[gnu::noinline]] void printNumber(Extended value, bool lineEnd) {
    Real stored = store(value, __builtin_return_address(0));
    NumberText item = numberText(stored);
    // Added before the fit check, so a five-character number needs six columns.
    item.bytes[item.length++] = ' ';
    printItem(item.text(), lineEnd);
}

} // namespace veskaron
