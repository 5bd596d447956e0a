// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/key.hpp"

#include <windows.h>

#include <optional>

namespace veskaron {

// The key that one key event of the console gives, the same as the
// terminal's decoder gives for that key: by virtual key code and control
// state for the special keys, by the character for the rest, mapped to code
// page 437. Nothing for releases (but the Alt key's, which brings an
// Alt+numpad character), for the modifiers alone and for keys with no
// meaning here. The event's repeat count is the caller's.
std::optional<Key> keyFromEvent(const KEY_EVENT_RECORD& event);

} // namespace veskaron
