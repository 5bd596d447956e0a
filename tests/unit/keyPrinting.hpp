// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readable keys in GoogleTest's failure messages.

#include "console/key.hpp"

#include <ostream>

namespace veskaron {

inline void PrintTo(const Key& key, std::ostream* os) {
    if (!key.isSpecial) {
        *os << "char " << int{key.code};
        return;
    }
    *os << "special " << static_cast<int>(key.special) << " code " << int{key.code}
        << (key.shift ? " shift" : "") << (key.ctrl ? " ctrl" : "") << (key.alt ? " alt" : "");
}

} // namespace veskaron
