// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace veskaron {

// Message numbers of the console texts.
inline constexpr unsigned redoFromStartMessage = 0x8000;
inline constexpr unsigned hitAnyKeyMessage = 0x8007;
inline constexpr unsigned inMessage = 0x8008;
inline constexpr unsigned moduleMessage = 0x800B;
inline constexpr unsigned atAddressMessage = 0x800C;
inline constexpr unsigned breakMessage = 0x800D;

// Run-time error numbers that the program raises.
inline constexpr unsigned illegalFunctionCall = 5;
inline constexpr unsigned overflowError = 6;
inline constexpr unsigned outOfMemory = 7;
inline constexpr unsigned divisionByZero = 11;
inline constexpr unsigned typeMismatch = 13;
inline constexpr unsigned inputPastEndOfFile = 62;

// The text of a message number; a number below 0x100 is run-time error n and
// is looked up as 0x1000 + n. Unknown numbers give "Unprintable error".
std::string_view messageText(unsigned number);

} // namespace veskaron
