// SPDX-License-Identifier: GPL-3.0-or-later
// The console's key events mapped to the keys that the terminal's decoder
// gives for the same keys.
#include "platform/windows/keyEvents.hpp"
#include "tests/unit/keyPrinting.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veskaron {
namespace {

using enum SpecialKey;

// Hand-builds console key records and compares what keyFromEvent makes of each with the key
// expected, so no key has to be pressed. Each test passes a table of named cases to check, where
// event() fills the record and ch() or key() the expected side. Rows that share a virtual key or a
// character but differ in one other field show which field has to decide.
constexpr DWORD shiftState = SHIFT_PRESSED;
constexpr DWORD ctrlState = LEFT_CTRL_PRESSED;
constexpr DWORD altState = LEFT_ALT_PRESSED;
// Windows reports AltGr as the right Alt with a left Ctrl. Only the right Alt bit tells it from
// altState | ctrlState, and the results differ: '@' as plain text here, altUnknown for Ctrl+Alt+A.
constexpr DWORD altGrState = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
// Set for the separate cursor block and the keypad's Enter, clear for the keypad keys that share
// their virtual key codes.
constexpr DWORD enhanced = ENHANCED_KEY;

// The defaults make a plain press without modifiers. The record starts zeroed and the scan code is
// left at 0, so no expectation may depend on it.
KEY_EVENT_RECORD event(WORD virtualKey, WCHAR character, DWORD state = 0, bool down = true) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = down ? TRUE : FALSE;
    record.wRepeatCount = 1;
    record.wVirtualKeyCode = virtualKey;
    // One UTF-16 unit, so a character beyond the BMP takes two events, such as 0xD83D and then
    // 0xDE00.
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = state;
    return record;
}

// Takes a code page 437 byte, not a Unicode value: the event carries 0x00E9 for e acute, the
// expected key is ch(0x82).
constexpr Key ch(std::uint8_t c) {
    return Key::character(c);
}
// The flags stand in the order shift, ctrl, alt, so key(left, false, true) is Ctrl+Left.
constexpr Key key(SpecialKey k, bool shift = false, bool ctrl = false, bool alt = false) {
    return Key::named(k, shift, ctrl, alt);
}
// Expected for Alt with a control character. Alt+Enter, Alt+Tab and Alt+Esc all share this value,
// so which of them was pressed is not kept.
constexpr Key altUnknown = key(unknown, false, false, true);
// Stands for a character that was typed but has no usable byte. That is still a key, unlike
// std::nullopt.
constexpr Key unmappableKey = key(unmappable);

struct Case {
    std::string name;
    KEY_EVENT_RECORD event;
    // Empty when the event must give no key at all. ch(0) is a key: Ctrl+2 expects it and Ctrl+1
    // expects nothing, though both events carry character 0.
    std::optional<Key> expected;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Names the failing row, since the expectation below is the same line for every case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyFromEvent(c.event), c.expected);
    }
}

// These events carry character 0, so the key must come from the virtual key code, and either Ctrl
// bit counts as Ctrl. Home is expected with and without the enhanced bit; the bit matters only
// while Alt is held, as the Alt+numpad test shows.
TEST(KeyEvents, CursorAndEditingKeysWithTheirModifiers) {
    check({
        {"left", event(VK_LEFT, 0, enhanced), key(left)},
        {"right", event(VK_RIGHT, 0, enhanced), key(right)},
        {"up", event(VK_UP, 0, enhanced), key(up)},
        {"down", event(VK_DOWN, 0, enhanced), key(down)},
        {"home", event(VK_HOME, 0, enhanced), key(home)},
        {"end", event(VK_END, 0, enhanced), key(end)},
        {"insert", event(VK_INSERT, 0, enhanced), key(insert)},
        {"delete", event(VK_DELETE, 0, enhanced), key(del)},
        {"page up", event(VK_PRIOR, 0, enhanced), key(pageUp)},
        {"page down", event(VK_NEXT, 0, enhanced), key(pageDown)},
        {"ctrl+left", event(VK_LEFT, 0, enhanced | ctrlState), key(left, false, true)},
        {"ctrl+right", event(VK_RIGHT, 0, enhanced | RIGHT_CTRL_PRESSED), key(right, false, true)},
        {"ctrl+end", event(VK_END, 0, enhanced | ctrlState), key(end, false, true)},
        {"ctrl+home", event(VK_HOME, 0, enhanced | ctrlState), key(home, false, true)},
        {"shift+left", event(VK_LEFT, 0, enhanced | shiftState), key(left, true)},
        {"alt+up", event(VK_UP, 0, enhanced | altState), key(up, false, false, true)},
        // The keypad's cursor keys without Num Lock, and wine's, which tell
        // no enhanced key.
        {"keypad home", event(VK_HOME, 0), key(home)},
        {"keypad ctrl+left", event(VK_LEFT, 0, ctrlState), key(left, false, true)},
    });
}

TEST(KeyEvents, FunctionKeys) {
    check({
        {"F1", event(VK_F1, 0), key(f1)},
        {"F10", event(VK_F10, 0), key(f10)},
        {"F12", event(VK_F12, 0), key(f12)},
        {"shift+F1", event(VK_F1, 0, shiftState), key(f1, true)},
        {"ctrl+F5", event(VK_F5, 0, ctrlState), key(f5, false, true)},
        {"alt+F12", event(VK_F12, 0, altState), key(f12, false, false, true)},
        {"print screen", event(VK_SNAPSHOT, 0, ctrlState), key(printScreen, false, true)},
    });
}

// Neither the character nor the virtual key suffices alone. Enter follows its character, '\r' or
// with Ctrl '\n', while Backspace gives '\b' even when the event says 0x7F, and Esc gives 0x1B
// even when it says 0.
TEST(KeyEvents, ControlKeysAndTheirCharacters) {
    check({
        {"enter", event(VK_RETURN, '\r'), ch('\r')},
        {"keypad enter", event(VK_RETURN, '\r', enhanced), ch('\r')},
        {"ctrl+enter is the line feed", event(VK_RETURN, '\n', ctrlState), ch('\n')},
        {"backspace", event(VK_BACK, '\b'), ch('\b')},
        {"ctrl+backspace", event(VK_BACK, 0x7F, ctrlState), ch('\b')},
        {"tab", event(VK_TAB, '\t'), ch('\t')},
        {"shift+tab", event(VK_TAB, '\t', shiftState), key(shiftTab)},
        {"esc", event(VK_ESCAPE, 0x1B), ch(0x1B)},
        {"esc without its character (wine)", event(VK_ESCAPE, 0), ch(0x1B)},
        {"ctrl+a", event('A', 1, ctrlState), ch(1)},
        {"ctrl+c", event('C', 3, ctrlState), ch(3)},
        {"ctrl+t", event('T', 20, RIGHT_CTRL_PRESSED), ch(20)},
        {"ctrl+z", event('Z', 26, ctrlState), ch(26)},
        {"ctrl+[", event(VK_OEM_4, 0x1B, ctrlState), ch(0x1B)},
        {"ctrl+\\", event(VK_OEM_5, 0x1C, ctrlState), ch(0x1C)},
        {"ctrl+]", event(VK_OEM_6, 0x1D, ctrlState), ch(0x1D)},
        {"ctrl+^", event('6', 0x1E, ctrlState | shiftState), ch(0x1E)},
        {"ctrl+_", event(VK_OEM_MINUS, 0x1F, ctrlState | shiftState), ch(0x1F)},
        {"ctrl+2 is NUL", event('2', 0, ctrlState), ch(0)},
        {"ctrl+@ is NUL", event('2', 0, ctrlState | shiftState), ch(0)},
        {"ctrl+1: no character", event('1', 0, ctrlState), std::nullopt},
        // The break key reaches the control handler, which makes the key.
        {"ctrl+break", event(VK_CANCEL, 0, ctrlState), std::nullopt},
    });
}

// Alt with a printable character keeps that character, its case included, while a control
// character turns into altUnknown. Ctrl+Alt+A therefore depends on the character delivered: 1
// gives altUnknown, 0 gives nothing.
TEST(KeyEvents, AltWithCharactersAndWithControlKeys) {
    check({
        {"alt+a", event('A', 'a', altState), Key::altWith('a')},
        {"alt+shift+a", event('A', 'A', altState | shiftState), Key::altWith('A')},
        {"alt+1", event('1', '1', altState), Key::altWith('1')},
        {"alt+-", event(VK_OEM_MINUS, '-', altState), Key::altWith('-')},
        {"alt+enter", event(VK_RETURN, '\r', altState), altUnknown},
        {"alt+backspace", event(VK_BACK, 0x7F, altState | ctrlState), altUnknown},
        {"alt+esc", event(VK_ESCAPE, 0x1B, altState), altUnknown},
        {"alt+tab", event(VK_TAB, '\t', altState), altUnknown},
        {"ctrl+alt+a", event('A', 1, altState | ctrlState), altUnknown},
        {"ctrl+alt+a without a character", event('A', 0, altState | ctrlState), std::nullopt},
        // AltGr is Ctrl and the right Alt: the layout's own characters.
        {"altgr+q is @", event('Q', '@', altGrState), ch('@')},
        {"altgr+e is the euro, not in the character set", event('E', 0x20AC, altGrState),
         unmappableKey},
    });
}

// The digits typed under Alt must give nothing, or 1 without Num Lock would also arrive as
// Alt+End; the enhanced bit alone separates the two. The release of Alt then brings the composed
// character: 130 is 0x82, which arrives as 0x00E9 and is mapped back to 0x82. It is the one
// release in these tables that gives a key.
TEST(KeyEvents, AltNumpadCharacterComesWithAltsRelease) {
    // Alt held, 1 3 0 on the keypad (with and without Num Lock), Alt let go.
    check({
        {"alt down", event(VK_MENU, 0, altState), std::nullopt},
        {"numpad 1", event(VK_NUMPAD1, 0, altState | NUMLOCK_ON), std::nullopt},
        {"numpad 3 released", event(VK_NUMPAD3, 0, altState | NUMLOCK_ON, false), std::nullopt},
        {"keypad end (1 without Num Lock)", event(VK_END, 0, altState), std::nullopt},
        {"keypad page down (3)", event(VK_NEXT, 0, altState), std::nullopt},
        {"keypad insert (0)", event(VK_INSERT, 0, altState), std::nullopt},
        {"keypad 5 without Num Lock", event(VK_CLEAR, 0, altState), std::nullopt},
        {"alt released with the character", event(VK_MENU, 0x00E9, 0, false), ch(0x82)},
        {"alt released without a character", event(VK_MENU, 0, 0, false), std::nullopt},
        // Alt with the cursor keys of their own is no Alt+numpad character.
        {"alt+end", event(VK_END, 0, altState | enhanced), key(end, false, false, true)},
    });
}

// Where the virtual key is 0, the character alone must decide. Two characters may share a byte, as
// the micro sign and mu do with 0xE6. The heart may not become 3, because ch(3) is what Ctrl+C
// gives. Of a surrogate pair the first half gives the key and the second none, so that one typed
// character does not count twice.
TEST(KeyEvents, CharactersOfCodePage437) {
    check({
        {"a", event('A', 'a'), ch('a')},
        {"shift+a", event('A', 'A', shiftState), ch('A')},
        {"blank", event(VK_SPACE, ' '), ch(' ')},
        {"numpad 7 with Num Lock", event(VK_NUMPAD7, '7', NUMLOCK_ON), ch('7')},
        {"numpad point", event(VK_DECIMAL, '.', NUMLOCK_ON), ch('.')},
        {"e acute", event(0, 0x00E9), ch(0x82)},
        {"u umlaut", event(0, 0x00FC), ch(0x81)},
        {"micro sign", event(0, 0x00B5), ch(0xE6)},
        {"greek mu, its look-alike", event(0, 0x03BC), ch(0xE6)},
        {"house, the glyph of 127", event(0, 0x2302), ch(0x7F)},
        {"smiley, the glyph of 1: a line character", event(0, 0x263A), ch(1)},
        {"heart, the glyph of 3: never the break", event(0, 0x2665), unmappableKey},
        {"euro sign", event(0, 0x20AC), unmappableKey},
        {"a character beyond the BMP gives one key", event(0, 0xD83D), unmappableKey},
        {"its second half gives none", event(0, 0xDE00), std::nullopt},
        // Wine gives keys it cannot name (tmux's Home and End) as key 0.
        {"key 0 without a character", event(0, 0), std::nullopt},
    });
}

// A release still carries its character, 'a' or '\r' here, so bKeyDown has to be looked at before
// the character, or each stroke would count twice.
TEST(KeyEvents, ReleasesAndModifiersAloneGiveNothing) {
    check({
        {"a released", event('A', 'a', 0, false), std::nullopt},
        {"enter released", event(VK_RETURN, '\r', 0, false), std::nullopt},
        {"shift", event(VK_SHIFT, 0, shiftState), std::nullopt},
        {"ctrl", event(VK_CONTROL, 0, ctrlState), std::nullopt},
        {"alt", event(VK_MENU, 0, altState), std::nullopt},
        {"caps lock", event(VK_CAPITAL, 0), std::nullopt},
        {"num lock", event(VK_NUMLOCK, 0), std::nullopt},
        {"windows key", event(VK_LWIN, 0), std::nullopt},
    });
}

} // namespace
} // namespace veskaron
