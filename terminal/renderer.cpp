// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/renderer.hpp"

#include "terminal/codepage.hpp"

#include <algorithm>

namespace veskaron {
namespace {

// A cursor sequence takes four bytes or more (ESC [ n G), a plain character
// one: a step right over up to three cells writes them again as they stand,
// and a gap of up to four unchanged cells in a run of changes is written
// again rather than jumped over.
constexpr int longestRewrittenStep = 3;
constexpr int longestRewrittenGap = 4;

void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

void appendGlyph(std::string& out, std::uint8_t code, const RenderStyle& style);
void setAttribute(std::string& out, TerminalView& view, const RenderStyle& style);

// Moves the terminal's cursor by the shortest means: a few cells to the right
// are written again as they stand.
void moveCursor(std::string& out, TerminalView& view, int row, int column,
                const RenderStyle& style) {
    if (view.row == row && view.column == column) return;
    const bool sameRow = view.row == row && view.column > 0;
    const bool shortStep = column > view.column && column - view.column <= longestRewrittenStep;
    if (sameRow && (style.capabilities.columnAddress || column == view.column - 1 || column == 1 ||
                    shortStep)) {
        if (shortStep) {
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
    return drawsColour(style) ? "\x1b[0;37;40m" : "\x1b[0m";
}

// The program's colours, set before the first cell they paint.
void setAttribute(std::string& out, TerminalView& view, const RenderStyle& style) {
    if (view.attributeSet) return;
    out += attribute(style);
    view.attributeSet = true;
}

// Blanks over rows `first` to `last`, in the current colours: a terminal
// without background colour erase fills what it erases or scrolls in with its
// own background, and the blanks paint them with the program's.
void paintBlankRows(std::string& out, TerminalView& view, int first, int last, int width,
                    const RenderStyle& style) {
    setAttribute(out, view, style);
    for (int row = first; row <= last; ++row) {
        moveCursor(out, view, row, 1, style);
        out.append(static_cast<std::size_t>(width), ' ');
        view.row = 0; // after the last column the wrap state is the terminal's
        view.column = 0;
    }
}

// Erases and scrolls leave cells that must be painted again.
bool erasesInOtherColours(const RenderStyle& style) {
    return drawsColour(style) && !style.capabilities.backColourErase;
}

void setCursorVisible(std::string& out, TerminalView& view, bool visible,
                      const RenderStyle& style) {
    if (style.capabilities.cursorVisibility) out += visible ? "\x1b[?25h" : "\x1b[?25l";
    view.cursorVisible = visible;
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
        // A run of changed cells, short unchanged gaps within it.
        int end = column;
        int last = column;
        while (end <= width) {
            std::size_t e = base + static_cast<std::size_t>(end - 1);
            if (screen.cells[e] != view.cells[e]) {
                last = end;
            } else if (end - last > longestRewrittenGap) {
                break;
            }
            ++end;
        }
        moveCursor(out, view, row, column, style);
        setAttribute(out, view, style);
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
    // A glyph takes up to 3 bytes, and a blank painted over an erased cell
    // one more. A run of changed cells starts with a move of up to 12 bytes
    // and is followed by more than longestRewrittenGap unchanged cells, or a
    // row's end; each row painted blank starts with a move too, and each
    // scroll of the text area takes 2 bytes. The rest (attributes, the scroll
    // region, the cursor) is short.
    constexpr std::size_t longestMove = 12;
    constexpr std::size_t fixedPart = 512;
    const auto cells = screen.cells.size();
    const auto rows = static_cast<std::size_t>(screen.height);
    const auto runs = cells / (longestRewrittenGap + 2) + rows;
    return 4 * cells + longestMove * (runs + rows) + 2 * rows + static_cast<std::size_t>(bells) +
           fixedPart;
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

    if (screen.cleared || !view.known || view.cells.size() != cellCount ||
        view.firstRow != windowTop) {
        setAttribute(out, view, style);
        if (view.cursorVisible) setCursorVisible(out, view, false, style);
        out += "\x1b[H\x1b[2J";
        view.cells.assign(cellCount, ' ');
        view.width = screen.width;
        view.firstRow = windowTop;
        view.row = windowTop;
        view.column = 1;
        view.known = true;
        if (erasesInOtherColours(style))
            paintBlankRows(out, view, windowTop, windowTop + shownRows - 1, shownColumns, style);
        firstRow = 1;
        lastRow = screen.height;
    } else if (screen.scrolls > 0 &&
               (cut || !style.capabilities.scrollRegion || textAreaHeight(screen) < 2)) {
        // No scroll region matches a cut window, the terminal may have none,
        // and it refuses one of a single row: the text area is drawn anew.
        firstRow = 1;
        lastRow = std::max(lastRow, textAreaHeight(screen));
    } else if (screen.scrolls > 0) {
        const int textRows = textAreaHeight(screen);
        const int count = std::min(screen.scrolls, textRows);
        setAttribute(out, view, style);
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
        if (erasesInOtherColours(style))
            paintBlankRows(out, view, textRows - count + 1, textRows, screen.width, style);
    }

    if (lastRow > 0) {
        const int windowBottom = view.firstRow + shownRows - 1;
        for (int row = std::max(view.firstRow, firstRow); row <= std::min(lastRow, windowBottom);
             ++row)
            drawRow(out, screen, view, row, shownColumns, style);
    }

    const int cursorColumn = std::min(screen.cursorColumn, shownColumns);
    moveCursor(out, view, screen.cursorRow, cursorColumn, style);

    if (screen.cursorVisible && choosesCursorShape(style)) {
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
    if (screen.cursorVisible != view.cursorVisible)
        setCursorVisible(out, view, screen.cursorVisible, style);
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
    std::string out;
    if (style.capabilities.scrollRegion)
        out += "\x1b"
               "7\x1b[r\x1b"
               "8";
    out += "\x1b[0m";
    if (shapeChanged) out += style.linuxConsole ? "\x1b[?0c" : style.capabilities.cursorShapeReset;
    out += style.capabilities.keypadLocal;
    if (style.capabilities.cursorVisibility) out += "\x1b[?25h";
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
