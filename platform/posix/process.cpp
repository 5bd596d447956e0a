// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/device.hpp"

#include <cstdlib>
#include <link.h>

namespace veskaron {

// Asks the dynamic linker once for the program's load address and keeps it; environment lookups go
// to getenv, which gives null when unset.
std::uintptr_t programLoadAddress() {
    static std::uintptr_t address = [] {
        std::uintptr_t first = 0;
        // The first object listed is the program itself.
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) {
                *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
                // Nonzero ends the walk before a library's address overwrites the program's.
                return 1;
            },
            &first);
        return first;
    }();
    return address;
}

const char* environmentEntry(const char* name) {
    return std::getenv(name);
}

} // namespace veskaron
