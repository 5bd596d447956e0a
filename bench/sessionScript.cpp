// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/sessionScript.hpp"

#include <array>

namespace veskaron::bench {
namespace {

// One round from the choice prompt back to it. Refusals: "abc" and "1,000"
// (Redo from start), "1E39" (Overflow), "y,please" (a comma); wrong choices
// 5, 2.5 and the empty line; a pitch below 1.
constexpr std::array<std::string_view, 40> oneRound = {
    "5", "2.5", "",   "1",    "abc",      "12", "y",   "1,000", "40", "n",  "y",       //
    "2", "0.5", "1",  "1E39", "100",      "20", "y",   "2",     "50", "24", "no", "Y", //
    "3", "2",   "1",  "20",   "y,please", "y",  "1.5", "0.75",  "30", "n",  "y",       //
    "4", "50",  "25", "20",   "",         "y",
};

// A wrong choice, asked again: pads the script to the exact number of answers.
constexpr std::string_view padding = "7";

} // namespace

SessionScript answerScript(std::size_t answers) {
    SessionScript script;
    const std::size_t rounds = answers / oneRound.size();
    const std::size_t extra = answers % oneRound.size();
    for (std::size_t i = 0; i < extra; ++i) (script.text += padding) += '\n';
    for (std::size_t r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < oneRound.size(); ++i) {
            // The last oneRound answers both closing questions n: the end.
            bool last = r + 1 == rounds && i + 2 >= oneRound.size();
            (script.text += last ? "n" : oneRound[i]) += '\n';
        }
    }
    script.answers = rounds * oneRound.size() + extra;
    return script;
}

std::size_t answersInBytes(std::size_t bytes) {
    std::size_t roundBytes = 0;
    for (std::string_view answer : oneRound) roundBytes += answer.size() + 1;
    return bytes / roundBytes * oneRound.size();
}

} // namespace veskaron::bench
