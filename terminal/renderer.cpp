// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/renderer.hpp"

#include "terminal/rowUpdate.hpp"
#include "terminal/terminalPen.hpp"

#include <algorithm>
#include <cstdint>

namespace veskaron {
namespace {

// Blanks over rows `first` to `last`, in the current colours: a terminal
// without background colour erase fills what it erases or scrolls in with its
// own background, and the blanks paint them with the program's.
void paintBlankRows(std::string& out, Pen& pen, int firstRow, int first, int last, int width,
                    const RenderStyle& style) {
    setAttribute(out, pen, style);
    for (int row = first; row <= last; ++row) {
        moveCursor(out, pen, row, 1, nullptr, firstRow, style);
        out.append(static_cast<std::size_t>(width), ' ');
        pen.row = 0; // after the last column the wrap state is the terminal's
        pen.column = 0;
    }
}

void setCursorVisible(std::string& out, TerminalView& view, bool visible,
                      const RenderStyle& style) {
    if (style.capabilities.cursorVisibility) out += visible ? "\x1b[?25h" : "\x1b[?25l";
    view.cursorVisible = visible;
}

std::uint8_t* viewRow(TerminalView& view, int row) {
    return view.cells.data() + static_cast<std::size_t>((row - 1) * view.width);
}

const std::uint8_t* screenRow(const Screen& screen, int row) {
    return screen.cells.data() + static_cast<std::size_t>((row - 1) * screen.width);
}

// One way of bringing the terminal up to date, tried: its bytes, and the
// terminal as they leave it.
struct Plan {
    std::string out;
    TerminalView view;
    Pen pen;
    // A plan that reaches this many bytes cannot win: it is given up.
    std::size_t budget = SIZE_MAX;
    bool over() const { return out.size() >= budget; }
};

// What an update draws: the window's part of the screen, and whether the
// rows' cells may be moved.
struct Frame {
    const Screen& screen;
    const RenderStyle& style;
    int columns; // shown
    int rows;    // shown
    bool mayShift;
};

// Screen rows `first` to `last` (those the window shows) drawn over view
// rows `first + offset` on: an offset is the rows they will scroll up.
void drawRows(Plan& plan, const Frame& f, int first, int last, int offset = 0) {
    const int windowBottom = plan.view.firstRow + f.rows - 1;
    for (int row = std::max(plan.view.firstRow, first);
         row <= std::min(last, windowBottom) && !plan.over(); ++row)
        updateRow(plan.out, plan.pen, viewRow(plan.view, row + offset), screenRow(f.screen, row),
                  row + offset, f.columns, plan.view.firstRow, f.style, f.mayShift,
                  plan.budget == SIZE_MAX ? SIZE_MAX : plan.budget - plan.out.size());
}

// The view's rows `first` to `last` moved up by `count`, blanks coming in.
void scrollView(TerminalView& view, int first, int last, int count) {
    auto width = static_cast<std::size_t>(view.width);
    auto begin = view.cells.begin() + static_cast<std::ptrdiff_t>((first - 1) * view.width);
    auto end = view.cells.begin() + static_cast<std::ptrdiff_t>(last * view.width);
    auto shift = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(count) * width);
    std::move(begin + shift, end, begin);
    std::fill(end - shift, end, ' ');
}

// How the text area's scroll by `count` rows reaches the terminal.
enum class Scroll {
    inRegion,           // a scroll region over the text area: the cursor to its bottom and IND
    upInRegion,         // the same with SU
    wholeScreen,        // SU over the whole screen, the bottom row drawn again
    wholeScreenByIndex, // IND on the bottom row, without a region
};

// The scroll itself; rows scrolled in are painted where the terminal fills
// them with its own colours.
void scroll(Plan& plan, const Frame& f, Scroll how, int count) {
    const int textRows = textAreaHeight(f.screen);
    const int height = f.screen.height;
    std::string& out = plan.out;
    setAttribute(out, plan.pen, f.style);
    int last = textRows;
    switch (how) {
    case Scroll::inRegion:
    case Scroll::upInRegion:
        out += "\x1b[1;";
        appendNumber(out, textRows);
        out += 'r';
        if (how == Scroll::upInRegion) {
            appendCountedSequence(out, count, 'S');
        } else {
            out += "\x1b[";
            appendNumber(out, textRows);
            out += 'H';
            for (int i = 0; i < count; ++i)
                out += "\x1b"
                       "D";
        }
        out += "\x1b[r"; // also homes the cursor
        plan.pen.row = 0;
        plan.pen.column = 0;
        break;
    case Scroll::wholeScreen:
        appendCountedSequence(out, count, 'S');
        last = height;
        break;
    case Scroll::wholeScreenByIndex:
        moveCursor(out, plan.pen, height, 1, nullptr, plan.view.firstRow, f.style);
        for (int i = 0; i < count; ++i)
            out += "\x1b"
                   "D";
        last = height;
        break;
    }
    scrollView(plan.view, 1, last, count);
    if (erasesInOtherColours(f.style))
        paintBlankRows(out, plan.pen, plan.view.firstRow, last - count + 1, last, f.screen.width,
                       f.style);
}

void placeCursor(Plan& plan, const Frame& f) {
    const Screen& screen = f.screen;
    const int column = std::min(screen.cursorColumn, f.columns);
    moveCursor(plan.out, plan.pen, screen.cursorRow, column, viewRow(plan.view, screen.cursorRow),
               plan.view.firstRow, f.style);
}

// The text area scrolled by `count` rows, then the changed rows drawn; with
// `early`, the changed rows that scroll are drawn first, where they stand
// before the scroll, which saves moving the cursor when it is there.
void scrolledPlan(Plan& plan, const Frame& f, Scroll how, int count, bool early) {
    const Screen& screen = f.screen;
    const int textRows = textAreaHeight(screen);
    int first = screen.firstChangedRow;
    if (early) {
        drawRows(plan, f, first, std::min(screen.lastChangedRow, textRows - count), count);
        first = std::max(first, textRows - count + 1);
    }
    scroll(plan, f, how, count);
    const bool wholeScreen = how == Scroll::wholeScreen || how == Scroll::wholeScreenByIndex;
    if (wholeScreen) {
        // The rows that came up from the bottom and the bottom row itself.
        drawRows(plan, f, std::min(first, textRows - count + 1), screen.height);
    } else {
        drawRows(plan, f, first, screen.lastChangedRow);
    }
    placeCursor(plan, f);
}

// `plan` as `start` left it, with a budget: assigned over its own buffers,
// so that trying plan after plan does not allocate them again.
void restart(Plan& plan, const Plan& start, std::size_t budget) {
    plan.out = start.out;
    plan.view = start.view;
    plan.pen = start.pen;
    plan.budget = budget;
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
    // and is followed by at least 5 unchanged cells, or a row's end; each row
    // painted blank starts with a move too, and each scroll of the text area
    // takes 2 bytes. The rest (attributes, the scroll region, the cursor) is
    // short.
    constexpr std::size_t longestMove = 12;
    constexpr std::size_t shortestGap = 5;
    constexpr std::size_t fixedPart = 512;
    const auto cells = screen.cells.size();
    const auto rows = static_cast<std::size_t>(screen.height);
    const auto runs = cells / (shortestGap + 1) + rows;
    return 4 * cells + longestMove * (runs + rows) + 2 * rows + static_cast<std::size_t>(bells) +
           fixedPart;
}

void renderScreen(Screen& screen, TerminalView& view, const RenderStyle& style, std::string& out) {
    const std::size_t cellCount = screen.cells.size();
    // What the window can show of the screen.
    const int shownColumns =
        view.windowWidth > 0 ? std::min(view.windowWidth, screen.width) : screen.width;
    const int shownRows =
        view.windowHeight > 0 ? std::min(view.windowHeight, screen.height) : screen.height;
    const bool cut = shownColumns < screen.width || shownRows < screen.height;
    const int windowTop = std::max(1, screen.cursorRow - shownRows + 1);
    // Cells move within a row only where the row ends at the terminal's margin.
    const bool mayShift = view.windowWidth == 0 || view.windowWidth <= screen.width;
    const Frame frame{screen, style, shownColumns, shownRows, mayShift};

    // An update without a scroll is made in `out`'s own room.
    out.clear();
    Plan plan{std::move(out), std::move(view), Pen{}};
    plan.pen = penOf(plan.view);
    if (screen.cleared || !plan.view.known || plan.view.cells.size() != cellCount ||
        plan.view.firstRow != windowTop) {
        TerminalView& v = plan.view;
        setAttribute(plan.out, plan.pen, style);
        if (v.cursorVisible) setCursorVisible(plan.out, v, false, style);
        plan.out += "\x1b[H\x1b[2J";
        v.cells.assign(cellCount, ' ');
        v.width = screen.width;
        v.firstRow = windowTop;
        v.known = true;
        plan.pen.row = windowTop;
        plan.pen.column = 1;
        if (erasesInOtherColours(style))
            paintBlankRows(plan.out, plan.pen, v.firstRow, windowTop, windowTop + shownRows - 1,
                           shownColumns, style);
        drawRows(plan, frame, 1, screen.height);
        placeCursor(plan, frame);
    } else if (screen.scrolls > 0) {
        // The text area scrolled on the terminal, or drawn anew where it
        // stands, whichever takes fewer bytes; a plan is given up once it
        // takes as many as the best so far.
        const int count = std::min(screen.scrolls, textAreaHeight(screen));
        const Plan start = std::move(plan);
        Plan best;
        Plan other;
        bool tried = false;
        // Drawing rows before the scroll is a way of its own only when
        // changed rows scroll.
        const bool changedRowsScroll = screen.firstChangedRow <= textAreaHeight(screen) - count;
        const auto consider = [&](Scroll how) {
            for (bool early : {false, true}) {
                if (early && !changedRowsScroll) continue;
                restart(other, start, tried ? best.out.size() : SIZE_MAX);
                scrolledPlan(other, frame, how, count, early);
                if (!tried || other.out.size() < best.out.size()) std::swap(best, other);
                tried = true;
            }
        };
        const TerminalCapabilities& c = style.capabilities;
        if (windowFitsExactly(screen, start.view))
            consider(c.scrollUp ? Scroll::wholeScreen : Scroll::wholeScreenByIndex);
        // A terminal refuses a scroll region of a single row.
        if (!cut && c.scrollRegion && textAreaHeight(screen) >= 2) {
            if (c.scrollUp) consider(Scroll::upInRegion);
            consider(Scroll::inRegion);
        }
        restart(other, start, tried ? best.out.size() : SIZE_MAX);
        drawRows(other, frame, 1, std::max(screen.lastChangedRow, textAreaHeight(screen)));
        if (!other.over()) placeCursor(other, frame);
        if (!tried || other.out.size() < best.out.size()) std::swap(best, other);
        plan = std::move(best);
    } else {
        if (screen.lastChangedRow > 0)
            drawRows(plan, frame, screen.firstChangedRow, screen.lastChangedRow);
        placeCursor(plan, frame);
    }

    view = std::move(plan.view);
    storePen(view, plan.pen);
    out = std::move(plan.out);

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
