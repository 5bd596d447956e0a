// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace veskaron {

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
    static constexpr Key named(SpecialKey k, bool shift = false, bool ctrl = false,
                               bool alt = false) {
        return Key{true, 0, k, shift, ctrl, alt};
    }
    static constexpr Key altWith(std::uint8_t c) {
        return Key{true, c, SpecialKey::altCharacter, false, false, true};
    }
    friend constexpr bool operator==(const Key&, const Key&) = default;
};

} // namespace veskaron
