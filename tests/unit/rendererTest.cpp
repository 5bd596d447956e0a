// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/renderer.hpp"
#include "console/output.hpp"
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <string>

namespace veskaron {
namespace {

// A terminal that has shown the start screen: what further updates cost.
class Renderer : public ::testing::Test {
protected:
    void SetUp() override {
        console = Console{};
        resetScreen(console.screen, 80, 25);
        clearScreen();
        first = renderScreen(console.screen, view, style);
    }
    std::string render() { return renderScreen(console.screen, view, style); }
    RenderStyle style{};
    TerminalView view;
    std::string first;
};

TEST_F(Renderer, FirstUpdateSetsTheAttributeHidesTheCursorAndClears) {
    EXPECT_EQ(first, "\x1b[0;37;40m\x1b[?25l\x1b[H\x1b[2J");
    EXPECT_EQ(view.cells, console.screen.cells);
}

TEST_F(Renderer, NoChangeWritesNothing) {
    EXPECT_EQ(render(), "");
}

TEST_F(Renderer, TextIsDrawnWhereTheCursorStandsWithoutMoving) {
    writeText("Select Option 1 through 4   ");
    EXPECT_EQ(render(), "Select Option 1 through 4   ");
    // A key typed at the end of the line: the character alone.
    putCell(console.screen, 1, 29, '2');
    console.screen.cursorColumn = 30;
    EXPECT_EQ(render(), "2");
    // Backspace: a step left and a blank, then the step back.
    putCell(console.screen, 1, 29, ' ');
    console.screen.cursorColumn = 29;
    EXPECT_EQ(render(), "\b \b");
}

TEST_F(Renderer, CodePage437GlyphsOnUtf8AndPlainBytesOtherwise) {
    putCell(console.screen, 1, 1, 1);
    putCell(console.screen, 1, 2, 0x82);
    console.screen.cursorColumn = 3;
    EXPECT_EQ(render(), "\u263A\u00E9");
    style.utf8 = false;
    putCell(console.screen, 1, 1, 0x1B); // never raw: it would act on the terminal
    putCell(console.screen, 1, 2, 0xE9);
    console.screen.cursorColumn = 3;
    EXPECT_EQ(render(), "\r?\xE9");
}

TEST_F(Renderer, ScrollUsesTheTextAreaRegionAndKeepsTheMirror) {
    Screen& screen = console.screen;
    screen.functionKeyLineShown = true;
    drawFunctionKeyLine(screen);
    render();
    screen.cursorRow = 24;
    printText("last", true);
    std::string out = render();
    EXPECT_NE(out.find("\x1b[1;24r\x1b[24H\x1b"
                       "D\x1b[r"),
              std::string::npos)
        << out;
    EXPECT_EQ(view.cells, screen.cells);
    EXPECT_EQ(rowText(screen, 25).substr(0, 1), "1");
}

TEST_F(Renderer, CursorShapeAndVisibilityFollowTheEditor) {
    console.screen.cursorVisible = true;
    EXPECT_EQ(render(), "\x1b[4 q\x1b[?25h");
    console.screen.insertCursor = true;
    EXPECT_EQ(render(), "\x1b[2 q");
    console.screen.cursorVisible = false;
    EXPECT_EQ(render(), "\x1b[?25l");
    style.linuxConsole = true;
    console.screen.cursorVisible = true;
    console.screen.insertCursor = false;
    EXPECT_EQ(render(), "\x1b[?2c\x1b[?25h");
}

TEST_F(Renderer, BellsAndNoColour) {
    console.screen.bells = 2;
    EXPECT_EQ(render(), "\a\a");
    TerminalView fresh;
    RenderStyle plain{};
    plain.colour = false;
    clearScreen();
    EXPECT_EQ(renderScreen(console.screen, fresh, plain).substr(0, 4), "\x1b[0m");
}

TEST(RestoreSequence, ResetsRegionAttributesShapeAndShowsTheCursor) {
    RenderStyle style{};
    EXPECT_EQ(terminalRestoreSequence(style, false), "\x1b"
                                                     "7\x1b[r\x1b"
                                                     "8\x1b[0m\x1b[?25h");
    EXPECT_EQ(terminalRestoreSequence(style, true), "\x1b"
                                                    "7\x1b[r\x1b"
                                                    "8\x1b[0m\x1b[0 q\x1b[?25h");
}

} // namespace
} // namespace veskaron
