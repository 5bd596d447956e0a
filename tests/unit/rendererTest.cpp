// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/renderer.hpp"
#include "console/output.hpp"
#include "console/screen.hpp"
#include "console/session.hpp"
#include "terminalEmulator.hpp"

#include <gtest/gtest.h>

#include <string>

namespace veskaron {
namespace {

// A terminal that has shown the start screen: what further updates cost.
class Renderer : public ::testing::Test {
protected:
    void SetUp() override {
        session = Session{};
        resetScreen(session.screen, standardScreenWidth, standardScreenHeight);
        clearScreen();
        first = renderScreen(session.screen, view, style);
    }
    std::string render() { return renderScreen(session.screen, view, style); }
    RenderStyle style{};
    TerminalView view;
    std::string first;
};

TEST_F(Renderer, FirstUpdateSetsTheAttributeHidesTheCursorAndClears) {
    EXPECT_EQ(first, "\x1b[0;37;40m\x1b[?25l\x1b[H\x1b[2J");
    EXPECT_EQ(view.cells, session.screen.cells);
}

TEST_F(Renderer, NoChangeWritesNothing) {
    EXPECT_EQ(render(), "");
}

TEST_F(Renderer, TextIsDrawnWhereTheCursorStandsWithoutMoving) {
    writeText("Select Option 1 through 4   ");
    EXPECT_EQ(render(), "Select Option 1 through 4   ");
    // A key typed at the end of the line: the character alone.
    putCell(session.screen, 1, 29, '2');
    session.screen.cursorColumn = 30;
    EXPECT_EQ(render(), "2");
    // Backspace: a step left and a blank, then the step back.
    putCell(session.screen, 1, 29, ' ');
    session.screen.cursorColumn = 29;
    EXPECT_EQ(render(), "\b \b");
}

TEST_F(Renderer, CodePage437GlyphsOnUtf8AndPlainBytesOtherwise) {
    putCell(session.screen, 1, 1, 1);
    putCell(session.screen, 1, 2, 0x82);
    session.screen.cursorColumn = 3;
    EXPECT_EQ(render(), "\u263A\u00E9");
    style.utf8 = false;
    putCell(session.screen, 1, 1, 0x1B); // never raw: it would act on the terminal
    putCell(session.screen, 1, 2, 0xE9);
    session.screen.cursorColumn = 3;
    EXPECT_EQ(render(), "\r?\xE9");
}

// A text area full of rows, the cursor on its last row.
void fillTextArea(Screen& screen) {
    for (int row = 1; row <= textAreaHeight(screen); ++row)
        putCells(screen, row, 1, "row " + std::to_string(row) + std::string(60, '-'));
    screen.cursorRow = textAreaHeight(screen);
    screen.cursorColumn = 1;
}

// The text area scrolls on the terminal: with the function-key line, in a
// scroll region over the text area, by SU, or by IND where the terminal has
// no SU; without it the whole screen scrolls, its blank last row with it.
TEST_F(Renderer, ScrollMovesTheTextAreaAndKeepsTheMirror) {
    Screen& screen = session.screen;
    screen.functionKeyLineShown = true;
    drawFunctionKeyLine(screen);
    fillTextArea(screen);
    render();
    printText("last", true);
    std::string out = render();
    // The new row is written before the scroll, where the cursor stands.
    EXPECT_EQ(out, "last\x1b[1;24r\x1b[S\x1b[r\x1b[24H") << out;
    EXPECT_EQ(view.cells, screen.cells);
    EXPECT_EQ(rowText(screen, 25).substr(0, 1), "1");

    style.capabilities.scrollUp = false;
    printText("more", true);
    out = render();
    EXPECT_EQ(out, "more\x1b[1;24r\x1b[24H\x1b"
                   "D\x1b[r\x1b[24H")
        << out;
    EXPECT_EQ(view.cells, screen.cells);

    style.capabilities.scrollUp = true;
    screen.functionKeyLineShown = false;
    drawFunctionKeyLine(screen);
    render();
    printText("end", true);
    out = render();
    EXPECT_EQ(out, "end\x1b[S\r") << out;
    EXPECT_EQ(view.cells, screen.cells);
}

TEST_F(Renderer, CursorShapeAndVisibilityFollowTheEditor) {
    session.screen.cursorVisible = true;
    EXPECT_EQ(render(), "\x1b[4 q\x1b[?25h");
    session.screen.insertCursor = true;
    EXPECT_EQ(render(), "\x1b[2 q");
    session.screen.cursorVisible = false;
    EXPECT_EQ(render(), "\x1b[?25l");
    style.linuxConsole = true;
    session.screen.cursorVisible = true;
    session.screen.insertCursor = false;
    EXPECT_EQ(render(), "\x1b[?2c\x1b[?25h");
}

TEST_F(Renderer, BellsAndNoColour) {
    session.screen.bells = 2;
    EXPECT_EQ(render(), "\a\a");
    TerminalView fresh;
    RenderStyle plain{};
    plain.colour = false;
    clearScreen();
    EXPECT_EQ(renderScreen(session.screen, fresh, plain).substr(0, 4), "\x1b[0m");
}

// A window smaller than the screen: the screen is cut at its right edge and
// from the row that keeps the cursor's row in it.
TEST_F(Renderer, CutWindowShowsTheCursorsRowAndNeverWraps) {
    Screen& screen = session.screen;
    for (int row = 1; row <= 12; ++row)
        putCells(screen, row, 1, "row " + std::to_string(row) + std::string(70, 'x'));
    screen.functionKeyLineShown = true;
    drawFunctionKeyLine(screen);
    screen.cursorRow = 12;
    screen.cursorColumn = 60;
    render();
    view = TerminalView{};
    view.windowWidth = 40;
    view.windowHeight = 10;
    std::string out = render();
    EXPECT_EQ(view.firstRow, 3);
    EXPECT_EQ(out.find("row 1x"), std::string::npos);
    EXPECT_EQ(out.find("row 2x"), std::string::npos);
    EXPECT_NE(out.find("row 3" + std::string(35, 'x') + "\x1b[2Hrow 4"), std::string::npos) << out;
    EXPECT_EQ(out.find(std::string(36, 'x')), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 8), "\x1b[10;40H") << out;

    // Rows that a window of 25 rows shows, the function-key line among them,
    // are cut too; a scroll draws the text area anew, without a region.
    view = TerminalView{};
    view.windowWidth = 40;
    view.windowHeight = 25;
    render();
    EXPECT_EQ(view.firstRow, 1);
    screen.cursorRow = 24;
    printText("last", true);
    out = render();
    EXPECT_EQ(out.find("\x1b[1;24r"), std::string::npos) << out;
    // Each row drawn where it differs from what the window shows.
    EXPECT_EQ(out.substr(0, 7), "\x1b[1;5H2") << out;
    EXPECT_EQ(rowText(screen, 25).substr(0, 9), "1       2");
}

// A vt100's description: a scroll region, erasing the rest of a row and the
// keypad's modes; no colours, no column moves, nothing for the cursor, no
// inserting, deleting or scrolling by count.
TerminalCapabilities vt100() {
    return TerminalCapabilities{.columnAddress = false,
                                .scrollRegion = true,
                                .backColourErase = false,
                                .colours = false,
                                .cursorVisibility = false,
                                .cursorShapes = false,
                                .insertCharacters = false,
                                .insertCharacter = false,
                                .deleteCharacters = false,
                                .deleteCharacter = false,
                                .eraseLine = true,
                                .eraseCharacters = false,
                                .scrollUp = false,
                                .cursorShapeReset = "",
                                .keypadTransmit = "\x1b[?1h\x1b=",
                                .keypadLocal = "\x1b[?1l\x1b>",
                                .keys = {}};
}

// What the terminal's description lacks is never sent, and what it does
// with erased cells is made good.
class RendererOnLesserTerminal : public ::testing::Test {
protected:
    void start(TerminalCapabilities capabilities) {
        session = Session{};
        resetScreen(session.screen, 80, 25);
        style.capabilities = std::move(capabilities);
        clearScreen();
        first = render();
    }
    std::string render() { return renderScreen(session.screen, view, style); }
    RenderStyle style{};
    TerminalView view;
    std::string first;
};

TEST_F(RendererOnLesserTerminal, WithoutBackgroundColourErasePaintsErasedAndScrolledRows) {
    TerminalCapabilities kitty;
    kitty.backColourErase = false;
    start(kitty);
    // The clear is followed by blanks in the program's colours on every row.
    EXPECT_EQ(first.substr(0, 23), "\x1b[0;37;40m\x1b[?25l\x1b[H\x1b[2J");
    EXPECT_NE(first.find("\x1b[25H" + std::string(80, ' ')), std::string::npos) << first;
    Screen& screen = session.screen;
    screen.functionKeyLineShown = true;
    drawFunctionKeyLine(screen);
    fillTextArea(screen);
    render();
    printText("last", true);
    std::string out = render();
    // The row scrolled in at the bottom of the text area is painted.
    EXPECT_EQ(out, "last\x1b[1;24r\x1b[S\x1b[r\x1b[24H" + std::string(80, ' ') + "\x1b[24H") << out;
    EXPECT_EQ(view.cells, screen.cells);
    // Without colours there is nothing to paint.
    view = TerminalView{};
    style.colour = false;
    screen.functionKeyLineShown = false;
    clearScreen();
    EXPECT_EQ(render(), "\x1b[0m\x1b[?25l\x1b[H\x1b[2J");
}

TEST_F(RendererOnLesserTerminal, Vt100GetsNoColourCursorControlOrColumnMoves) {
    start(vt100());
    EXPECT_EQ(first, "\x1b[0m\x1b[H\x1b[2J");
    Screen& screen = session.screen;
    writeText("Enter the number of turns ");
    screen.cursorVisible = true;
    screen.insertCursor = true;
    std::string out = render();
    EXPECT_EQ(out, "Enter the number of turns ");
    // Far along the row: cursor addressing, not a column move.
    screen.cursorColumn = 10;
    EXPECT_EQ(render(), "\x1b[1;10H");
    screen.cursorVisible = false;
    EXPECT_EQ(render(), "");
}

// A text area of one row (a window of two rows) has no scroll region that a
// terminal such as xterm accepts: it is never sent, and what the terminal
// shows is the screen, nothing left over from the rows scrolled away.
TEST(RendererOfTwoRows, ScrollsWithoutARegionOfOneRow) {
    session = Session{};
    resetScreen(session.screen, 80, 2);
    clearScreen();
    TerminalView view;
    const RenderStyle style{};
    testing::TerminalEmulator terminal(80, 2, style.capabilities, style.utf8);
    const auto draw = [&] {
        const std::string out = renderScreen(session.screen, view, style);
        EXPECT_EQ(out.find("\x1b[1;1r"), std::string::npos) << out;
        ASSERT_TRUE(terminal.apply(out)) << terminal.error();
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(terminal.cell(1, column).code, cellAt(session.screen, 1, column)) << column;
    };
    draw();
    for (const char* text : {"abcdefghij", "xy", "1234", ""}) {
        writeText(text);
        draw();
        endLine();
        draw();
    }
}

TEST(StraightBytes, FollowWrapLineEndsAndTheWholeScreenScrolling) {
    Screen screen;
    resetScreen(screen, 10, 3);
    screen.functionKeyLineShown = true;
    drawFunctionKeyLine(screen);
    screen.cursorRow = 2;
    screen.cursorColumn = 8;
    followStraightBytes(screen, "*Break*");
    EXPECT_EQ(rowText(screen, 2), "       *Br");
    EXPECT_EQ(rowText(screen, 3), "eak*      ");
    followStraightBytes(screen, "\r\nHit");
    // Below the last row the whole screen moves up, its last row with it.
    EXPECT_EQ(rowText(screen, 1), "       *Br");
    EXPECT_EQ(rowText(screen, 2), "eak*      ");
    EXPECT_EQ(rowText(screen, 3), "Hit       ");
    EXPECT_EQ(screen.cursorColumn, 4);
    followStraightBytes(screen, "1234567");
    EXPECT_EQ(screen.cursorColumn, 11); // the pending wrap
    followStraightBytes(screen, "\n");
    EXPECT_EQ(screen.cursorColumn, 10);
    EXPECT_EQ(rowText(screen, 2), "Hit1234567");
}

TEST(RestoreSequence, ResetsRegionAttributesShapeKeypadAndShowsTheCursor) {
    RenderStyle style{};
    EXPECT_EQ(terminalRestoreSequence(style, false), "\x1b"
                                                     "7\x1b[r\x1b"
                                                     "8\x1b[0m\x1b[?1l\x1b>\x1b[?25h");
    EXPECT_EQ(terminalRestoreSequence(style, true), "\x1b"
                                                    "7\x1b[r\x1b"
                                                    "8\x1b[0m\x1b[2 q\x1b[?1l\x1b>\x1b[?25h");
}

TEST(RestoreSequence, SendsOnlyWhatTheTerminalHas) {
    RenderStyle style{};
    style.capabilities = vt100();
    EXPECT_EQ(terminalRestoreSequence(style, false), "\x1b"
                                                     "7\x1b[r\x1b"
                                                     "8\x1b[0m\x1b[?1l\x1b>");
    style.capabilities.scrollRegion = false;
    style.capabilities.keypadLocal.clear();
    EXPECT_EQ(terminalRestoreSequence(style, false), "\x1b[0m");
}

} // namespace
} // namespace veskaron
