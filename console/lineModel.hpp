// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/key.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace veskaron {

inline constexpr std::size_t maximumLineLength = 255;
inline constexpr std::size_t typeAheadBatchLimit = 16;
inline constexpr std::size_t noChange = static_cast<std::size_t>(-1);

// The line editor's model, without screen or keyboard: the line being typed
// at a prompt and what each key does to it. editLine drives it.
struct LineModel {
    std::string line;
    std::size_t cursor = 0;
    bool insertMode = false;
    std::string typeAheadBatch;
};

enum class EditAction { none, enter, breakStop, switchFunctionKeyLine };

// What a step of editing did, for the screen update that follows it.
struct EditOutcome {
    EditAction action = EditAction::none;
    int bells = 0;
    std::size_t changedFrom = noChange; // first position whose character changed
    std::size_t oldLength = 0;          // the line's length before the step
};

// Empties the line for a new prompt.
void startLine(LineModel& model);

// Adds a character key to the batch, putting a full batch into the line first.
EditOutcome addToBatch(LineModel& model, std::uint8_t code);

// Puts the batch into the line at the cursor.
EditOutcome putBatch(LineModel& model);

// A key that is not a line character: puts the batch in, then acts.
EditOutcome applyKey(LineModel& model, const Key& key);

} // namespace veskaron
