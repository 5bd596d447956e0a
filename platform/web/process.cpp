// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/device.hpp"

#include "platform/web/pageTerminal.hpp"

namespace veskaron {

// Code addresses on the page are offsets in the WebAssembly module.
std::uintptr_t programLoadAddress() {
    static const std::uintptr_t address = pageCodeStart();
    return address;
}

// The page has no environment.
const char* environmentEntry(const char*) {
    return nullptr;
}

} // namespace veskaron
