// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/reals.hpp"

#include <string>

namespace veskaron {

// The text of a real: a sign character (a blank when not negative) and at most
// seven significant digits, in the plain or the exponent form.
std::string formatNumber(Real x);

} // namespace veskaron
