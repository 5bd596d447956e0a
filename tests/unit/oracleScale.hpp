// SPDX-License-Identifier: GPL-3.0-or-later
// How many cases the tests against MPFR run: their own count times
// VESKARON_ORACLE_SCALE (1 when unset or not a positive number), at least
// one. A slow host, e.g. under an emulator, runs a fraction of them.

#pragma once

#include <algorithm>
#include <cstdlib>

namespace veskaron::oracleScale {

inline double factor() {
    const char* text = std::getenv("VESKARON_ORACLE_SCALE");
    if (text == nullptr) return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text && value > 0 ? value : 1.0;
}

inline int scaledCount(int count) {
    return std::max(1, static_cast<int>(count * factor()));
}

} // namespace veskaron::oracleScale
