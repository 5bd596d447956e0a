// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/key.hpp"
#include "terminal/capabilities.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace veskaron {

// The longest escape sequence or terminal report kept whole; a longer one is
// swallowed up to its final byte, or its terminator, without being stored.
inline constexpr std::size_t maximumSequenceLength = 64;

// How long a cut sequence waits for its rest before it counts as keys.
inline constexpr int sequenceTimeoutMilliseconds = 30;

// DEL, the byte that most terminals send for Backspace.
inline constexpr std::uint8_t deleteCharacter = 127;

struct KeyDecoderSettings {
    std::uint8_t eraseCharacter = deleteCharacter; // the terminal's erase character; 0: none
    bool utf8 = false;                             // bytes 0x80 and up are UTF-8
    std::vector<KeySequence> keys;                 // the terminal's own sequences, taken first
};

// Turns the bytes of a terminal into keys, whatever the reads cut them into.
struct KeyDecoder {
    KeyDecoderSettings settings;
    std::string pending;           // the start of a sequence or character still open
    std::deque<Key> keys;          // decoded keys, oldest first
    bool discarding = false;       // inside an overlong sequence, up to its final byte
    bool discardingString = false; // inside an overlong control string, up to BEL or ST
};

// Decodes the bytes that came in and appends the finished keys.
void decodeBytes(KeyDecoder& decoder, std::string_view bytes);

// True while bytes wait for more: a lone Esc, a cut sequence or report, a
// partial UTF-8 character.
bool hasPartialSequence(const KeyDecoder& decoder);

// No more bytes came in time: a lone Esc is the Esc key, Esc with "[", "O"
// or a string introducer alone is Alt with that character, a cut sequence or
// report is swallowed, a partial UTF-8 character is unmappable.
void decodeTimeout(KeyDecoder& decoder);

} // namespace veskaron
