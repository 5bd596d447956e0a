// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/formatNumber.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace veskaron {

namespace {

constexpr int expandedDigits = 16;
constexpr int shownDigits = 7;

// The rounded digits of a value: digits × 10^exponent, no trailing zero.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// Expands |x| to 16 significant digits, rounded to nearest, then rounds that
// text to 7 digits with a half rounding up, away from zero.
DecimalDigits roundedDigits(float x) {
    // d.ddddddddddddddde±xx: 16 significant digits, correctly rounded.
    char text[32] = {};
    const auto written = std::to_chars(text, text + sizeof text, std::abs(static_cast<double>(x)),
                                       std::chars_format::scientific, expandedDigits - 1);
    const char* mark = std::find(text, written.ptr, 'e');
    int leadExponent = 0;
    std::from_chars(mark + (mark[1] == '+' ? 2 : 1), written.ptr, leadExponent);

    std::string digits(1, text[0]);
    digits.append(text + 2, text + 1 + shownDigits);
    if (text[1 + shownDigits] >= '5') {
        std::size_t position = digits.size();
        while (position > 0 && digits[position - 1] == '9') digits[--position] = '0';
        if (position == 0) {
            digits.assign(1, '1');
            ++leadExponent;
        } else {
            ++digits[position - 1];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, leadExponent - static_cast<int>(digits.size()) + 1};
}

// The texts are built by appending: GCC 12 gives a false -Wrestrict warning
// on "." + std::string at high optimisation.
std::string plainForm(const DecimalDigits& d) {
    const int n = static_cast<int>(d.digits.size());
    const int k = n + d.exponent;
    std::string text;
    if (k <= 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-k), '0');
        text += d.digits;
    } else if (k < n) {
        const auto whole = static_cast<std::size_t>(k);
        text.assign(d.digits, 0, whole);
        text += '.';
        text.append(d.digits, whole);
    } else {
        text = d.digits;
        text.append(static_cast<std::size_t>(k - n), '0');
    }
    return text;
}

std::string exponentForm(const DecimalDigits& d) {
    std::string text(1, d.digits[0]);
    if (d.digits.size() > 1) {
        text += '.';
        text.append(d.digits, 1);
    }
    const int power = static_cast<int>(d.digits.size()) + d.exponent - 1;
    const int magnitude = power < 0 ? -power : power;
    text += power < 0 ? "E-" : "E+";
    text += static_cast<char>('0' + magnitude / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

} // namespace

std::string formatNumber(Real x) {
    std::string text(1, x.value < 0 ? '-' : ' ');
    if (x.value == 0) {
        text += '0';
        return text;
    }
    const DecimalDigits d = roundedDigits(x.value);
    const int n = static_cast<int>(d.digits.size());
    const bool plain = n + d.exponent <= shownDigits && d.exponent >= -shownDigits;
    text += plain ? plainForm(d) : exponentForm(d);
    return text;
}

} // namespace veskaron
