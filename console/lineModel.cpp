// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/lineModel.hpp"

#include <algorithm>
#include <string_view>

namespace veskaron {
namespace {

// What a key does to the line, once its modifiers are taken into account.
enum class Command {
    // Leaves the line, the cursor and insert mode as they are, without a sound.
    nothing,
    bell,
    character,
    enter,
    backspace,
    deleteUnder,
    left,
    right,
    home,
    end,
    wordLeft,
    wordRight,
    eraseToEnd,
    eraseLine,
    switchInsert,
    tab,
    switchFunctionKeyLine,
    breakStop,
    // Also leaves the line and cursor alone, but unlike nothing it ends insert mode.
    lineFeed,
};

constexpr std::size_t tabWidth = 8;
// Must hold at least tabWidth blanks: the tab command cuts its piece from here, and substr would
// quietly give a shorter one.
constexpr std::string_view tabBlanks = "        ";

// What a control code does; every other code is a character of the line.
Command commandForCode(std::uint8_t code) {
    using enum ControlCode;
    // The codes that fall to the default must be the same ones isLineCharacter accepts. editLine
    // sends those through addToBatch, so a code listed on one side only would be typed into the
    // line and lose its command, or the reverse.
    switch (static_cast<ControlCode>(code)) {
    case ctrlB: return Command::wordLeft;
    case ctrlC: return Command::breakStop;
    case ctrlE: return Command::eraseToEnd;
    case ctrlF: return Command::wordRight;
    case backspace: return Command::backspace;
    case tab: return Command::tab;
    case lineFeed: return Command::lineFeed;
    case ctrlK: return Command::home;
    case enter: return Command::enter;
    case ctrlN: return Command::end;
    case ctrlR: return Command::switchInsert;
    case ctrlT: return Command::switchFunctionKeyLine;
    case ctrlU: return Command::eraseLine;
    case escape: return Command::eraseLine;
    case ctrlBackslash: return Command::right;
    case ctrlRightBracket: return Command::left;
    case ctrlAt:
    case ctrlG:
    case ctrlL:
    case ctrlCaret:
    case ctrlUnderscore: return Command::bell;
    default: return Command::character;
    }
}

bool isFunctionKey(SpecialKey special) {
    // Relies on f1 to f12 standing together and in order in SpecialKey.
    return special >= SpecialKey::f1 && special <= SpecialKey::f12;
}

// Alt with a letter, a digit, '-' or '='.
bool isBellAltCharacter(std::uint8_t code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
           (code >= '0' && code <= '9') || code == '-' || code == '=';
}

// Shift does not change the editing keys; combinations the keyboard has no
// editing meaning for do nothing.
Command commandForSpecial(const Key& key) {
    if (isFunctionKey(key.special)) {
        return key.shift || key.ctrl || key.alt ? Command::bell : Command::nothing;
    }
    // These keys are settled before the Alt test below, because Key::altWith sets alt: after that
    // test, Alt with a letter would do nothing instead of ringing.
    switch (key.special) {
    case SpecialKey::ctrlBreak: return Command::breakStop;
    case SpecialKey::altCharacter:
        return isBellAltCharacter(key.code) ? Command::bell : Command::nothing;
    case SpecialKey::unmappable: return Command::bell;
    case SpecialKey::shiftTab: return Command::bell;
    case SpecialKey::printScreen: return key.ctrl ? Command::bell : Command::nothing;
    default: break;
    }
    if (key.alt) return Command::nothing;
    switch (key.special) {
    case SpecialKey::up:
    case SpecialKey::down: return key.ctrl ? Command::nothing : Command::bell;
    case SpecialKey::pageUp:
    case SpecialKey::pageDown: return Command::bell;
    case SpecialKey::home: return key.ctrl ? Command::bell : Command::home;
    case SpecialKey::end: return key.ctrl ? Command::eraseToEnd : Command::end;
    case SpecialKey::left: return key.ctrl ? Command::wordLeft : Command::left;
    case SpecialKey::right: return key.ctrl ? Command::wordRight : Command::right;
    case SpecialKey::insert: return key.ctrl ? Command::nothing : Command::switchInsert;
    case SpecialKey::del: return key.ctrl ? Command::nothing : Command::deleteUnder;
    default: return Command::nothing;
    }
}

Command commandFor(const Key& key) {
    return key.isSpecial ? commandForSpecial(key) : commandForCode(key.code);
}

// switchInsert must stay out of this list: perform clears the mode before it runs the command, so
// the toggle would then find it off each time and could only switch it on. Typing, tab, backspace
// and delete keep the mode.
bool turnsInsertModeOff(Command command) {
    switch (command) {
    case Command::enter:
    case Command::left:
    case Command::right:
    case Command::home:
    case Command::end:
    case Command::wordLeft:
    case Command::wordRight:
    case Command::eraseToEnd:
    case Command::eraseLine:
    case Command::lineFeed: return true;
    default: return false;
    }
}

bool isWordCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes from 128 up and signs such as '_' are separators for the word moves.
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z');
}

// The first position whose character putting `characters` at the cursor
// changes; noChange when the line stays as it is. Only the part from the
// cursor on is looked at.
std::size_t firstChangeOfPut(const LineModel& model, std::string_view characters) {
    const std::string& line = model.line;
    const std::size_t count = characters.size();
    // The loop has no bound of its own and needs cursor <= line.size() to end. Inserting "a" at
    // the start of "aab" gives "aaab": positions 0 and 1 still hold 'a', position 2 turns from 'b'
    // to 'a', so 2 is returned.
    for (std::size_t i = model.cursor;; ++i) {
        const std::size_t j = i - model.cursor;
        // When replacing, the characters past the put ones do not move, so there is nothing more
        // to compare.
        if (!model.insertMode && j >= count) return noChange;
        // At the old end, any character still to come makes the line longer, and that counts as a
        // change here.
        if (i == line.size()) return count > 0 ? i : noChange;
        const char after = j < count ? characters[j] : line[i - count];
        if (after != line[i]) return i;
    }
}

// Puts characters into the line at the cursor, inserting or replacing as
// insertMode says. Returns the bells: one when the line would pass its limit,
// in which case nothing is put in. `changedFrom` gets the first position
// whose character changed.
int putCharacters(LineModel& model, std::string_view characters, std::size_t& changedFrom) {
    changedFrom = noChange;
    if (characters.empty()) return 0;
    const std::size_t count = characters.size();
    // Replacing lengthens the line only where it runs past the end: 3 characters at cursor 4 of a
    // 5-character line give max(5, 7) = 7.
    const std::size_t newLength = model.insertMode
                                      ? model.line.size() + count
                                      : std::max(model.line.size(), model.cursor + count);
    if (newLength > maximumLineLength) return 1;
    // Has to come before the edit, as it compares the new characters with the old line.
    changedFrom = firstChangeOfPut(model, characters);
    if (model.insertMode) {
        model.line.insert(model.cursor, characters);
    } else {
        // replace limits the count to what is left of the line, so "xy" at cursor 2 of "abc" gives
        // "abxy".
        model.line.replace(model.cursor, count, characters);
    }
    model.cursor += count;
    return 0;
}

int putCharacters(LineModel& model, std::string_view characters) {
    std::size_t changedFrom = noChange;
    return putCharacters(model, characters, changedFrom);
}

int putBatchIn(LineModel& model, std::size_t& changedFrom) {
    const int bells = putCharacters(model, model.typeAheadBatch, changedFrom);
    // Cleared even when the line refused the batch: those characters are lost after one bell and
    // are not tried again with the next key.
    model.typeAheadBatch.clear();
    return bells;
}

int putBatchIn(LineModel& model) {
    std::size_t changedFrom = noChange;
    return putBatchIn(model, changedFrom);
}

std::size_t firstDifference(const std::string& before, const std::string& after) {
    const auto [inBefore, inAfter] =
        std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    if (inBefore == before.end() && inAfter == after.end()) return noChange;
    // Where one text is the start of the other, this is the shorter length: "abc" cut to "ab"
    // gives 2, and with the old length of 3 showStep blanks just that cell.
    return static_cast<std::size_t>(inBefore - before.begin());
}

EditOutcome outcomeOf(const LineModel& model, const std::string& before, int bells,
                      EditAction action) {
    return EditOutcome{action, bells, firstDifference(before, model.line), before.size()};
}

// Skips separators first, then the word before them: in "ab  cd" the cursor goes from 4 to 2 and
// on to 0, while from 5 it stops at 4, the start of its own word.
std::size_t wordLeftOf(const std::string& line, std::size_t cursor) {
    while (cursor > 0 && !isWordCharacter(line[cursor - 1])) --cursor;
    while (cursor > 0 && isWordCharacter(line[cursor - 1])) --cursor;
    return cursor;
}

// Leaves the current word, then skips separators: in "ab  cd" from 0 to 2 and on to 4. With no
// further word it stops at the line's end.
std::size_t wordRightOf(const std::string& line, std::size_t cursor) {
    while (cursor < line.size() && isWordCharacter(line[cursor])) ++cursor;
    while (cursor < line.size() && !isWordCharacter(line[cursor])) ++cursor;
    return cursor;
}

// Carries out one command on a line whose batch is already in. Returns the
// bells it sounds.
int perform(LineModel& model, Command command, const Key& key, EditAction& action) {
    if (turnsInsertModeOff(command)) model.insertMode = false;
    std::string& line = model.line;
    switch (command) {
    case Command::nothing:
    case Command::lineFeed: return 0;
    case Command::bell: return 1;
    case Command::character: {
        const char character = static_cast<char>(key.code);
        return putCharacters(model, std::string_view(&character, 1));
    }
    case Command::enter: action = EditAction::enter; return 0;
    case Command::backspace:
        if (model.cursor > 0) {
            --model.cursor;
            line.erase(model.cursor, 1);
        } else if (!line.empty()) {
            // At the start of the line, backspace takes the character under the cursor instead.
            line.erase(0, 1);
        }
        return 0;
    case Command::deleteUnder:
        if (model.cursor < line.size()) line.erase(model.cursor, 1);
        return 0;
    case Command::left:
        if (model.cursor > 0) --model.cursor;
        return 0;
    case Command::right:
        if (model.cursor < line.size()) {
            ++model.cursor;
            return 0;
        }
        // At the end of the line, moving right adds a blank, or rings when the line is full.
        return putCharacters(model, " ");
    case Command::home: model.cursor = 0; return 0;
    case Command::end: model.cursor = line.size(); return 0;
    case Command::wordLeft: model.cursor = wordLeftOf(line, model.cursor); return 0;
    case Command::wordRight: model.cursor = wordRightOf(line, model.cursor); return 0;
    case Command::eraseToEnd: line.erase(model.cursor); return 0;
    case Command::eraseLine:
        line.clear();
        model.cursor = 0;
        return 0;
    case Command::switchInsert: model.insertMode = !model.insertMode; return 0;
    case Command::tab:
        // Blanks up to the next multiple of 8: 3 from cursor 5, a full 8 from cursor 8. When
        // replacing, they overwrite what stands there.
        return putCharacters(model, tabBlanks.substr(0, tabWidth - model.cursor % tabWidth));
    case Command::switchFunctionKeyLine: action = EditAction::switchFunctionKeyLine; return 0;
    case Command::breakStop:
        // showStep puts the screen cursor where the model's cursor is, so the program stops with
        // it after the whole line.
        model.cursor = line.size();
        action = EditAction::breakStop;
        return 0;
    }
    return 0;
}

} // namespace

void startLine(LineModel& model) {
    model.line.clear();
    model.cursor = 0;
    model.insertMode = false;
    model.typeAheadBatch.clear();
}

// A byte that only joins the batch leaves the line as it is: the line is
// looked at only when a full batch goes in.
EditOutcome addToBatch(LineModel& model, std::uint8_t code) {
    EditOutcome outcome{EditAction::none, 0, noChange, model.line.size()};
    // A full batch goes in before the new code is added, so the code starts the emptied batch and
    // is not yet in the line. editLine calls putBatch once no key is waiting.
    if (model.typeAheadBatch.size() >= typeAheadBatchLimit)
        outcome.bells = putBatchIn(model, outcome.changedFrom);
    model.typeAheadBatch.push_back(static_cast<char>(code));
    return outcome;
}

EditOutcome putBatch(LineModel& model) {
    // The old length is taken before the batch goes in; showStep needs it to blank cells the line
    // no longer reaches.
    EditOutcome outcome{EditAction::none, 0, noChange, model.line.size()};
    outcome.bells = putBatchIn(model, outcome.changedFrom);
    return outcome;
}

EditOutcome applyKey(LineModel& model, const Key& key) {
    // Copied before the batch goes in, so the outcome covers batch and key together. With "x"
    // waiting at the end of "ab", a backspace leaves "ab" again and no character is redrawn.
    const std::string before = model.line;
    // The waiting characters were typed before this key, so they go in first, still under the
    // insert mode they were typed in. Their bell adds to the key's own.
    int bells = putBatchIn(model);
    EditAction action = EditAction::none;
    bells += perform(model, commandFor(key), key, action);
    return outcomeOf(model, before, bells, action);
}

} // namespace veskaron
