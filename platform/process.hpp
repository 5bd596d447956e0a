// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace veskaron {

// Where the program's code was loaded in this run.
std::uintptr_t programLoadAddress();

// The value of an environment entry, or nothing.
const char* environmentEntry(const char* name);

} // namespace veskaron
