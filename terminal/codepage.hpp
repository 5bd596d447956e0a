// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veskaron {

// The UTF-8 bytes of the glyph that code page 437 shows for a byte, control
// codes included (1 is U+263A). Byte 0 is drawn as a blank.
std::string_view cp437Utf8(std::uint8_t code);

// The code page 437 byte for a typed character, if it has one. Code points
// below 0x80 are that byte; the glyphs of the control codes (U+263A and so on)
// and of 0x7F (U+2302) give those codes, since this is how a user types them.
// A few look-alikes are taken as well: U+03BC micro, U+2126 ohm, U+03B2 beta.
std::optional<std::uint8_t> cp437FromCodePoint(char32_t cp);

} // namespace veskaron
