// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace veskaron {

// The control codes, as the keyboard gives them: Ctrl with a letter or a
// sign, and the keys that have a code of their own (Backspace, Tab, Enter,
// Esc). The line editor gives most of them a meaning of their own.
enum class ControlCode : std::uint8_t {
    ctrlAt = 0, // Ctrl+2
    ctrlA = 1,
    ctrlB = 2,
    ctrlC = 3, // the break key
    ctrlD = 4,
    ctrlE = 5,
    ctrlF = 6,
    ctrlG = 7,
    backspace = 8, // Ctrl+H
    tab = 9,       // Ctrl+I
    lineFeed = 10, // Ctrl+J
    ctrlK = 11,
    ctrlL = 12,
    enter = 13, // Ctrl+M
    ctrlN = 14,
    ctrlO = 15,
    ctrlP = 16,
    ctrlQ = 17,
    ctrlR = 18,
    ctrlS = 19,
    ctrlT = 20,
    ctrlU = 21,
    ctrlV = 22,
    ctrlW = 23,
    ctrlX = 24,
    ctrlY = 25,
    ctrlZ = 26,
    escape = 27, // Ctrl+[
    ctrlBackslash = 28,
    ctrlRightBracket = 29,
    ctrlCaret = 30,
    ctrlUnderscore = 31,
};

// The first code that is not a control code.
inline constexpr std::uint8_t firstPrintableCode = 32;

constexpr std::uint8_t codeOf(ControlCode code) {
    return static_cast<std::uint8_t>(code);
}

// The special keys of the keyboard; character keys carry their code instead.
enum class SpecialKey : std::uint8_t {
    up,
    down,
    left,
    right,
    home,
    end,
    insert,
    del,
    pageUp,
    pageDown,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    shiftTab,
    printScreen,
    ctrlBreak,
    altCharacter, // Alt with the character in `code`
    unmappable,   // a typed character that the character set cannot hold: refused with the bell
    unknown,      // a recognised sequence with no meaning here: swallowed whole
};

// One key press: a character with a code from 0 to 255, or a special key with
// its modifiers. Ctrl with a letter arrives as the control character itself.
struct Key {
    bool isSpecial = false;
    std::uint8_t code = 0;
    SpecialKey special = SpecialKey::unknown;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    static constexpr Key character(std::uint8_t c) { return Key{false, c}; }
    static constexpr Key character(ControlCode c) { return character(codeOf(c)); }
    static constexpr Key named(SpecialKey k, bool shift = false, bool ctrl = false,
                               bool alt = false) {
        return Key{true, 0, k, shift, ctrl, alt};
    }
    static constexpr Key altWith(std::uint8_t c) {
        return Key{true, c, SpecialKey::altCharacter, false, false, true};
    }
    friend constexpr bool operator==(const Key&, const Key&) = default;
};

// True for the keys that are characters of the line: the codes from 32 up,
// and the control codes that the line editor puts into the line as they are.
constexpr bool isLineCharacter(const Key& key) {
    if (key.isSpecial) return false;
    if (key.code >= firstPrintableCode) return true;
    using enum ControlCode;
    switch (static_cast<ControlCode>(key.code)) {
    case ctrlA:
    case ctrlD:
    case ctrlO:
    case ctrlP:
    case ctrlQ:
    case ctrlS:
    case ctrlV:
    case ctrlW:
    case ctrlX:
    case ctrlY:
    case ctrlZ: return true;
    default: return false;
    }
}

} // namespace veskaron
