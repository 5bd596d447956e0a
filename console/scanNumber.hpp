// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/reals.hpp"

#include <string_view>

namespace veskaron {

// The outcome of reading a typed line as one number.
struct NumberScan {
    enum class Status { accepted, refused, error };
    Status status = Status::refused;
    unsigned error = 0; // with Status::error: run-time error 6 or 13
    Real value;         // with Status::accepted
};

// Reads the whole line as one numeric item: leading blanks, the decimal or
// &H / &O number with its type character, trailing blanks, nothing else.
NumberScan scanNumber(std::string_view line);

} // namespace veskaron
