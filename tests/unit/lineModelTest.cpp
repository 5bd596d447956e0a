// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/lineModel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veskaron {
namespace {

using Keys = std::vector<Key>;

// Each char goes through uint8_t, so a byte such as "\xff" becomes code 255 and not a negative
// number where char is signed.
Keys typed(const std::string& text) {
    Keys keys;
    for (char c : text) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return keys;
}

// Together with the two overloads below, this lets a case mix text and keys in the order they are
// pressed. The first operand is taken by value and extended, so the file's shared key lists stay
// as they are. At least one side must already be Keys, because two plain strings would be joined
// as text or not compile.
Keys operator+(Keys first, const Keys& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Keys operator+(Keys first, const std::string& text) {
    return first + typed(text);
}
Keys operator+(const std::string& text, const Keys& keys) {
    return typed(text) + keys;
}

// Subtracting '@' (64) gives the control code: 'A' is 1, ']' is 29 and '_' is 31. Letters must be
// upper case, since 'a' would give 33, a printable character.
Key ctrl(char letter) {
    return Key::character(static_cast<std::uint8_t>(letter - '@'));
}
Key named(SpecialKey special) {
    return Key::named(special);
}
// The flags after the key are shift, ctrl and alt in that order, so the second one set here is
// ctrl.
Key withCtrl(SpecialKey special) {
    return Key::named(special, false, true);
}

const Key enter = Key::character(ControlCode::enter);
const Key backspace = Key::character(ControlCode::backspace);
const Key tab = Key::character(ControlCode::tab);
const Key escape = Key::character(ControlCode::escape);
const Key left = named(SpecialKey::left);
const Key right = named(SpecialKey::right);
const Key home = named(SpecialKey::home);
const Key end = named(SpecialKey::end);
const Key insert = named(SpecialKey::insert);
const Key del = named(SpecialKey::del);
const Key wordLeft = withCtrl(SpecialKey::left);
const Key wordRight = withCtrl(SpecialKey::right);
const Key eraseToEnd = withCtrl(SpecialKey::end);

// The state after a whole sequence of keys. Bells are added up over the run, while lastAction
// holds the outcome of the final key alone, so a case that expects an action must end with the key
// that causes it.
struct KeyRun {
    LineModel model;
    int bells = 0;
    EditAction lastAction = EditAction::none;
};

// Feeds keys the way the editor reads them. Typed ahead, characters wait in the
// batch until it is full or another key comes; otherwise each one is put in at
// once, as when no further key is waiting.
KeyRun runKeys(const Keys& keys, bool typedAhead) {
    KeyRun run;
    startLine(run.model);
    for (const Key& key : keys) {
        EditOutcome outcome;
        // Characters and other keys take different ways in: a character only joins the batch,
        // while applyKey first puts in what is waiting and then carries out the key.
        if (isLineCharacter(key)) {
            // A full batch is put in by this call before the new character joins, so its outcome
            // can carry a bell even when nothing else puts the batch in.
            outcome = addToBatch(run.model, key.code);
            if (!typedAhead) run.bells += putBatch(run.model).bells;
        } else {
            outcome = applyKey(run.model, key);
        }
        run.bells += outcome.bells;
        run.lastAction = outcome.action;
    }
    // Keys that end in typed-ahead characters leave them waiting, so they are put in here. Without
    // this the line would lack its last characters and the check for an empty batch would fail. A
    // bell for a batch that does not fit is counted too.
    run.bells += putBatch(run.model).bells;
    return run;
}

// Fields left out at the end of a case expect overwrite mode, no bell and no action. They are
// filled by position, so a case that expects a bell has to state insertMode as well.
struct EditCase {
    const char* name;
    Keys keys;
    std::string line;
    std::size_t cursor;
    bool insertMode = false;
    int bells = 0;
    EditAction action = EditAction::none;
};

// Each case must end the same whether its characters were typed ahead or not.
void checkCases(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
        for (bool typedAhead : {false, true}) {
            // Both ways share the case's name, so the trace also says which of the two failed.
            SCOPED_TRACE(std::string(c.name) + (typedAhead ? " (typed ahead)" : ""));
            const KeyRun run = runKeys(c.keys, typedAhead);
            EXPECT_EQ(run.model.line, c.line);
            EXPECT_EQ(run.model.cursor, c.cursor);
            EXPECT_EQ(run.model.insertMode, c.insertMode);
            EXPECT_EQ(run.bells, c.bells);
            EXPECT_EQ(run.lastAction, c.action);
            EXPECT_TRUE(run.model.typeAheadBatch.empty());
        }
    }
}

TEST(LineModel, IsLineCharacter) {
    // The list is made of char values and not a string literal, so the leading 0 is an element and
    // does not end the string. Below 32 it leaves out 1, 4, 15, 16, 17, 19 and 22 to 26, which are
    // expected to go into the line like ordinary characters.
    const std::string notCharacters = {0,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12,
                                       13, 14, 18, 20, 21, 27, 28, 29, 30, 31};
    // Going through all 256 codes also covers 127 and the upper half, which must count as
    // characters.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const bool expected = notCharacters.find(static_cast<char>(code)) == std::string::npos;
        EXPECT_EQ(isLineCharacter(Key::character(static_cast<std::uint8_t>(code))), expected);
    }
    EXPECT_FALSE(isLineCharacter(Key::altWith('a')));
    EXPECT_FALSE(isLineCharacter(named(SpecialKey::unmappable)));
}

TEST(LineModel, StartLineEmptiesEverything) {
    // Every field starts away from its empty value, so one that startLine forgot would show.
    LineModel model{"abc", 2, true, "de"};
    startLine(model);
    EXPECT_EQ(model.line, "");
    EXPECT_EQ(model.cursor, 0u);
    EXPECT_FALSE(model.insertMode);
    EXPECT_EQ(model.typeAheadBatch, "");
}

// Overwriting is the normal mode. In "12345" with the cursor at 1, "ab" replaces 2 and 3 and
// leaves "1ab45"; with insert on, the same keys give "1ab2345". In the last case "a" is inserted
// at 0, Right steps from 1 to 2 and turns insert off, and "b" then replaces the 2 there.
TEST(LineModel, TypingInsertAndOverwrite) {
    checkCases({
        {"plain typing", typed("abc"), "abc", 3},
        {"control characters stay in the line",
         Keys{ctrl('A'), ctrl('D'), ctrl('O'), ctrl('P'), ctrl('Q'), ctrl('S'), ctrl('V'),
              ctrl('Z')} +
             "\x7f\xff",
         "\x01\x04\x0f\x10\x11\x13\x16\x1a\x7f\xff", 10},
        {"overwrite in the middle", "12345" + Keys{home, right} + "ab", "1ab45", 3},
        {"overwrite runs past the end", "abc" + Keys{left} + "xyz", "abxyz", 5},
        {"insert in the middle", "12345" + Keys{home, right, insert} + "ab", "1ab2345", 3, true},
        {"Ctrl+R switches like Insert", "12345" + Keys{home, ctrl('R')} + "a", "a12345", 1, true},
        {"insert twice is overwrite", "abc" + Keys{home, insert, insert} + "x", "xbc", 1},
        {"a cursor move ends insert", "12345" + Keys{home, insert} + "a" + Keys{right} + "b",
         "a1b345", 3},
    });
}

// Backspace and Delete keep insert mode, while Ctrl+End and Ctrl+U turn it off. At position 0
// Backspace has nothing before it and removes the character under the cursor instead, so "abc"
// becomes "bc". None of the keys rings when there is nothing to delete.
TEST(LineModel, DeletingKeys) {
    checkCases({
        {"Backspace at the end", "abc" + Keys{backspace}, "ab", 2},
        {"Backspace in the middle", "abc" + Keys{left, backspace}, "ac", 1},
        {"Backspace at the start deletes under the cursor", "abc" + Keys{home, backspace}, "bc", 0},
        {"Backspace on an empty line", Keys{backspace}, "", 0},
        {"Backspace keeps insert", "abc" + Keys{insert, backspace}, "ab", 2, true},
        {"Delete under the cursor", "abc" + Keys{left, left, del}, "ac", 1},
        {"Delete at the end", "abc" + Keys{del}, "abc", 3},
        {"Delete keeps insert", "abc" + Keys{home, insert, del}, "bc", 0, true},
        {"Ctrl+End erases to the end", "abcdef" + Keys{left, left, left, eraseToEnd}, "abc", 3},
        {"Ctrl+E erases to the end", "abcdef" + Keys{home, ctrl('E')}, "", 0},
        {"Ctrl+End turns insert off", "abc" + Keys{insert, eraseToEnd}, "abc", 3},
        {"Esc erases the line", "abc" + Keys{left, escape}, "", 0},
        {"Ctrl+U erases the line", "abc" + Keys{insert, ctrl('U')} + "x", "x", 1},
    });
}

// Right is the one cursor key here that can change the text: at the end of "12" it adds a blank
// and moves from 2 to 3, in insert mode as well. Left at position 0 does nothing and stays silent.
// Right and End also turn insert off, so an "x" after Right replaces a character.
TEST(LineModel, CursorKeys) {
    checkCases({
        {"Left", "ab" + Keys{left}, "ab", 1},
        {"Left at the start", "ab" + Keys{home, left}, "ab", 0},
        {"Ctrl+] is Left", "ab" + Keys{ctrl(']')}, "ab", 1},
        {"Right in the line", "12" + Keys{home, right}, "12", 1},
        {"Right at the end adds a blank", "12" + Keys{right}, "12 ", 3},
        {"Ctrl+\\ is Right", "12" + Keys{ctrl('\\'), ctrl('\\')}, "12  ", 4},
        {"Right at the end in insert mode appends", "12" + Keys{insert, right}, "12 ", 3},
        {"Right in insert mode turns it off", "12" + Keys{home, insert, right} + "x", "1x", 2},
        {"Home", "abc" + Keys{home}, "abc", 0},
        {"Ctrl+K is Home", "abc" + Keys{ctrl('K')}, "abc", 0},
        {"End", "abc" + Keys{home, end}, "abc", 3},
        {"Ctrl+N is End", "abc" + Keys{home, ctrl('N')}, "abc", 3},
        {"End turns insert off", "abc" + Keys{home, insert, end}, "abc", 3},
    });
}

// Ctrl+Left goes back over separators and then to the start of the word before them; Ctrl+Right
// leaves the current word and then skips separators. In "x1.5_y" the point and the underscore
// separate, so two steps left from 6 stop at 5 and then 3. The literal with \xc8 is split because
// the "cd" after it would otherwise be read as more hex digits.
TEST(LineModel, WordKeys) {
    checkCases({
        {"to the start of the last word", "one two" + Keys{wordLeft}, "one two", 4},
        {"from a word's start to the previous word", "one two" + Keys{wordLeft, wordLeft},
         "one two", 0},
        {"from inside a word to its start", "one two" + Keys{left, wordLeft}, "one two", 4},
        {"at the start", "one" + Keys{home, wordLeft}, "one", 0},
        {"only separators before", "  ab" + Keys{left, left, wordLeft}, "  ab", 0},
        {"Ctrl+B", "one two" + Keys{ctrl('B')}, "one two", 4},
        {"right over separators to the next word", "one, two" + Keys{home, wordRight}, "one, two",
         5},
        {"right from inside a word", "abc def" + Keys{home, right, wordRight}, "abc def", 4},
        {"right from the last word to the end", "abc def" + Keys{wordLeft, wordRight}, "abc def",
         7},
        {"right over trailing separators", "abc  " + Keys{home, wordRight}, "abc  ", 5},
        {"Ctrl+F", "abc def" + Keys{home, ctrl('F')}, "abc def", 4},
        {"only digits and letters make words", "x1.5_y" + Keys{wordLeft, wordLeft}, "x1.5_y", 3},
        {"characters above 127 separate words",
         "ab\xc8"
         "cd" +
             Keys{wordLeft, wordLeft},
         "ab\xc8"
         "cd",
         0},
        {"word keys turn insert off", "ab cd" + Keys{insert, wordLeft} + "x", "ab xd", 4},
    });
}

// Tab fills with blanks up to the next multiple of 8, so from 3 it writes 5, and from 8 a full 8.
// In overwrite mode the blanks replace text: from 2 in "abcdefghij" six of them cover c to h. In
// insert mode they push the text right, and insert stays on.
TEST(LineModel, Tab) {
    checkCases({
        {"on an empty line", Keys{tab}, std::string(8, ' '), 8},
        {"after 3 characters", "abc" + Keys{tab}, "abc" + std::string(5, ' '), 8},
        {"after 7 characters", "abcdefg" + Keys{tab}, "abcdefg ", 8},
        {"after 8 characters", "abcdefgh" + Keys{tab}, "abcdefgh" + std::string(8, ' '), 16},
        {"overwrites from the cursor", "abcdefghij" + Keys{home, right, right, tab}, "ab      ij",
         8},
        {"inserts in insert mode", "abcd" + Keys{home, right, insert, tab},
         "a" + std::string(7, ' ') + "bcd", 8, true},
        {"Ctrl+I is Tab", "ab" + Keys{ctrl('I')}, "ab      ", 8},
    });
}

// Each of these ends in the key under test because only the last action is kept. Enter leaves the
// cursor where it is and turns insert off, a break moves the cursor to the end but keeps insert,
// and Ctrl+T changes neither.
TEST(LineModel, EnterBreakAndFunctionKeyLine) {
    checkCases({
        {"Enter takes the line wherever the cursor is", "abc" + Keys{home, enter}, "abc", 0, false,
         0, EditAction::enter},
        {"Enter turns insert off", "abc" + Keys{insert, enter}, "abc", 3, false, 0,
         EditAction::enter},
        {"Enter puts the batch in first", "ab" + Keys{enter}, "ab", 2, false, 0, EditAction::enter},
        {"Ctrl+J does nothing but end insert", "abc" + Keys{insert, ctrl('J')}, "abc", 3},
        {"Ctrl+C goes to the end and stops", "abc" + Keys{home, insert, ctrl('C')}, "abc", 3, true,
         0, EditAction::breakStop},
        {"Ctrl+Break", "abc" + Keys{left, named(SpecialKey::ctrlBreak)}, "abc", 3, false, 0,
         EditAction::breakStop},
        {"Ctrl+T leaves the line", "abc" + Keys{left, insert, ctrl('T')}, "abc", 2, true, 0,
         EditAction::switchFunctionKeyLine},
    });
}

// Keys without an editing meaning leave the line, the cursor and insertMode.
TEST(LineModel, BellAndSilentKeys) {
    // The control codes in this list, 0, 7, 12, 30 and 31, are not line characters, so they reach
    // applyKey and do not end up in the text.
    const Keys bellKeys = {
        named(SpecialKey::up),
        named(SpecialKey::down),
        named(SpecialKey::pageUp),
        named(SpecialKey::pageDown),
        withCtrl(SpecialKey::home),
        withCtrl(SpecialKey::pageUp),
        withCtrl(SpecialKey::pageDown),
        named(SpecialKey::shiftTab),
        withCtrl(SpecialKey::printScreen),
        Key::character(0),
        ctrl('G'),
        ctrl('L'),
        ctrl('^'),
        ctrl('_'),
        Key::altWith('a'),
        Key::altWith('Z'),
        Key::altWith('5'),
        Key::altWith('-'),
        Key::altWith('='),
        Key::named(SpecialKey::f1, true),
        withCtrl(SpecialKey::f5),
        Key::named(SpecialKey::f12, false, false, true),
        named(SpecialKey::unmappable),
    };
    // These keys are ignored without a bell. A modifier can decide it: plain F1 is silent, but
    // with Shift it is in the list above.
    const Keys silentKeys = {
        named(SpecialKey::f1),
        named(SpecialKey::f12),
        Key::altWith(','),
        named(SpecialKey::unknown),
        named(SpecialKey::printScreen),
        Key::named(SpecialKey::left, false, false, true),
        withCtrl(SpecialKey::up),
    };
    // The cursor stands at 2 inside "abc" with insert on, so a key that moved, typed, deleted or
    // switched the mode would be seen. The keys of the setup ring no bell, which leaves the count
    // to the key under test.
    const Keys setup = "abc" + Keys{left, insert};
    for (const auto& [keys, bells] : {std::pair{bellKeys, 1}, std::pair{silentKeys, 0}}) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE((bells ? "bell key " : "silent key ") + std::to_string(i));
            const KeyRun run = runKeys(setup + Keys{keys[i]}, false);
            EXPECT_EQ(run.model.line, "abc");
            EXPECT_EQ(run.model.cursor, 2u);
            EXPECT_TRUE(run.model.insertMode);
            EXPECT_EQ(run.bells, bells);
            EXPECT_EQ(run.lastAction, EditAction::none);
        }
    }
}

// Put in one at a time, the first 255 characters fit and only the last is refused, so one bell
// rings. Enter still takes the full line.
TEST(LineModel, The256thCharacterRingsAndEnterTakes255) {
    const KeyRun run = runKeys(typed(std::string(256, 'x')) + Keys{enter}, false);
    EXPECT_EQ(run.model.line, std::string(255, 'x'));
    EXPECT_EQ(run.bells, 1);
    EXPECT_EQ(run.lastAction, EditAction::enter);
}

// A step that would make the line longer than 255 changes nothing and rings once. From 250 the
// next tab stop is 256, so not even the five blanks that would fit are added; from 247 a single
// blank reaches 248. Overwriting inside a full line keeps its length and is allowed.
TEST(LineModel, StepsPastTheLimitAreDroppedWhole) {
    const Keys full = typed(std::string(255, 'x'));
    const Keys nearlyFull = typed(std::string(250, 'x'));
    const std::vector<EditCase> cases = {
        {"Right at the end of a full line", full + Keys{right}, std::string(255, 'x'), 255, false,
         1},
        {"Tab that would pass the limit", nearlyFull + Keys{tab}, std::string(250, 'x'), 250, false,
         1},
        {"Tab that just fits", typed(std::string(247, 'x')) + Keys{tab},
         std::string(247, 'x') + ' ', 248},
        {"insert into a full line", full + Keys{home, insert} + "a", std::string(255, 'x'), 0, true,
         1},
        {"overwrite in a full line", full + Keys{home} + "a", 'a' + std::string(254, 'x'), 1},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyRun run = runKeys(c.keys, false);
        EXPECT_EQ(run.model.line, c.line);
        EXPECT_EQ(run.model.cursor, c.cursor);
        EXPECT_EQ(run.model.insertMode, c.insertMode);
        EXPECT_EQ(run.bells, c.bells);
    }
}

TEST(LineModel, BatchPastTheLimitIsDroppedWithOneBell) {
    LineModel model{std::string(250, 'x'), 250, false, ""};
    // Sixteen characters just fill the batch, and none of them rings, because the length is only
    // checked when the batch is put in.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(addToBatch(model, 'a').bells, 0);
    // 250 and 16 would make 266, so all sixteen are dropped, even the five that would fit, and the
    // bell rings once and not per character.
    const EditOutcome outcome = putBatch(model);
    EXPECT_EQ(outcome.bells, 1);
    EXPECT_EQ(outcome.changedFrom, noChange);
    EXPECT_EQ(model.line, std::string(250, 'x'));
    EXPECT_EQ(model.cursor, 250u);
    // The batch must be emptied although it was refused; otherwise the same characters would fail
    // again along with the next one.
    EXPECT_EQ(model.typeAheadBatch, "");
    // The next characters fit again.
    addToBatch(model, 'b');
    EXPECT_EQ(putBatch(model).bells, 0);
    EXPECT_EQ(model.line, std::string(250, 'x') + 'b');
}

TEST(LineModel, TypedAheadPastTheLimitDropsTheLastBatch) {
    // 256 characters typed ahead arrive as 16 batches of 16: the last one would
    // make the line 256 long and is dropped whole.
    const KeyRun run = runKeys(typed(std::string(256, 'x')) + Keys{enter}, true);
    // Fifteen batches make 240. The sixteenth is still waiting when Enter comes, and Enter puts it
    // in first, which is where the bell rings.
    EXPECT_EQ(run.model.line, std::string(240, 'x'));
    EXPECT_EQ(run.bells, 1);
}

TEST(LineModel, FullBatchIsPutInBeforeTheNextCharacter) {
    LineModel model{"ab", 1, false, ""};
    // Sixteen characters fill the batch exactly, and the line must not change while they wait.
    for (char c : std::string("0123456789abcdef")) {
        const EditOutcome outcome = addToBatch(model, static_cast<std::uint8_t>(c));
        EXPECT_EQ(outcome.changedFrom, noChange);
    }
    EXPECT_EQ(model.line, "ab");
    // The seventeenth finds the batch full, so the waiting sixteen go in from position 1,
    // replacing the "b" and running past the end to 17. Only "g" is left waiting, and the outcome
    // describes the change made by the sixteen.
    const EditOutcome outcome = addToBatch(model, 'g');
    EXPECT_EQ(model.line, "a0123456789abcdef");
    EXPECT_EQ(model.cursor, 17u);
    EXPECT_EQ(model.typeAheadBatch, "g");
    EXPECT_EQ(outcome.changedFrom, 1u);
    EXPECT_EQ(outcome.oldLength, 2u);
}

TEST(LineModel, ChangedFromAndOldLength) {
    struct Case {
        const char* name;
        Keys setup;        // put in one key at a time
        std::string batch; // waiting when the step begins
        // When false, the step is putBatch alone and the key is ignored.
        bool withKey;
        Key key;
        // The first position where the text differs after the step, or noChange if the text is
        // equal, even when the cursor moved. It need not be where the edit happened: Backspace at
        // 2 in "aaa" removes the middle one, but "aa" first differs at 2.
        std::size_t changedFrom;
        // The length before the waiting batch goes in: with "ab" in the line and "cd" waiting it
        // is 2.
        std::size_t oldLength;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"character at the end", typed("abc"), "x", false, {}, 3, 3, "abcx"},
        {"character over the first", "abc" + Keys{home}, "x", false, {}, 0, 3, "xbc"},
        {"character over an equal one", "abc" + Keys{home}, "a", false, {}, noChange, 3, "abc"},
        {"inserted character", "abc" + Keys{home, right, insert}, "x", false, {}, 1, 3, "axbc"},
        {"Backspace at the end", typed("abc"), "", true, backspace, 2, 3, "ab"},
        {"Backspace at the start", "abc" + Keys{home}, "", true, backspace, 0, 3, "bc"},
        {"deleting one of equal characters", "aaa" + Keys{left}, "", true, backspace, 2, 3, "aa"},
        {"Esc on a line", typed("abc"), "", true, escape, 0, 3, ""},
        {"Esc on an empty line", {}, "", true, escape, noChange, 0, ""},
        {"Ctrl+End", "abc" + Keys{home, right}, "", true, eraseToEnd, 1, 3, "a"},
        {"Left", typed("abc"), "", true, left, noChange, 3, "abc"},
        {"Home", typed("abc"), "", true, home, noChange, 3, "abc"},
        {"Ctrl+Right", "a b" + Keys{home}, "", true, wordRight, noChange, 3, "a b"},
        {"Right at the end", typed("ab"), "", true, right, 2, 2, "ab "},
        {"Tab", typed("ab"), "", true, tab, 2, 2, "ab      "},
        {"batch and key together", typed("ab"), "cd", true, backspace, 2, 2, "abc"},
        {"batch over the line, then Home", "abcd" + Keys{home, right}, "xy", true, home, 1, 4,
         "axyd"},
        {"Enter", typed("ab"), "c", true, enter, 2, 2, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // runKeys leaves no batch behind, so just the characters added next are waiting when the
        // step begins. They are far fewer than a full batch and therefore do not change the line
        // early.
        LineModel model = runKeys(c.setup, false).model;
        for (char ch : c.batch) addToBatch(model, static_cast<std::uint8_t>(ch));
        const EditOutcome outcome = c.withKey ? applyKey(model, c.key) : putBatch(model);
        EXPECT_EQ(outcome.changedFrom, c.changedFrom);
        EXPECT_EQ(outcome.oldLength, c.oldLength);
        EXPECT_EQ(model.line, c.line);
        EXPECT_EQ(model.typeAheadBatch, "");
    }
}

// The first position where two lines differ, as the screen update needs it.
std::size_t firstDifference(const std::string& before, const std::string& after) {
    // The form with both end iterators stops at the end of the shorter line, so lines of different
    // length can be compared.
    const auto [inBefore, inAfter] =
        std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    if (inBefore == before.end() && inAfter == after.end()) return noChange;
    // If one line is the start of the other, this is the shorter length: "ab" to "ab " gives 2,
    // and so does "aaa" to "aa".
    return static_cast<std::size_t>(inBefore - before.begin());
}

// Random keys over few characters, so that an insert or overwrite often
// meets equal ones, and lines near the limit: every step's changedFrom is
// the first difference of the line before and after it, and a byte that only
// joins the batch leaves the line alone.
TEST(LineModel, ChangedFromIsTheFirstDifferenceOverRandomKeys) {
    // A fixed seed and plain remainders give the same keys on every platform, so a failing run and
    // step can be repeated; the results of the library's distributions may differ between
    // implementations.
    std::mt19937 random(18);
    const Keys others = {backspace, del, left, right, home, end, insert, tab, escape};
    for (int run = 0; run < 400; ++run) {
        LineModel model;
        startLine(model);
        // Every fourth run starts 15 characters short of the limit, so that tabs, blanks and
        // batches also get refused. The cursor stays at 0, so typing begins over the existing
        // text.
        if (run % 4 == 0) model.line.assign(240, 'a');
        for (int step = 0; step < 200; ++step) {
            const std::string before = model.line;
            const std::string batchBefore = model.typeAheadBatch;
            EditOutcome outcome;
            // Of 16 values, ten add a character, two put the batch in and four press another key,
            // so batches often have several characters waiting when a key comes.
            const unsigned pick = random() % 16;
            if (pick < 10) {
                // Remainders 0 and 1 pick "a" and 2 picks "b", so seven of the ten values give
                // "a".
                outcome = addToBatch(model, static_cast<std::uint8_t>("aab"[pick % 3]));
                // With a full batch the call puts it in first and may change the line, so the text
                // is only compared while there was room.
                if (batchBefore.size() < typeAheadBatchLimit) {
                    EXPECT_EQ(model.line, before);
                }
            } else if (pick < 12) {
                outcome = putBatch(model);
            } else {
                outcome = applyKey(model, others[random() % others.size()]);
            }
            // Batch and key count as one step. If a "c" waits after "ab" and Backspace removes it
            // again, the text is the same as before and the result has to be noChange. The
            // assertion ends the test at the first mismatch, with the step that led to it.
            ASSERT_EQ(outcome.changedFrom, firstDifference(before, model.line))
                << "run " << run << " step " << step << ": \"" << before << "\" to \"" << model.line
                << "\"";
            // The old length is reported even when nothing changed.
            ASSERT_EQ(outcome.oldLength, before.size());
            ASSERT_LE(model.line.size(), maximumLineLength);
        }
    }
}

} // namespace
} // namespace veskaron
