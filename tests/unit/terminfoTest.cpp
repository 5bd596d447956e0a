// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/terminfo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace veskaron {
namespace {

// Checks what readCapabilities makes of the terminfo entries installed on the machine. Two tables
// hold the expected values for each terminal, one for colours, cursor and keys, the other for
// moving and erasing cells, and a test walks each table. Two further tests cover extra key
// sequences of st and the fallback to an xterm's values for names without an entry. The results
// thus depend on the system's terminfo packages as well as on the code.
struct Described {
    const char* term;
    const char* entryFile; // where Debian keeps the compiled entry
    bool columnAddress;
    bool backColourErase;
    bool colours;
    bool cursorVisibility;
    bool cursorShapes;
    const char* cursorShapeReset;
    const char* keypadTransmit;
    const char* insertKey; // the sequence of Insert, "" where the entry has none
};

// The entries of the terminals the program is tried in.
const Described described[] = {
    {"xterm-256color", "/usr/share/terminfo/x/xterm-256color", true, true, true, true, true,
     "\x1b[2 q", "\x1b[?1h\x1b=", "\x1b[2~"},
    {"st-256color", "/usr/share/terminfo/s/st-256color", true, true, true, true, true, "\x1b[2 q",
     "\x1b[?1h\x1b=", "\x1b[2~"},
    {"xterm-kitty", "/usr/share/terminfo/x/xterm-kitty", true, false, true, true, false, "",
     "\x1b[?1h", "\x1b[2~"},
    {"vt100", "/usr/share/terminfo/v/vt100", false, false, false, false, false, "",
     "\x1b[?1h\x1b=", ""},
    {"linux", "/usr/share/terminfo/l/linux", true, true, true, true, false, "", "", "\x1b[2~"},
    {"tmux-256color", "/usr/share/terminfo/t/tmux-256color", true, false, true, true, true,
     "\x1b[2 q", "\x1b[?1h\x1b=", "\x1b[2~"},
    {"dumb", "/usr/share/terminfo/d/dumb", false, false, false, false, false, "", "", ""},
};

// The entry may lie in either of two directories, and one readable copy is enough.
bool entryInstalled(const Described& d) {
    // Skips the common prefix to leave the part below it, such as "x/xterm-256color", which gives
    // "/lib/terminfo/x/xterm-256color". The 1 is taken off because sizeof counts the closing zero.
    std::string lib =
        std::string("/lib/terminfo/") + (d.entryFile + sizeof "/usr/share/terminfo/" - 1);
    return access(d.entryFile, R_OK) == 0 || access(lib.c_str(), R_OK) == 0;
}

// Gives the first sequence listed for the key, or an empty string when there is none, which
// matches the "" in the table.
std::string keySequence(const TerminalCapabilities& c, SpecialKey key) {
    auto found = std::find_if(c.keys.begin(), c.keys.end(),
                              [key](const KeySequence& k) { return k.key.special == key; });
    return found == c.keys.end() ? "" : found->bytes;
}

TEST(TerminalDescription, TellsWhatEachTerminalHas) {
    for (const Described& d : described) {
        SCOPED_TRACE(d.term);
        // A missing entry fails the test by name. Comparing on would only mislead, since
        // readCapabilities then answers with an xterm's values. The other terminals are still
        // checked.
        if (!entryInstalled(d)) {
            ADD_FAILURE() << "no terminfo entry for " << d.term
                          << " (packages ncurses-base, ncurses-term, kitty-terminfo)";
            continue;
        }
        const TerminalCapabilities c = readCapabilities(d.term);
        EXPECT_EQ(c.columnAddress, d.columnAddress);
        EXPECT_EQ(c.backColourErase, d.backColourErase);
        EXPECT_EQ(c.colours, d.colours);
        EXPECT_EQ(c.cursorVisibility, d.cursorVisibility);
        EXPECT_EQ(c.cursorShapes, d.cursorShapes);
        EXPECT_EQ(c.cursorShapeReset, d.cursorShapeReset);
        EXPECT_EQ(c.keypadTransmit, d.keypadTransmit);
        // The two keypad strings come as a pair: a terminal that is switched into the mode must
        // also have the way out of it, and "linux" and "dumb" have neither.
        EXPECT_EQ(c.keypadLocal.empty(), c.keypadTransmit.empty());
        EXPECT_EQ(keySequence(c, SpecialKey::insert), d.insertKey);
    }
}

// What moves cells or erases them, as each entry lists it: insert and delete
// by count (ich, dch) or one at a time (ich1, dch1), erase the rest of the
// row (el), erase cells (ech), scroll up by count (indn).
struct CellMoves {
    const char* term;
    bool insertCharacters, insertCharacter, deleteCharacters, deleteCharacter;
    bool eraseLine, eraseCharacters, scrollUp;
};

// The values are matched to the members by position, so their order must follow the struct. The
// vt102 row shows why counted and single forms are kept apart: it can delete one character, but
// has no counted delete and no insert at all.
const CellMoves cellMoves[] = {
    {"xterm-256color", true, true, true, true, true, true, true},
    {"st-256color", true, true, true, true, true, true, true},
    {"xterm-kitty", true, true, true, true, true, true, true},
    {"vt100", false, false, false, false, true, false, false},
    {"vt102", false, false, false, true, true, false, false},
    {"linux", true, true, true, true, true, true, false},
    {"tmux-256color", true, true, true, true, true, false, true},
    {"dumb", false, false, false, false, false, false, false},
};

TEST(TerminalDescription, TellsWhatMovesAndErasesCells) {
    for (const CellMoves& m : cellMoves) {
        SCOPED_TRACE(m.term);
        const TerminalCapabilities c = readCapabilities(m.term);
        EXPECT_EQ(c.insertCharacters, m.insertCharacters);
        EXPECT_EQ(c.insertCharacter, m.insertCharacter);
        EXPECT_EQ(c.deleteCharacters, m.deleteCharacters);
        EXPECT_EQ(c.deleteCharacter, m.deleteCharacter);
        EXPECT_EQ(c.eraseLine, m.eraseLine);
        EXPECT_EQ(c.eraseCharacters, m.eraseCharacters);
        EXPECT_EQ(c.scrollUp, m.scrollUp);
    }
    // Without a description, an xterm's.
    const TerminalCapabilities none = readCapabilities(nullptr);
    EXPECT_TRUE(none.insertCharacters && none.deleteCharacters && none.eraseLine &&
                none.eraseCharacters && none.scrollUp);
}

TEST(TerminalDescription, ListsTheKeysThatStSendsOutsideKeypadMode) {
    const TerminalCapabilities c = readCapabilities("st-256color");
    // Both the bytes and the whole key must match in the same list element.
    auto listed = [&c](const char* bytes, SpecialKey key) {
        return std::any_of(c.keys.begin(), c.keys.end(), [&](const KeySequence& k) {
            return k.bytes == bytes && k.key == Key::named(key);
        });
    };
    // The first table expects ESC [2~ as the first sequence for st's Insert, so this one has to
    // come later in the list.
    EXPECT_TRUE(listed("\x1b[4h", SpecialKey::insert));
    EXPECT_TRUE(listed("\x1b[P", SpecialKey::del));
}

TEST(TerminalDescription, IsAnXtermsWithoutAnEntry) {
    // A name that is not in the database, an empty one and one that is a path all have to end in
    // the same fallback.
    for (const char* term : {"no-such-terminal-anywhere", "", "../../etc/passwd"}) {
        SCOPED_TRACE(term);
        const TerminalCapabilities c = readCapabilities(term);
        // A default-constructed value holds the xterm's capabilities, so the expected values are
        // not repeated here.
        const TerminalCapabilities xterm;
        EXPECT_EQ(c.columnAddress, xterm.columnAddress);
        EXPECT_EQ(c.backColourErase, xterm.backColourErase);
        EXPECT_EQ(c.cursorShapeReset, xterm.cursorShapeReset);
        EXPECT_EQ(c.keypadTransmit, xterm.keypadTransmit);
        // The key list is the exception to the fallback: without an entry it stays empty.
        EXPECT_TRUE(c.keys.empty());
    }
}

} // namespace
} // namespace veskaron
