// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/device.hpp"

#include <windows.h>

#include <cstdlib>

namespace veskaron {

std::uintptr_t programLoadAddress() {
    // The module handle of the program is the address it was loaded at.
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

const char* environmentEntry(const char* name) {
    // Windows finds the entry whatever the case of its name.
    return std::getenv(name);
}

} // namespace veskaron
