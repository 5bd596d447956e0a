// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/terminfo.hpp"

#include <cstring>
#include <string_view>

// The terminfo library's header defines many short names as macros: it comes
// last, and only this file includes it.
#include <curses.h>
#include <term.h>

namespace veskaron {
namespace {

// A capability's text; empty when the description lacks it.
std::string stringCapability(const char* name) {
    // tigetstr gives null for a capability the entry lacks and the pointer value -1 for a name
    // that is no string capability; both become empty. The text is copied into the result, so it
    // outlives the entry that readCapabilities deletes.
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

bool flagCapability(const char* name) {
    // A name that is no flag gives -1, which a plain truth test would take as set.
    return tigetflag(name) > 0;
}

bool hasString(const char* name) {
    return !stringCapability(name).empty();
}

struct ListedKey {
    const char* name;
    Key key;
};

// A name the entry lacks, or one misspelt here, gives an empty text and is skipped without a
// report.
constexpr ListedKey listedKeys[] = {
    {"kich1", Key::named(SpecialKey::insert)},  {"kdch1", Key::named(SpecialKey::del)},
    {"khome", Key::named(SpecialKey::home)},    {"kend", Key::named(SpecialKey::end)},
    {"kpp", Key::named(SpecialKey::pageUp)},    {"knp", Key::named(SpecialKey::pageDown)},
    {"kcuu1", Key::named(SpecialKey::up)},      {"kcud1", Key::named(SpecialKey::down)},
    {"kcub1", Key::named(SpecialKey::left)},    {"kcuf1", Key::named(SpecialKey::right)},
    {"kcbt", Key::named(SpecialKey::shiftTab)}, {"kf1", Key::named(SpecialKey::f1)},
    {"kf2", Key::named(SpecialKey::f2)},        {"kf3", Key::named(SpecialKey::f3)},
    {"kf4", Key::named(SpecialKey::f4)},        {"kf5", Key::named(SpecialKey::f5)},
    {"kf6", Key::named(SpecialKey::f6)},        {"kf7", Key::named(SpecialKey::f7)},
    {"kf8", Key::named(SpecialKey::f8)},        {"kf9", Key::named(SpecialKey::f9)},
    {"kf10", Key::named(SpecialKey::f10)},      {"kf11", Key::named(SpecialKey::f11)},
    {"kf12", Key::named(SpecialKey::f12)},
};

// st sends these for Insert and Delete outside keypad-transmit mode, as its
// own description lists them.
bool isSt(std::string_view term) {
    // The dash keeps longer names out: "st-256color" matches, "stterm" does not.
    return term == "st" || term.starts_with("st-");
}

// Reads the library's current entry, so setupterm must have succeeded first; `term` itself serves
// only the check for st.
TerminalCapabilities described(const char* term) {
    TerminalCapabilities c;
    c.columnAddress = hasString("hpa");
    c.scrollRegion = hasString("csr");
    c.backColourErase = flagCapability("bce");
    // A missing count comes back negative and so fails the comparison too.
    c.colours = tigetnum("colors") >= 8 && hasString("setaf") && hasString("setab");
    c.cursorVisibility = hasString("civis") && hasString("cnorm");
    c.cursorShapes = hasString("Ss");
    c.insertCharacters = hasString("ich");
    // The counted form covers the single one: with only "ich" both fields are true, with only
    // "ich1" just this one.
    c.insertCharacter = c.insertCharacters || hasString("ich1");
    c.deleteCharacters = hasString("dch");
    c.deleteCharacter = c.deleteCharacters || hasString("dch1");
    c.eraseLine = hasString("el");
    c.eraseCharacters = hasString("ech");
    c.scrollUp = hasString("indn");
    c.cursorShapeReset = c.cursorShapes ? stringCapability("Se") : std::string();
    // A shape that can be set must also be undone, so a description with "Ss" but no "Se" gets
    // this sequence.
    if (c.cursorShapes && c.cursorShapeReset.empty()) c.cursorShapeReset = "\x1b[0 q";
    c.keypadTransmit = stringCapability("smkx");
    c.keypadLocal = c.keypadTransmit.empty() ? std::string() : stringCapability("rmkx");
    for (const ListedKey& listed : listedKeys) {
        std::string bytes = stringCapability(listed.name);
        // Only the sequences: a single control code is the key of that code.
        if (bytes.size() >= 2 && bytes[0] == '\x1b') c.keys.push_back({bytes, listed.key});
    }
    // Added to the listed sequences, not in place of them, so both forms of a key are recognised.
    if (isSt(term)) {
        c.keys.push_back({"\x1b[4h", Key::named(SpecialKey::insert)});
        c.keys.push_back({"\x1b[P", Key::named(SpecialKey::del)});
    }
    return c;
}

} // namespace

TerminalCapabilities readCapabilities(const char* term) {
    // Given null, setupterm would look up TERM by itself.
    if (term == nullptr || term[0] == '\0') return {};
    int status = 0;
    // With a status pointer setupterm returns an error; without one it would print a message and
    // exit the program.
    if (setupterm(term, -1, &status) != OK) return {};
    TERMINAL* entry = cur_term;
    TerminalCapabilities capabilities = described(term);
    // Detached before it is freed, so the library keeps no current entry that is gone.
    set_curterm(nullptr);
    del_curterm(entry);
    return capabilities;
}

} // namespace veskaron
