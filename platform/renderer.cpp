// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/renderer.hpp"

#include "platform/codepage.hpp"

#include <algorithm>

namespace veskaron {
namespace {

// Turns the difference between the wanted screen and the view, a record of what the terminal
// shows, into the shortest practical run of escape sequences and glyphs. renderScreen sets the
// colours, then clears or scrolls, redraws the changed rows cell by cell, and last places, shapes
// and shows the cursor. Each step updates the view as it adds its bytes, and later steps rely on
// that, so bytes and view must change together. Rows and columns count from 1; 0 in the view means
// the cursor's place is unknown.
void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

void appendGlyph(std::string& out, std::uint8_t code, const RenderStyle& style);

// Moves the terminal's cursor by the shortest means: a few cells to the right
// are written again as they stand, which is shorter than a sequence.
void moveCursor(std::string& out, TerminalView& view, int row, int column,
                const RenderStyle& style) {
    if (view.row == row && view.column == column) return;
    // From column 5 to 8 the cells 5, 6 and 7 are written again; from 5 to 9 a column sequence is
    // sent.
    if (view.row == row && view.column > 0) {
        if (column > view.column && column - view.column <= 3) {
            for (int c = view.column; c < column; ++c)
                appendGlyph(out,
                            view.cells[static_cast<std::size_t>((row - 1) * view.width + c - 1)],
                            style);
        } else if (column == view.column - 1) {
            out += '\b';
        } else if (column == 1) {
            out += '\r';
        } else {
            out += "\x1b[";
            appendNumber(out, column);
            out += 'G';
        }
    } else {
        out += "\x1b[";
        appendNumber(out, row);
        // A missing column means 1, so row 5, column 1 is just "\x1b[5H".
        if (column != 1) {
            out += ';';
            appendNumber(out, column);
        }
        out += 'H';
    }
    view.row = row;
    view.column = column;
}

// Callers count one column for each code added here. Without UTF-8, 0x1B comes out as '?' and 0xE9
// as the byte itself.
void appendGlyph(std::string& out, std::uint8_t code, const RenderStyle& style) {
    if (style.utf8) {
        out += cp437Utf8(code);
    } else if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
        // Raw control codes would act on the terminal instead of showing.
        out += '?';
    } else {
        out += static_cast<char>(code);
    }
}

// Both forms begin with a reset, so nothing set earlier on the terminal shows through.
std::string_view attribute(const RenderStyle& style) {
    return style.colour ? "\x1b[0;37;40m" : "\x1b[0m";
}

void drawRow(std::string& out, Screen& screen, TerminalView& view, int row,
             const RenderStyle& style) {
    const int width = screen.width;
    const std::size_t base = static_cast<std::size_t>((row - 1) * width);
    int column = 1;
    while (column <= width) {
        std::size_t at = base + static_cast<std::size_t>(column - 1);
        if (screen.cells[at] == view.cells[at]) {
            ++column;
            continue;
        }
        // A run of changed cells; short unchanged gaps are rewritten rather
        // than jumped over, which costs fewer bytes.
        int end = column;
        int last = column;
        // With cells 3 and 8 changed, the four between them are rewritten in one run; with 3 and 9
        // changed, the gap of five ends the run at 3.
        while (end <= width) {
            std::size_t e = base + static_cast<std::size_t>(end - 1);
            if (screen.cells[e] != view.cells[e]) {
                last = end;
            } else if (end - last > 4) {
                break;
            }
            ++end;
        }
        moveCursor(out, view, row, column, style);
        for (int c = column; c <= last; ++c) {
            std::size_t e = base + static_cast<std::size_t>(c - 1);
            appendGlyph(out, screen.cells[e], style);
            view.cells[e] = screen.cells[e];
        }
        // After the last column the terminal's own wrap state is not ours to rely on.
        view.column = last + 1 > width ? 0 : last + 1;
        // Row 0 matches no real row, so the next move addresses row and column anew.
        if (view.column == 0) view.row = 0;
        column = last + 1;
    }
}

} // namespace

// The view already counts the returned bytes as shown, so the caller must write all of them or
// forget the view.
std::string renderScreen(Screen& screen, TerminalView& view, const RenderStyle& style) {
    std::string out;
    const std::size_t cellCount = screen.cells.size();
    int firstRow = screen.firstChangedRow;
    int lastRow = screen.lastChangedRow;

    // Set ahead of the clear, since many terminals erase in the current background colour.
    if (!view.attributeSet) {
        out += attribute(style);
        view.attributeSet = true;
    }
    if (screen.cleared || !view.known || view.cells.size() != cellCount) {
        if (view.cursorVisible) {
            out += "\x1b[?25l";
            view.cursorVisible = false;
        }
        // Erasing does not move the cursor, hence the homing first. The view then holds blanks, so
        // drawRow sends only cells that are not blank.
        out += "\x1b[H\x1b[2J";
        view.cells.assign(cellCount, ' ');
        view.width = screen.width;
        view.row = 1;
        view.column = 1;
        view.known = true;
        firstRow = 1;
        lastRow = screen.height;
    } else if (screen.scrolls > 0) {
        const int textRows = textAreaHeight(screen);
        // More scrolls than text rows leave nothing of the old text, so further ones would be
        // wasted.
        const int count = std::min(screen.scrolls, textRows);
        // The region keeps the rows below the text still. The cursor goes to its last row because
        // ESC D scrolls only there and elsewhere just moves down.
        out += "\x1b[1;";
        appendNumber(out, textRows);
        out += 'r';
        out += "\x1b[";
        appendNumber(out, textRows);
        out += 'H';
        for (int i = 0; i < count; ++i)
            out += "\x1b"
                   "D";
        out += "\x1b[r"; // also homes the cursor
        view.row = 0;
        view.column = 0;
        auto width = static_cast<std::size_t>(screen.width);
        auto textCells = static_cast<std::size_t>(textRows) * width;
        auto shift = static_cast<std::size_t>(count) * width;
        // The view scrolls along: with 24 text rows of 80 cells and 3 scrolls, cells 240 to 1919
        // move to the front and 1680 to 1919 become blank.
        std::move(view.cells.begin() + static_cast<std::ptrdiff_t>(shift),
                  view.cells.begin() + static_cast<std::ptrdiff_t>(textCells), view.cells.begin());
        std::fill(view.cells.begin() + static_cast<std::ptrdiff_t>(textCells - shift),
                  view.cells.begin() + static_cast<std::ptrdiff_t>(textCells), ' ');
    }

    // A last row of 0 means that no row changed.
    if (lastRow > 0) {
        for (int row = std::max(1, firstRow); row <= std::min(lastRow, screen.height); ++row)
            drawRow(out, screen, view, row, style);
    }

    // The screen's cursor may stand past the last column, where the terminal's cannot be
    // addressed.
    const int cursorColumn = std::min(screen.cursorColumn, screen.width);
    moveCursor(out, view, screen.cursorRow, cursorColumn, style);

    // While the cursor is hidden its shape waits; the view keeps the last shape sent.
    if (screen.cursorVisible) {
        int shape = screen.insertCursor ? 1 : 0;
        if (shape != view.cursorShape) {
            if (style.linuxConsole) {
                out += shape == 1 ? "\x1b[?4c" : "\x1b[?2c";
            } else {
                out += shape == 1 ? "\x1b[2 q" : "\x1b[4 q";
            }
            view.cursorShape = shape;
        }
    }
    if (screen.cursorVisible != view.cursorVisible) {
        out += screen.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
        view.cursorVisible = screen.cursorVisible;
    }
    // The count must not be negative, as the cast would make it huge.
    out.append(static_cast<std::size_t>(screen.bells), '\a');

    markDrawn(screen);
    return out;
}

// The literals are split because a digit such as 7 right after \x1b would be read as part of the
// hex escape.
std::string terminalRestoreSequence(const RenderStyle& style, bool shapeChanged) {
    // Save and restore the cursor around the scroll-region reset, which homes it.
    std::string out = "\x1b"
                      "7\x1b[r\x1b"
                      "8\x1b[0m";
    if (shapeChanged) out += style.linuxConsole ? "\x1b[?0c" : "\x1b[0 q";
    out += "\x1b[?25h";
    return out;
}

} // namespace veskaron
