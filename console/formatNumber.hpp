// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/reals.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace veskaron {

// The text of a real in a buffer of its own: at most 13 characters, with
// room after them for the blank that follows a printed number.
struct NumberText {
    std::array<char, 16> bytes;
    std::size_t length = 0;
    std::string_view text() const { return {bytes.data(), length}; }
};

// The text of a real: a sign character (a blank when not negative) and at most
// seven significant digits, in the plain or the exponent form.
NumberText numberText(Real x);

inline std::string formatNumber(Real x) {
    return std::string(numberText(x).text());
}

} // namespace veskaron
