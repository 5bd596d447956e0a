// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/keyEvents.hpp"

#include "terminal/codepage.hpp"

namespace veskaron {
namespace {

constexpr DWORD ctrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD altKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool enhanced = false; // a key of its own, not one of the numeric keypad
};

Modifiers modifiersOf(const KEY_EVENT_RECORD& event) {
    const DWORD state = event.dwControlKeyState;
    return {(state & SHIFT_PRESSED) != 0, (state & ctrlKeys) != 0, (state & altKeys) != 0,
            (state & ENHANCED_KEY) != 0};
}

std::optional<SpecialKey> cursorKey(WORD virtualKey) {
    switch (virtualKey) {
    case VK_UP: return SpecialKey::up;
    case VK_DOWN: return SpecialKey::down;
    case VK_LEFT: return SpecialKey::left;
    case VK_RIGHT: return SpecialKey::right;
    case VK_HOME: return SpecialKey::home;
    case VK_END: return SpecialKey::end;
    case VK_INSERT: return SpecialKey::insert;
    case VK_DELETE: return SpecialKey::del;
    case VK_PRIOR: return SpecialKey::pageUp;
    case VK_NEXT: return SpecialKey::pageDown;
    default: return std::nullopt;
    }
}

bool isModifierOrLock(WORD virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
    }
}

// A control key with Alt has no meaning, and must not act as the key alone.
Key altWithControlKey() {
    return Key::named(SpecialKey::unknown, false, false, true);
}

// A typed character: code page 437 for its Unicode value. A glyph of a
// control code is a character of the line, never a key that edits or stops.
Key characterKey(WCHAR character, const Modifiers& m) {
    constexpr Key unmappable = Key::named(SpecialKey::unmappable);
    if (character >= 0xD800 && character <= 0xDFFF) return unmappable; // beyond the BMP
    std::optional<std::uint8_t> code = cp437FromCodePoint(character);
    if (!code) return unmappable;
    if (character >= 0x80 && *code < 0x20 && !isLineCharacter(Key::character(*code)))
        return unmappable;
    if (m.alt && !m.ctrl) return *code >= 0x20 ? Key::altWith(*code) : altWithControlKey();
    // With Ctrl as well, Alt is AltGr, and the layout's characters are
    // characters; a control code is Ctrl+Alt with a letter.
    if (m.alt && *code < 0x20) return altWithControlKey();
    return Key::character(*code);
}

} // namespace

std::optional<Key> keyFromEvent(const KEY_EVENT_RECORD& event) {
    const WORD virtualKey = event.wVirtualKeyCode;
    const WCHAR character = event.uChar.UnicodeChar;
    const Modifiers m = modifiersOf(event);
    if (!event.bKeyDown) {
        // Alt+numpad: the character typed as its number comes with Alt's release.
        if (virtualKey == VK_MENU && character != 0) return characterKey(character, Modifiers{});
        return std::nullopt;
    }
    if (isModifierOrLock(virtualKey)) return std::nullopt;
    // The keys of the numeric keypad typed with Alt held make an Alt+numpad
    // character: as cursor keys without Num Lock, as digits with it.
    const bool altNumpad = m.alt && !m.ctrl && !m.enhanced;
    if (const auto key = cursorKey(virtualKey)) {
        if (altNumpad) return std::nullopt;
        return Key::named(*key, m.shift, m.ctrl, m.alt);
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12) {
        const auto f =
            static_cast<SpecialKey>(static_cast<int>(SpecialKey::f1) + virtualKey - VK_F1);
        return Key::named(f, m.shift, m.ctrl, m.alt);
    }
    switch (virtualKey) {
    case VK_CLEAR: return std::nullopt; // the keypad's 5 without Num Lock
    case VK_NUMPAD0:
    case VK_NUMPAD1:
    case VK_NUMPAD2:
    case VK_NUMPAD3:
    case VK_NUMPAD4:
    case VK_NUMPAD5:
    case VK_NUMPAD6:
    case VK_NUMPAD7:
    case VK_NUMPAD8:
    case VK_NUMPAD9:
        if (altNumpad) return std::nullopt;
        break;
    case VK_TAB:
        if (m.shift) return Key::named(SpecialKey::shiftTab, false, m.ctrl, m.alt);
        return m.alt ? altWithControlKey() : Key::character('\t');
    // Consoles differ in the character they give with these: some none.
    case VK_ESCAPE: return m.alt ? altWithControlKey() : Key::character(0x1B);
    case VK_BACK: return m.alt ? altWithControlKey() : Key::character('\b');
    case VK_RETURN:
        if (m.alt) return altWithControlKey();
        // Ctrl+Enter is the line feed, as on the PC's keyboard.
        return Key::character(character == '\n' ? '\n' : '\r');
    // The break key reaches the control handler, which makes it a key.
    case VK_CANCEL: return std::nullopt;
    case VK_SNAPSHOT: return Key::named(SpecialKey::printScreen, m.shift, m.ctrl, m.alt);
    default: break;
    }
    if (character == 0) {
        // Ctrl+2 and Ctrl+@ are NUL, as a terminal sends them.
        if (m.ctrl && !m.alt && virtualKey == '2') return Key::character(0);
        return std::nullopt;
    }
    // The second half of a character beyond the BMP: the first gave the key.
    if (character >= 0xDC00 && character <= 0xDFFF) return std::nullopt;
    return characterKey(character, m);
}

} // namespace veskaron
