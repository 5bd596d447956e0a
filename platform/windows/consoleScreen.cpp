// SPDX-License-Identifier: GPL-3.0-or-later
// The screen on the Windows console through its cell API: the changed rows
// written as cells of code page 437 glyphs in one attribute, the cursor
// placed and shaped, the bell sounded. The screen stands at the window's top
// left as it was when it was drawn, cut to the window.
#include "console/device.hpp"
#include "platform/windows/windowsConsole.hpp"
#include "terminal/codepage.hpp"
#include "terminal/renderer.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace veskaron {
namespace {

// What the console shows, as far as this run has drawn it.
struct ConsoleView {
    bool known = false; // false: nothing drawn yet, or the window changed since
    std::vector<std::uint8_t> cells;
    COORD origin{}; // the window's top left, where the screen's first shown row stands
    int windowWidth = 0;
    int windowHeight = 0;
    int firstRow = 1; // the screen's row at the window's top: the cursor's row stays in the window
    COORD cursor{-1, -1};
    bool cursorVisible = true;
    DWORD cursorSize = underlineCursor;
};

ConsoleView view;

// The glyph of each byte as the console's Unicode character.
std::array<WCHAR, 256> makeGlyphs() {
    std::array<WCHAR, 256> glyphs{};
    for (std::size_t code = 0; code < glyphs.size(); ++code) {
        std::string_view bytes = cp437Utf8(static_cast<std::uint8_t>(code));
        char32_t cp = 0;
        auto lead = static_cast<unsigned char>(bytes[0]);
        if (bytes.size() == 1) {
            cp = lead;
        } else if (bytes.size() == 2) {
            cp = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(bytes[1]) & 0x3Fu);
        } else {
            cp = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(bytes[1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(bytes[2]) & 0x3Fu);
        }
        glyphs[code] = static_cast<WCHAR>(cp);
    }
    return glyphs;
}

const std::array<WCHAR, 256> glyphs = makeGlyphs();

CHAR_INFO cell(std::uint8_t code) {
    CHAR_INFO info{};
    info.Char.UnicodeChar = glyphs[code];
    info.Attributes = console.attributes;
    return info;
}

void writeCells(const std::vector<CHAR_INFO>& cells, int width, int height, int left, int top) {
    if (width <= 0 || height <= 0) return;
    SMALL_RECT region{static_cast<SHORT>(left), static_cast<SHORT>(top),
                      static_cast<SHORT>(left + width - 1), static_cast<SHORT>(top + height - 1)};
    WriteConsoleOutputW(console.screen, cells.data(),
                        COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)}, COORD{0, 0},
                        &region);
}

// The window's size now; false when the console tells none.
bool readWindow(SMALL_RECT& window) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console.screen, &info)) return false;
    window = info.srWindow;
    return true;
}

void takeWindow(const SMALL_RECT& window) {
    view.origin = COORD{window.Left, window.Top};
    view.windowWidth = window.Right - window.Left + 1;
    view.windowHeight = window.Bottom - window.Top + 1;
}

// After a change of the window's size: the screen goes to its new top left,
// and nothing is known of what it shows.
bool forgetViewIfWindowChanged() {
    SMALL_RECT window;
    if (!readWindow(window)) return false;
    if (window.Right - window.Left + 1 == view.windowWidth &&
        window.Bottom - window.Top + 1 == view.windowHeight)
        return false;
    takeWindow(window);
    view.known = false;
    view.cursor = COORD{-1, -1};
    return true;
}

// The whole window: the part of the screen that it shows, blanks beside and
// below it.
void drawWindow(const Screen& screen, int shownColumns, int shownRows) {
    view.cells.assign(screen.cells.size(), ' ');
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(view.windowWidth) *
                                     static_cast<std::size_t>(view.windowHeight),
                                 cell(' '));
    for (int r = 0; r < shownRows; ++r) {
        const int row = view.firstRow + r;
        for (int column = 1; column <= shownColumns; ++column) {
            auto at = static_cast<std::size_t>((row - 1) * screen.width + column - 1);
            view.cells[at] = screen.cells[at];
            cells[static_cast<std::size_t>(r * view.windowWidth + column - 1)] =
                cell(screen.cells[at]);
        }
    }
    writeCells(cells, view.windowWidth, view.windowHeight, view.origin.X, view.origin.Y);
}

// The rows from `first` to `last` that differ from what the console shows,
// in one write.
void drawRows(const Screen& screen, int first, int last, int shownColumns) {
    auto differs = [&](int row) {
        auto start = static_cast<std::ptrdiff_t>((row - 1) * screen.width);
        return !std::equal(screen.cells.begin() + start,
                           screen.cells.begin() + start + shownColumns, view.cells.begin() + start);
    };
    while (first <= last && !differs(first)) ++first;
    while (last >= first && !differs(last)) --last;
    if (first > last) return;
    std::vector<CHAR_INFO> cells;
    cells.reserve(static_cast<std::size_t>((last - first + 1) * shownColumns));
    for (int row = first; row <= last; ++row) {
        for (int column = 1; column <= shownColumns; ++column) {
            auto at = static_cast<std::size_t>((row - 1) * screen.width + column - 1);
            view.cells[at] = screen.cells[at];
            cells.push_back(cell(screen.cells[at]));
        }
    }
    writeCells(cells, shownColumns, last - first + 1, view.origin.X,
               view.origin.Y + (first - view.firstRow));
}

void placeCursor(const Screen& screen, int shownColumns) {
    COORD at{static_cast<SHORT>(view.origin.X + std::min(screen.cursorColumn, shownColumns) - 1),
             static_cast<SHORT>(view.origin.Y + screen.cursorRow - view.firstRow)};
    if (at.X != view.cursor.X || at.Y != view.cursor.Y) {
        SetConsoleCursorPosition(console.screen, at);
        view.cursor = at;
    }
    // An underline in overwrite mode, the lower half of the cell in insert mode.
    const DWORD size = screen.insertCursor ? blockCursor : underlineCursor;
    if (screen.cursorVisible == view.cursorVisible &&
        (!screen.cursorVisible || size == view.cursorSize))
        return;
    if (screen.cursorVisible) view.cursorSize = size;
    CONSOLE_CURSOR_INFO info{view.cursorSize, screen.cursorVisible ? TRUE : FALSE};
    SetConsoleCursorInfo(console.screen, &info);
    view.cursorVisible = screen.cursorVisible;
}

void ringBells(int count) {
    if (count <= 0) return;
    std::wstring bells(static_cast<std::size_t>(count), L'\a');
    DWORD written = 0;
    WriteConsoleW(console.screen, bells.data(), static_cast<DWORD>(bells.size()), &written,
                  nullptr);
}

void draw(Screen& screen) {
    const int shownColumns = std::min(view.windowWidth, screen.width);
    const int shownRows = std::min(view.windowHeight, screen.height);
    const int windowTop = std::max(1, screen.cursorRow - shownRows + 1);
    if (screen.cleared || !view.known || view.firstRow != windowTop ||
        view.cells.size() != screen.cells.size()) {
        view.firstRow = windowTop;
        view.known = true;
        drawWindow(screen, shownColumns, shownRows);
    } else if (screen.lastChangedRow > 0 || screen.scrolls > 0) {
        int first = screen.firstChangedRow;
        int last = screen.lastChangedRow;
        // The rows a scroll moved are found by their cells.
        if (screen.scrolls > 0) {
            first = 1;
            last = std::max(last, textAreaHeight(screen));
        }
        drawRows(screen, std::max(first, view.firstRow),
                 std::min(last, view.firstRow + shownRows - 1), shownColumns);
    }
    placeCursor(screen, shownColumns);
    ringBells(screen.bells);
    markDrawn(screen);
}

} // namespace

void openConsoleView(const CONSOLE_SCREEN_BUFFER_INFO& info, const CONSOLE_CURSOR_INFO& cursor) {
    view = ConsoleView{};
    takeWindow(info.srWindow);
    view.cursorVisible = cursor.bVisible != FALSE;
    view.cursorSize = cursor.dwSize;
}

void redrawAfterWindowChange(Screen& screen) {
    if (!consoleShowsScreen()) return;
    if (forgetViewIfWindowChanged()) draw(screen);
}

bool consoleShowsScreen() {
    return isHandle(console.screen) && view.known;
}

// Each update makes its cells as it is drawn: nothing is kept back for the
// report of running out of memory on the Windows console yet.
void reserveConsoleBuffers(const Screen&) {}

void showScreen(Screen& screen) {
    if (!isHandle(console.screen)) {
        markDrawn(screen);
        return;
    }
    forgetViewIfWindowChanged();
    draw(screen);
}

void writeStraightToConsole(Screen& screen, std::string_view bytes) {
    // What a console would do with the bytes, followed on the screen and
    // drawn from it.
    followStraightBytes(screen, bytes);
    showScreen(screen);
}

} // namespace veskaron
