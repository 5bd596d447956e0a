// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veskaron::bench {

// The answers of a redirected session, a line each: every option many
// times, with wrong menu choices, refused lines and repeats, and at the end
// the two closing questions answered n and n.
struct SessionScript {
    std::string text;
    std::size_t answers = 0;
};

SessionScript answerScript(std::size_t answers);

// The number of answers whose script takes about `bytes` bytes.
std::size_t answersInBytes(std::size_t bytes);

// How the dialogue of a session that ended properly ends.
inline constexpr std::string_view properEnding = "Return to options menu? (Y or N) n\r\n";

} // namespace veskaron::bench
