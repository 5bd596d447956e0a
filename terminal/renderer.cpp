// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/renderer.hpp"

#include "terminal/codepage.hpp"

#include <algorithm>

namespace veskaron {
namespace {

void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

void appendGlyph(std::string& out, std::uint8_t code, const RenderStyle& style);

// Moves the terminal's cursor by the shortest means: a few cells to the right
// are written again as they stand, which is shorter than a sequence.
void moveCursor(std::string& out, TerminalView& view, int row, int column,
                const RenderStyle& style) {
    if (view.row == row && view.column == column) return;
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
        appendNumber(out, row - view.firstRow + 1);
        if (column != 1) {
            out += ';';
            appendNumber(out, column);
        }
        out += 'H';
    }
    view.row = row;
    view.column = column;
}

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

std::string_view attribute(const RenderStyle& style) {
    return style.colour ? "\x1b[0;37;40m" : "\x1b[0m";
}

// The columns 1 to `width` of a row, those the window shows.
void drawRow(std::string& out, Screen& screen, TerminalView& view, int row, int width,
             const RenderStyle& style) {
    const std::size_t base = static_cast<std::size_t>((row - 1) * screen.width);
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
        // After the window's last column the terminal's own wrap state is not
        // ours to rely on.
        view.column = last + 1 > width ? 0 : last + 1;
        if (view.column == 0) view.row = 0;
        column = last + 1;
    }
}

} // namespace

bool windowFitsExactly(const Screen& screen, const TerminalView& view) {
    return (view.windowWidth == 0 || view.windowWidth == screen.width) &&
           (view.windowHeight == 0 || view.windowHeight == screen.height);
}

std::string renderScreen(Screen& screen, TerminalView& view, const RenderStyle& style) {
    std::string out;
    renderScreen(screen, view, style, out);
    return out;
}

std::size_t renderedSizeBound(const Screen& screen, int bells) {
    // A glyph takes up to 3 bytes. A run of changed cells starts with a move
    // of up to 12 bytes and is followed by at least 5 unchanged cells, or a
    // row's end; each scroll of the text area takes 2 bytes.
    const auto cells = screen.cells.size();
    const auto rows = static_cast<std::size_t>(screen.height);
    return 3 * cells + 12 * (cells / 6 + rows) + 2 * rows + static_cast<std::size_t>(bells) + 128;
}

void renderScreen(Screen& screen, TerminalView& view, const RenderStyle& style, std::string& out) {
    const std::size_t cellCount = screen.cells.size();
    int firstRow = screen.firstChangedRow;
    int lastRow = screen.lastChangedRow;

    // What the window can show of the screen.
    const int shownColumns =
        view.windowWidth > 0 ? std::min(view.windowWidth, screen.width) : screen.width;
    const int shownRows =
        view.windowHeight > 0 ? std::min(view.windowHeight, screen.height) : screen.height;
    const bool cut = shownColumns < screen.width || shownRows < screen.height;
    const int windowTop = std::max(1, screen.cursorRow - shownRows + 1);

    if (!view.attributeSet) {
        out += attribute(style);
        view.attributeSet = true;
    }
    if (screen.cleared || !view.known || view.cells.size() != cellCount ||
        view.firstRow != windowTop) {
        if (view.cursorVisible) {
            out += "\x1b[?25l";
            view.cursorVisible = false;
        }
        out += "\x1b[H\x1b[2J";
        view.cells.assign(cellCount, ' ');
        view.width = screen.width;
        view.firstRow = windowTop;
        view.row = windowTop;
        view.column = 1;
        view.known = true;
        firstRow = 1;
        lastRow = screen.height;
    } else if (screen.scrolls > 0 && (cut || textAreaHeight(screen) < 2)) {
        // No scroll region matches a cut window, and a terminal refuses one
        // of a single row: the text area is drawn anew.
        firstRow = 1;
        lastRow = std::max(lastRow, textAreaHeight(screen));
    } else if (screen.scrolls > 0) {
        const int textRows = textAreaHeight(screen);
        const int count = std::min(screen.scrolls, textRows);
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
        std::move(view.cells.begin() + static_cast<std::ptrdiff_t>(shift),
                  view.cells.begin() + static_cast<std::ptrdiff_t>(textCells), view.cells.begin());
        std::fill(view.cells.begin() + static_cast<std::ptrdiff_t>(textCells - shift),
                  view.cells.begin() + static_cast<std::ptrdiff_t>(textCells), ' ');
    }

    if (lastRow > 0) {
        const int windowBottom = view.firstRow + shownRows - 1;
        for (int row = std::max(view.firstRow, firstRow); row <= std::min(lastRow, windowBottom);
             ++row)
            drawRow(out, screen, view, row, shownColumns, style);
    }

    const int cursorColumn = std::min(screen.cursorColumn, shownColumns);
    moveCursor(out, view, screen.cursorRow, cursorColumn, style);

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
    out.append(static_cast<std::size_t>(screen.bells), '\a');

    markDrawn(screen);
}

namespace {

void lineFeed(Screen& screen) {
    if (screen.cursorRow < screen.height) {
        ++screen.cursorRow;
        return;
    }
    auto width = static_cast<std::size_t>(screen.width);
    std::move(screen.cells.begin() + static_cast<std::ptrdiff_t>(width), screen.cells.end(),
              screen.cells.begin());
    std::fill(screen.cells.end() - static_cast<std::ptrdiff_t>(width), screen.cells.end(), ' ');
    markChanged(screen, 1);
    markChanged(screen, screen.height);
}

} // namespace

void followStraightBytes(Screen& screen, std::string_view bytes) {
    for (char byte : bytes) {
        auto code = static_cast<std::uint8_t>(byte);
        int& column = screen.cursorColumn; // width + 1: the terminal's pending wrap
        if (code == '\r') {
            column = 1;
        } else if (code == '\n') {
            column = std::min(column, screen.width);
            lineFeed(screen);
        } else if (code == '\b') {
            column = std::max(1, std::min(column, screen.width) - 1);
        } else if (code >= 0x20) {
            if (column > screen.width) {
                column = 1;
                lineFeed(screen);
            }
            putCell(screen, screen.cursorRow, column, code);
            ++column;
        }
    }
}

std::string terminalRestoreSequence(const RenderStyle& style, bool shapeChanged) {
    // Save and restore the cursor around the scroll-region reset, which homes it.
    std::string out = "\x1b"
                      "7\x1b[r\x1b"
                      "8\x1b[0m";
    if (shapeChanged) out += style.linuxConsole ? "\x1b[?0c" : "\x1b[0 q";
    out += "\x1b[?25h";
    return out;
}

void viewFollowsStraightBytes(Screen& screen, TerminalView& view) {
    view.cells = screen.cells;
    const bool pendingWrap = screen.cursorColumn > screen.width;
    view.row = pendingWrap ? 0 : screen.cursorRow;
    view.column = pendingWrap ? 0 : screen.cursorColumn;
    markDrawn(screen);
}

} // namespace veskaron
