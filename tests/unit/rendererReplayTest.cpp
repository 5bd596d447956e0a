// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's bytes carried out by a small terminal: after every update
// the terminal shows the screen, cell for cell and in the program's colours,
// with the cursor where the screen has it, over random editing on terminals
// of every kind the renderer knows.
#include "terminal/renderer.hpp"

#include "console/lineModel.hpp"
#include "console/output.hpp"
#include "console/screen.hpp"
#include "console/session.hpp"
#include "terminal/codepage.hpp"
#include "terminalEmulator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veskaron {
namespace {

using testing::TerminalEmulator;

// The line being edited and where it starts; it moves up as the text area
// scrolls under it. The screen follows each step as the editor shows it.
struct EditedLine {
    LineModel model;
    // This goes to 0 or below once the start of a long line has scrolled off the top; positions
    // are still measured from it.
    int row = 1;
    int column = 1;
};

// A screen position counted from 1; its row can fall below 1 when the cell has scrolled away.
struct Cell {
    int row;
    int column;
};

// Finds the cell of a character by counting on from the line's start, and scrolls until that row
// lies in the text area. On a screen 80 wide, a line starting at column 29 has index 60 at offset
// 88, which is one row down, column 9.
Cell reach(Screen& screen, EditedLine& line, std::size_t index) {
    const int offset = line.column - 1 + static_cast<int>(index);
    Cell at{line.row + offset / screen.width, offset % screen.width + 1};
    while (at.row > textAreaHeight(screen)) {
        scrollTextArea(screen);
        // Both rows move with the text, so that later calls measure from where the line now
        // starts.
        --line.row;
        --at.row;
    }
    return at;
}

void putAt(Screen& screen, EditedLine& line, std::size_t index, std::uint8_t code) {
    const Cell at = reach(screen, line, index);
    // The scrolling in reach happens even when the cell itself is above the screen and is not
    // drawn.
    if (at.row >= 1) putCell(screen, at.row, at.column, code);
}

// Carries one editor outcome over to the screen: the changed text, blanks over what the old text
// leaves behind, then the cursor.
void showStep(Screen& screen, EditedLine& line, const EditOutcome& outcome) {
    const std::string& text = line.model.line;
    if (outcome.changedFrom != noChange) {
        for (std::size_t i = outcome.changedFrom; i < text.size(); ++i)
            putAt(screen, line, i, static_cast<std::uint8_t>(text[i]));
        // With the text cut from 10 characters to 7 and changedFrom 5, the loop above draws 5 and
        // 6 and this one blanks 7 to 9. The maximum keeps cells before changedFrom untouched when
        // the change starts past the new end.
        for (std::size_t i = std::max(text.size(), outcome.changedFrom); i < outcome.oldLength; ++i)
            putAt(screen, line, i, ' ');
    }
    // The cursor may stand one past the text, so this can scroll once more: 80 characters from
    // column 1 of an 80-column screen put it at column 1 of the next row.
    const Cell at = reach(screen, line, line.model.cursor);
    // A cursor whose cell has scrolled off the top is held on the first row.
    screen.cursorRow = std::max(at.row, 1);
    screen.cursorColumn = at.column;
    screen.insertCursor = line.model.insertMode;
    screen.bells += outcome.bells;
}

struct Kind {
    const char* name;
    RenderStyle style;
    int windowWidth = 0; // 0: the screen's
    int windowHeight = 0;
};

// The capabilities come by value, so the caller's set stays whole; the first member must be given,
// the null ones are skipped.
TerminalCapabilities without(TerminalCapabilities c, bool TerminalCapabilities::*first,
                             bool TerminalCapabilities::*second = nullptr,
                             bool TerminalCapabilities::*third = nullptr) {
    c.*first = false;
    if (second != nullptr) c.*second = false;
    if (third != nullptr) c.*third = false;
    return c;
}

RenderStyle styleWith(TerminalCapabilities c) {
    RenderStyle style;
    style.capabilities = std::move(c);
    return style;
}

std::vector<Kind> kinds() {
    using C = TerminalCapabilities;
    // The default capabilities serve as the full set that the lesser terminals are cut down from.
    const C xterm;
    C vt100 = xterm;
    vt100.columnAddress = vt100.backColourErase = vt100.colours = false;
    vt100.cursorVisibility = vt100.cursorShapes = false;
    vt100.insertCharacters = vt100.insertCharacter = false;
    vt100.deleteCharacters = vt100.deleteCharacter = false;
    vt100.eraseCharacters = vt100.scrollUp = false;
    C vt102 = vt100;
    // Only the deletion of a single character comes back; inserting stays off.
    vt102.deleteCharacter = true;
    RenderStyle linux = styleWith(without(xterm, &C::scrollUp, &C::cursorShapes));
    linux.linuxConsole = true;
    RenderStyle plainBytes;
    plainBytes.utf8 = false;
    RenderStyle noColour;
    noColour.colour = false;
    return {
        {"xterm", RenderStyle{}},
        {"without background colour erase", styleWith(without(xterm, &C::backColourErase))},
        {"tmux", styleWith(without(xterm, &C::backColourErase, &C::eraseCharacters))},
        {"linux", linux},
        {"vt100", styleWith(vt100)},
        {"vt102", styleWith(vt102)},
        {"no scroll region", styleWith(without(xterm, &C::scrollRegion, &C::scrollUp))},
        {"one character at a time",
         styleWith(without(xterm, &C::insertCharacters, &C::deleteCharacters, &C::eraseLine))},
        {"no colour", noColour},
        {"plain bytes", plainBytes},
        {"window smaller", RenderStyle{}, 40, 10},
        {"window narrower", RenderStyle{}, 60, 0},
        {"window larger", RenderStyle{}, 100, 30},
        {"window larger without erase",
         styleWith(without(xterm, &C::backColourErase, &C::eraseCharacters)), 100, 30},
    };
}

// What the terminal shows for a cell of the screen.
std::uint8_t shownCode(std::uint8_t code, const RenderStyle& style) {
    // Without UTF-8, codes below 0x20 and from 0x7F to 0x9F are expected as a question mark: 0x1B
    // becomes one, 0xE9 stays as it is.
    if (!style.utf8) return code < 0x20 || (code >= 0x7F && code < 0xA0) ? '?' : code;
    return code == 0 ? ' ' : code;
}

// Drives the global session with random steps and feeds the renderer's bytes to the emulator,
// comparing the two after each update. One seed gives one repeatable run.
class Replay {
public:
    Replay(const Kind& kind, unsigned seed)
        : kind_(kind), random_(seed),
          terminal_(kind.windowWidth > 0 ? kind.windowWidth : standardScreenWidth,
                    kind.windowHeight > 0 ? kind.windowHeight : standardScreenHeight,
                    kind.style.capabilities, kind.style.utf8) {
        // The session is shared by all replays, so each starts by putting it back to its initial
        // state.
        session = Session{};
        resetScreen(session.screen, standardScreenWidth, standardScreenHeight);
        // A size of 0 is passed on to the view as it is, while the emulator was given the real
        // size above.
        view_.windowWidth = kind.windowWidth;
        view_.windowHeight = kind.windowHeight;
        clearScreen();
        // Nothing is rendered yet: the first step's update carries the clear, this prompt and that
        // step's change together.
        writeText("Select Option 1 through 4   ");
        startLine();
    }

    // One random step, then the update; a failure names the step.
    void step(int number) {
        act();
        Screen& screen = session.screen;
        const std::string out = renderScreen(screen, view_, kind_.style);
        ASSERT_TRUE(terminal_.apply(out))
            << "step " << number << ": " << terminal_.error() << " in " << printable(out);
        // Not reached when the emulator refuses the bytes, since the failed assertion leaves step.
        checkShown(number, out);
    }

private:
    void startLine() {
        Screen& screen = session.screen;
        // A prompt that fills its row leaves the cursor one past the last column; the line then
        // starts on the next row, not in a column that does not exist.
        if (screen.cursorColumn > screen.width) nextRow(screen);
        line_ = EditedLine{};
        startLine(line_.model);
        line_.row = screen.cursorRow;
        line_.column = screen.cursorColumn;
        screen.cursorVisible = true;
    }
    // Inside the class the member name hides the namespace's function, so this overload passes the
    // call on by its qualified name.
    static void startLine(LineModel& model) { veskaron::startLine(model); }

    // Gives 0 to count - 1; count must not be 0.
    unsigned pick(unsigned count) { return random_() % count; }

    Key randomKey() {
        static const std::vector<Key> keys = {Key::character(ControlCode::backspace),
                                              Key::named(SpecialKey::del),
                                              Key::named(SpecialKey::left),
                                              Key::named(SpecialKey::right),
                                              Key::named(SpecialKey::home),
                                              Key::named(SpecialKey::end),
                                              Key::named(SpecialKey::insert),
                                              Key::character(ControlCode::tab),
                                              Key::character(ControlCode::escape),
                                              Key::named(SpecialKey::end, false, true),
                                              Key::named(SpecialKey::left, false, true)};
        return keys[pick(static_cast<unsigned>(keys.size()))];
    }

    std::uint8_t randomCharacter() {
        // The letter a stands twice and so comes twice as often; the last three codes lie outside
        // ASCII text and test the glyph conversion.
        static const std::string characters = "aab 1.xyz\x01\xB0\xDB";
        return static_cast<std::uint8_t>(
            characters[pick(static_cast<unsigned>(characters.size()))]);
    }

    void typeCharacters(unsigned count) {
        Screen& screen = session.screen;
        for (unsigned i = 0; i < count; ++i) {
            // An outcome with neither a change nor a bell is not shown; the putBatch after the
            // loop brings the rest to the screen.
            EditOutcome outcome = addToBatch(line_.model, randomCharacter());
            if (outcome.changedFrom != noChange || outcome.bells > 0)
                showStep(screen, line_, outcome);
        }
        showStep(screen, line_, putBatch(line_.model));
    }

    void press(Key key) { showStep(session.screen, line_, applyKey(line_.model, key)); }

    void act() {
        Screen& screen = session.screen;
        // The limits below are shares of a thousand: 350 for plain typing, down to 5 for clearing
        // the screen.
        const unsigned what = pick(1000);
        if (what < 350) {
            // Characters, one or typed ahead.
            typeCharacters(pick(4) == 0 ? 1 + pick(24) : 1);
        } else if (what < 450) {
            // A long line at once.
            typeCharacters(40 + pick(120));
        } else if (what < 600) {
            press(randomKey());
        } else if (what < 750) {
            // Into the line, insert mode on, and characters or a Tab there.
            press(Key::named(SpecialKey::home));
            // The count is drawn once, before the loop, so the cursor takes 0 to 59 steps and may
            // be stopped by the end of the line.
            for (unsigned i = pick(60); i > 0; --i) press(Key::named(SpecialKey::right));
            press(Key::named(SpecialKey::insert));
            if (pick(3) == 0) {
                press(Key::character(ControlCode::tab));
            } else {
                typeCharacters(1 + pick(3));
            }
        } else if (what < 850) {
            // Deleting in the line.
            press(Key::named(SpecialKey::home));
            for (unsigned i = pick(60); i > 0; --i) press(Key::named(SpecialKey::right));
            for (unsigned i = 1 + pick(3); i > 0; --i)
                press(pick(2) == 0 ? Key::named(SpecialKey::del)
                                   : Key::character(ControlCode::backspace));
        } else if (what < 920) {
            // Enter, and the next prompt.
            press(Key::character(ControlCode::enter));
            endLine();
            if (pick(2) == 0) printText("Redo from start", true);
            // Prompts of 0 to 39 characters make the next line start in varying columns.
            writeText(std::string(pick(40), 'P'));
            startLine();
        } else if (what < 960) {
            // Up to 29 texts between two updates, so that one update may have to cover many
            // scrolled rows.
            for (unsigned i = pick(30); i > 0; --i) printText("report line", pick(3) == 0);
            startLine();
        } else if (what < 995) {
            // The line being edited goes on unchanged, so no new line is started here.
            screen.functionKeyLineShown = !screen.functionKeyLineShown;
            drawFunctionKeyLine(screen);
        } else {
            clearScreen();
            writeText("Enter the number of turns ");
            startLine();
        }
    }

    void checkShown(int number, const std::string& out) {
        const Screen& screen = session.screen;
        const RenderStyle& style = kind_.style;
        // A smaller window cuts the screen, a larger one leaves a margin: both limits take the
        // lesser size.
        const int columns = std::min(terminal_.width(), screen.width);
        const int rows = std::min(terminal_.height(), screen.height);
        // The renderer chooses which screen row comes first in a low window; the cursor check
        // below then shows whether that choice keeps the cursor's row in view.
        const int top = view_.firstRow;
        const bool colours = drawsColour(style);
        // The loops cover the whole terminal, not just the screen, so that stray characters in the
        // margin are found; they must be blanks there.
        for (int r = 1; r <= terminal_.height(); ++r) {
            for (int c = 1; c <= terminal_.width(); ++c) {
                const auto& shown = terminal_.cell(r, c);
                const bool onScreen = r <= rows && c <= columns;
                const std::uint8_t wanted =
                    onScreen ? shownCode(cellAt(screen, top + r - 1, c), style) : ' ';
                ASSERT_EQ(shown.code, wanted)
                    << "step " << number << ", terminal row " << r << " column " << c << " after "
                    << printable(out) << "\n"
                    << dump();
                if (onScreen && colours) {
                    ASSERT_TRUE(shown.programColours)
                        << "step " << number << ", terminal row " << r << " column " << c
                        << " in the terminal's colours after " << printable(out);
                }
            }
        }
        // With the window's first row at 3, screen row 12 is expected on terminal row 10.
        ASSERT_EQ(terminal_.cursorRow(), screen.cursorRow - top + 1) << "step " << number;
        // A cursor past the right edge, by a cut window or a pending wrap, is expected on the last
        // shown column: 81 becomes 80.
        ASSERT_EQ(terminal_.cursorColumn(), std::min(screen.cursorColumn, columns))
            << "step " << number;
    }

    // Draws the terminal between bars so that trailing blanks can be seen; codes outside printable
    // ASCII appear as a tilde.
    std::string dump() const {
        std::string text;
        for (int r = 1; r <= terminal_.height(); ++r) {
            text += '|';
            for (int c = 1; c <= terminal_.width(); ++c) {
                const std::uint8_t code = terminal_.cell(r, c).code;
                text += code >= 0x20 && code < 0x7F ? static_cast<char>(code) : '~';
            }
            text += "|\n";
        }
        return text;
    }

    static std::string printable(const std::string& bytes) {
        std::string text;
        // The casts below keep bytes from 0x80 up from counting as negative, and so as control
        // codes, where char is signed.
        for (char byte : bytes) {
            if (byte == '\x1b') {
                text += "\\e";
            } else if (static_cast<unsigned char>(byte) < 0x20) {
                text += "\\x" + std::to_string(static_cast<unsigned char>(byte));
            } else {
                text += byte;
            }
        }
        return text;
    }

    // Only a reference: the kind must outlive the replay.
    const Kind& kind_;
    std::mt19937 random_;
    TerminalEmulator terminal_;
    // Kept from step to step, because the renderer writes only what differs from it; a fresh view
    // each time would test nothing but full redraws.
    TerminalView view_;
    EditedLine line_;
};

TEST(RendererReplay, TerminalShowsTheScreenAfterEveryUpdate) {
    // Fourteen kinds with six seeds of 400 steps make 33,600 updates.
    for (const Kind& kind : kinds()) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(kind.name) + ", seed " + std::to_string(seed));
            Replay replay(kind, seed);
            for (int step = 1; step <= 400; ++step) {
                replay.step(step);
                // A failed assertion leaves only the function it stands in, so the test has to
                // stop by itself.
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

} // namespace
} // namespace veskaron
