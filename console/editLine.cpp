// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/editLine.hpp"

#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "console/lineModel.hpp"
#include "console/screen.hpp"
#include "console/session.hpp"
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

#include <algorithm>

namespace veskaron {
namespace {

// The screen place of the line: where its first character stands. It moves
// up when the text area scrolls under a long line.
struct LinePlace {
    int row = 1;
    int column = 1;
};

// Sounds the bell: on the console, or in a redirected standard output.
void ringBell(int times) {
    if (times <= 0) return;
    if (session.toStandardOutput) {
        constexpr std::string_view bells = "\a\a\a\a\a\a\a\a\a\a\a\a\a\a\a\a";
        for (auto left = static_cast<std::size_t>(times); left > 0;) {
            std::size_t now = std::min(left, bells.size());
            appendStandardOutput(bells.substr(0, now));
            left -= now;
        }
    } else {
        session.screen.bells += times;
    }
}

struct CellPosition {
    int row;
    int column;
};

CellPosition positionOf(const Screen& screen, const LinePlace& place, std::size_t index) {
    int offset = place.column - 1 + static_cast<int>(index);
    return {place.row + offset / screen.width, offset % screen.width + 1};
}

// The position of `index`, scrolling the text area until its row exists.
CellPosition reach(Screen& screen, LinePlace& place, std::size_t index) {
    CellPosition at = positionOf(screen, place, index);
    while (at.row > textAreaHeight(screen)) {
        scrollTextArea(screen);
        --place.row;
        --at.row;
    }
    return at;
}

void putAt(Screen& screen, LinePlace& place, std::size_t index, std::uint8_t code) {
    CellPosition at = reach(screen, place, index);
    if (at.row >= 1) putCell(screen, at.row, at.column, code);
}

// Brings the screen up to date after an editing step: the line from its
// first changed position, blanks where it no longer reaches, the cursor.
void showStep(Screen& screen, LinePlace& place, const LineModel& model,
              const EditOutcome& outcome) {
    const std::string& line = model.line;
    if (outcome.changedFrom != noChange) {
        for (std::size_t i = outcome.changedFrom; i < line.size(); ++i)
            putAt(screen, place, i, static_cast<std::uint8_t>(line[i]));
        for (std::size_t i = std::max(line.size(), outcome.changedFrom); i < outcome.oldLength; ++i)
            putAt(screen, place, i, ' ');
    }
    CellPosition at = reach(screen, place, model.cursor);
    // At the start of a row the cursor stands on the cell where the next
    // character goes, and that cell shows what the line holds there.
    if (at.column == 1 && model.cursor > 0 && at.row >= 1) {
        std::uint8_t shown =
            model.cursor < line.size() ? static_cast<std::uint8_t>(line[model.cursor]) : ' ';
        if (cellAt(screen, at.row, 1) != shown) putCell(screen, at.row, 1, shown);
    }
    screen.cursorRow = std::max(at.row, 1);
    screen.cursorColumn = at.column;
    ringBell(outcome.bells);
}

// The cursor after the last character, in the pending state at a row's end.
void placeAfterLine(Screen& screen, LinePlace& place, std::size_t length) {
    if (length > 0) {
        CellPosition last = reach(screen, place, length - 1);
        if (last.column == screen.width) {
            screen.cursorRow = std::max(last.row, 1);
            screen.cursorColumn = screen.width + 1;
            return;
        }
    }
    CellPosition at = reach(screen, place, length);
    screen.cursorRow = std::max(at.row, 1);
    screen.cursorColumn = at.column;
}

} // namespace

std::string editLine(const void* site) {
    Screen& screen = session.screen;
    if (screen.cursorColumn > screen.width) nextRow(screen);
    LinePlace place{screen.cursorRow, screen.cursorColumn};
    LineModel& model = session.lineModel;
    startLine(model);

    while (true) {
        if (!model.typeAheadBatch.empty() && !keyWaiting())
            showStep(screen, place, model, putBatch(model));
        screen.cursorVisible = true;
        screen.insertCursor = model.insertMode;
        presentScreen();

        std::optional<Key> key = waitForKey();
        if (!key) {
            screen.cursorVisible = false;
            raiseError(inputPastEndOfFile, site);
        }
        if (isLineCharacter(*key)) {
            EditOutcome outcome = addToBatch(model, key->code);
            if (outcome.changedFrom != noChange || outcome.bells > 0)
                showStep(screen, place, model, outcome);
            continue;
        }
        EditOutcome outcome = applyKey(model, *key);
        switch (outcome.action) {
        case EditAction::enter:
            // The rest of the line is written again and the cursor left after it.
            showStep(screen, place, model, outcome);
            placeAfterLine(screen, place, model.line.size());
            screen.cursorVisible = false;
            return model.line;
        case EditAction::breakStop:
            showStep(screen, place, model, outcome);
            screen.cursorVisible = false;
            breakStop();
        case EditAction::switchFunctionKeyLine:
            screen.functionKeyLineShown = !screen.functionKeyLineShown;
            drawFunctionKeyLine(screen);
            showStep(screen, place, model, outcome);
            break;
        case EditAction::none: showStep(screen, place, model, outcome); break;
        }
    }
}

} // namespace veskaron
