// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace veskaron {

inline constexpr int expandedDigits = 16;

// A magnitude rounded to 16 significant digits: digits x 10^exponent, with
// 10^15 <= digits < 10^16.
struct SixteenDigits {
    std::uint64_t digits = 0;
    int exponent = 0;
    friend bool operator==(const SixteenDigits&, const SixteenDigits&) = default;
};

// |x| for a finite, non-zero x, rounded to 16 significant digits to nearest
// with ties to even, as a correctly rounded conversion does. Both ways give
// the same digits: the exact expansion holds every digit of the value; the
// short way works in 128-bit integers and covers the magnitudes whose
// expansion fits them (about 5E-07 and up), digits 0 for the others.
SixteenDigits exactSixteenDigits(float x);
SixteenDigits shortSixteenDigits(float x);

// The short way where it reaches, the exact expansion elsewhere.
inline SixteenDigits sixteenDigits(float x) {
    const SixteenDigits rounded = shortSixteenDigits(x);
    return rounded.digits != 0 ? rounded : exactSixteenDigits(x);
}

} // namespace veskaron
