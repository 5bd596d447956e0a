// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/codepage.hpp"

#include <gtest/gtest.h>

#include <string>

namespace veskaron {
namespace {

// Decodes one UTF-8 character that must fill the whole text; nothing if not.
std::optional<char32_t> singleCodePoint(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte alone fixes the length: 0xE2 is at least 0xE0 but below 0xF0, so three bytes
    // are expected.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (text.size() != length) return std::nullopt;
    // The shift leaves just the payload bits of the lead: masks 0x1F, 0x0F and 0x07 for two, three
    // and four bytes. E2 98 BA starts with 2, becomes 0x98 after the second byte and 0x263A after
    // the third.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

TEST(CodepageTest, DrawsTheClassicGlyphs) {
    const std::pair<std::uint8_t, std::string_view> glyphs[] = {
        {0x00, " "},
        {0x01, "\xe2\x98\xba"}, // ☺
        {0x07, "\xe2\x80\xa2"}, // •
        {0x0D, "\xe2\x99\xaa"}, // ♪
        {0x1B, "\xe2\x86\x90"}, // ←
        {0x20, " "},
        {0x41, "A"},
        {0x7E, "~"},
        {0x7F, "\xe2\x8c\x82"}, // ⌂
        {0x80, "\xc3\x87"},     // Ç
        {0x82, "\xc3\xa9"},     // é
        {0x9E, "\xe2\x82\xa7"}, // ₧
        {0xB3, "\xe2\x94\x82"}, // │
        {0xDB, "\xe2\x96\x88"}, // █
        {0xE1, "\xc3\x9f"},     // ß
        {0xE6, "\xc2\xb5"},     // µ
        {0xEA, "\xce\xa9"},     // Ω
        {0xF8, "\xc2\xb0"},     // °
        {0xFF, "\xc2\xa0"},     // no-break space
    };
    // The int makes a failure print the byte's number; a uint8_t would be streamed as a raw
    // character.
    for (const auto& [code, utf8] : glyphs) EXPECT_EQ(cp437Utf8(code), utf8) << int{code};
}

// The loop starts at 1 because bytes 0 and 0x20 share the blank, so byte 0 cannot come back as
// itself. Byte 0xFF can, since it draws U+00A0 and not U+0020.
TEST(CodepageTest, EveryByteComesBackFromItsGlyph) {
    for (int code = 1; code < 256; ++code) {
        const auto cp = singleCodePoint(cp437Utf8(static_cast<std::uint8_t>(code)));
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(cp.has_value()) << code;
        EXPECT_EQ(cp437FromCodePoint(*cp), code) << code;
    }
    // Byte 0 is drawn as a blank, which is typed as a blank.
    EXPECT_EQ(cp437FromCodePoint(*singleCodePoint(cp437Utf8(0))), 0x20);
}

// Typed characters may differ from the glyph their byte draws: U+03BC gives 0xE6, drawn as U+00B5,
// and U+2126 gives 0xEA, drawn as U+03A9. U+0080 gives nothing, so a code point above ASCII is not
// simply taken as a byte number.
TEST(CodepageTest, MapsTypedCharacters) {
    const std::pair<char32_t, std::optional<std::uint8_t>> cases[] = {
        {U'\0', 0x00},
        {U'\x1b', 0x1B},
        {U'a', 'a'},
        {U'\x7f', 0x7F},
        {U'\u263A', 1},
        {U'\u2302', 0x7F},
        {U'\u03BC', 0xE6},
        {U'\u2126', 0xEA},
        {U'\u03B2', 0xE1},
        {U'\u20AC', std::nullopt},
        {U'\u0080', std::nullopt},
        {U'\U0001F600', std::nullopt},
    };
    for (const auto& [cp, code] : cases) {
        EXPECT_EQ(cp437FromCodePoint(cp), code) << static_cast<std::uint32_t>(cp);
    }
}

} // namespace
} // namespace veskaron
