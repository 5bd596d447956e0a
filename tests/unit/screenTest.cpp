// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen.hpp"
#include "console/output.hpp"
#include "console/session.hpp"

#include <gtest/gtest.h>

#include <string>

namespace veskaron {
namespace {

// The console as at start: the standard screen of 80 by 25, output on the screen.
class ScreenModel : public ::testing::Test {
protected:
    void SetUp() override {
        session = Session{};
        resetScreen(session.screen, standardScreenWidth, standardScreenHeight);
    }
    Screen& screen = session.screen;
    std::string row(int r) const { return rowText(screen, r); }
    static std::string padded(std::string text) {
        text.resize(80, ' ');
        return text;
    }
};

TEST_F(ScreenModel, LineOfExactlyTheWidthGoesToTheNextRowOnce) {
    std::string full(80, 'x');
    printText(full, true);
    EXPECT_EQ(row(1), full);
    EXPECT_EQ(screen.cursorRow, 2);
    EXPECT_EQ(screen.cursorColumn, 1);
    printText("next", true);
    EXPECT_EQ(row(2), padded("next"));
}

TEST_F(ScreenModel, LastColumnLeavesTheCursorPending) {
    writeText(std::string(80, 'a'));
    EXPECT_EQ(screen.cursorRow, 1);
    EXPECT_EQ(screen.cursorColumn, 81);
    // An empty line in the pending state moves on without an empty row.
    printText("", true);
    EXPECT_EQ(screen.cursorRow, 2);
    EXPECT_EQ(screen.cursorColumn, 1);
    // From column 1 it leaves one empty row.
    printText("", true);
    EXPECT_EQ(screen.cursorRow, 3);
    // The next character after a pending state starts the next row.
    writeText(std::string(80, 'b'));
    writeText("c");
    EXPECT_EQ(row(4), padded("c"));
    EXPECT_EQ(screen.cursorColumn, 2);
}

TEST_F(ScreenModel, FitRuleMovesAnItemThatPassesTheMargin) {
    struct Case {
        int column;
        std::string item;
        bool moved;
    };
    const Case cases[] = {
        {77, " 2.5 ", true},               // the text fits, its trailing blank does not
        {76, " 2.5 ", false},              // exactly fits
        {81, "x", true},                   // pending: no room at all
        {81, "", false},                   // an empty text always fits
        {1, std::string(100, 'y'), false}, // from column 1 never moved; wraps instead
    };
    for (const Case& c : cases) {
        SetUp();
        screen.cursorRow = 5;
        screen.cursorColumn = c.column;
        printText(c.item, false);
        bool moved = !c.item.empty() && row(6).substr(0, c.item.size()) == c.item;
        EXPECT_EQ(moved, c.moved) << "column " << c.column << " item '" << c.item << "'";
    }
    // The long item wrapped at the margin: 80 on row 5, 20 on row 6.
    EXPECT_EQ(row(5), std::string(80, 'y'));
    EXPECT_EQ(row(6), padded(std::string(20, 'y')));
}

TEST_F(ScreenModel, MillimetersBreaksToTheNextRowInTheOption4Line) {
    for (const char* item : {"For", " 1000 ", "turns with diameter = ", " 25.4 ",
                             "millimeters and length = ", " 1234.5 "})
        printText(item, false);
    EXPECT_EQ(screen.cursorColumn, 71);
    printText("millimeters", true);
    EXPECT_EQ(row(1),
              padded("For 1000 turns with diameter =  25.4 millimeters and length =  1234.5 "));
    EXPECT_EQ(row(2), padded("millimeters"));
    EXPECT_EQ(screen.cursorRow, 3);
}

TEST_F(ScreenModel, EndLineOnTheLastTextRowScrollsAndKeepsTheBottomRow) {
    screen.functionKeyLineShown = true;
    drawFunctionKeyLine(screen);
    const std::string keys = row(25);
    for (int r = 1; r <= 24; ++r) printText("row " + std::to_string(r), r < 24);
    EXPECT_EQ(screen.cursorRow, 24);
    endLine();
    EXPECT_EQ(row(1), padded("row 2"));
    EXPECT_EQ(row(23), padded("row 24"));
    EXPECT_EQ(row(24), padded(""));
    EXPECT_EQ(row(25), keys);
    EXPECT_EQ(screen.cursorRow, 24);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(screen.scrolls, 1);
}

TEST_F(ScreenModel, FunctionKeyLineHasTenFields) {
    screen.functionKeyLineShown = true;
    drawFunctionKeyLine(screen);
    EXPECT_EQ(row(25), padded("1       2       3       4       5       6       7       8       "
                              "9       10"));
    screen.functionKeyLineShown = false;
    drawFunctionKeyLine(screen);
    EXPECT_EQ(row(25), padded(""));
}

TEST_F(ScreenModel, ClearScreenBlanksEverythingAndHomesTheCursor) {
    printText("something", true);
    putCells(screen, 25, 1, "bottom");
    screen.cursorColumn = 81;
    clearScreen();
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), padded("")) << r;
    EXPECT_EQ(screen.cursorRow, 1);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_TRUE(screen.cleared);
    // A shown function-key line is drawn afresh.
    screen.functionKeyLineShown = true;
    clearScreen();
    EXPECT_EQ(row(25).substr(0, 2), "1 ");
}

TEST_F(ScreenModel, RedirectedOutputCountsColumnsAndNeverWraps) {
    session.toStandardOutput = true;
    printText("Enter", false);
    printText(std::string(90, 'z'), false); // no room: a line end first
    printText("tail", true);                // past the width: another line end
    clearScreen();                          // writes nothing
    printText("", true);
    EXPECT_EQ(session.standardOutput, "Enter\r\n" + std::string(90, 'z') + "\r\ntail\r\n\r\n");
    EXPECT_EQ(session.outputColumn, 1);
    writeText("abc");
    clearScreen();
    EXPECT_EQ(session.outputColumn, 4);
    // The screen itself is left alone.
    EXPECT_EQ(row(1), padded(""));
}

} // namespace
} // namespace veskaron
