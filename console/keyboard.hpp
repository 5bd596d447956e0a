// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/key.hpp"

#include <optional>

namespace veskaron {

// True when a key can be had without waiting. A redirected standard input
// counts as always waiting until it ends.
bool keyWaiting();

// The next key; no value when the input has ended (end of a redirected
// standard input, or the console gone).
std::optional<Key> waitForKey();

// Throws away the keys typed ahead on the console; a redirected standard
// input keeps its bytes.
void discardTypeAhead();

// Waits for one key press on the console, not echoed; any key.
void waitForKeyPress();

} // namespace veskaron
