// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/formatNumber.hpp"

#include "console/decimalExpansion.hpp"

#include <bit>
#include <cstdint>

namespace veskaron {
namespace {

constexpr int shownDigits = 7;
constexpr std::uint64_t roundingUnit = 1'000'000'000; // the 8th to 16th digits

// The shown digits of a value: digits x 10^exponent, no trailing zero but for
// a lone one. The seven digits are held in one word, the first in its lowest
// byte, those past `count` zeros.
struct ShownDigits {
    std::uint64_t digits = 0;
    int count = 0;
    int exponent = 0;
    char at(int i) const { return static_cast<char>(digits >> (8 * i)); }
};

// The eight decimal digits of n < 10^8, one a byte, the first in the lowest:
// the halves of four digits, their pairs and their digits split side by side
// in one word (x * 10486 >> 20 is x / 100 below 43,699, x * 103 >> 10 is
// x / 10 below 179, and no lane's product reaches the next).
std::uint64_t digitBytes(std::uint32_t n) {
    const std::uint64_t high = n / 10'000;
    std::uint64_t x = high | (std::uint64_t{n - static_cast<std::uint32_t>(high) * 10'000} << 32);
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000'007F'0000'007F;
    x = hundreds | ((x - hundreds * 100) << 16);
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000F'000F'000F'000F;
    return tens | ((x - tens * 10) << 8);
}

// Expands |x| to 16 significant digits, rounded to nearest, then rounds
// those to 7 with a half rounding up, away from zero.
ShownDigits shownDigitsOf(float x) {
    const SixteenDigits expanded = sixteenDigits(x);
    std::uint64_t seven = expanded.digits / roundingUnit;
    int leadExponent = expanded.exponent + expandedDigits - 1;
    if (expanded.digits - seven * roundingUnit >= roundingUnit / 2 && ++seven == 10'000'000) {
        seven = 1'000'000;
        ++leadExponent;
    }
    // Eight digits of which the first is 0 and the second is not: the zero
    // bytes at the top are the trailing zeros.
    const std::uint64_t bytes = digitBytes(static_cast<std::uint32_t>(seven));
    ShownDigits shown;
    shown.count = shownDigits - std::countl_zero(bytes) / 8;
    shown.digits = (bytes + 0x3030'3030'3030'3030) >> 8;
    shown.exponent = leadExponent - shown.count + 1;
    return shown;
}

char* putDigits(char* at, const ShownDigits& d, int from, int count) {
    for (int i = 0; i < count; ++i) *at++ = d.at(from + i);
    return at;
}

char* putZeros(char* at, int count) {
    for (int i = 0; i < count; ++i) *at++ = '0';
    return at;
}

char* plainForm(char* at, const ShownDigits& d) {
    const int n = d.count;
    const int k = n + d.exponent; // digits before the point
    if (k <= 0) {
        *at++ = '.';
        at = putZeros(at, -k);
        return putDigits(at, d, 0, n);
    }
    if (k < n) {
        at = putDigits(at, d, 0, k);
        *at++ = '.';
        return putDigits(at, d, k, n - k);
    }
    at = putDigits(at, d, 0, n);
    return putZeros(at, k - n);
}

char* exponentForm(char* at, const ShownDigits& d) {
    *at++ = d.at(0);
    if (d.count > 1) {
        *at++ = '.';
        at = putDigits(at, d, 1, d.count - 1);
    }
    const int power = d.count + d.exponent - 1;
    const int magnitude = power < 0 ? -power : power;
    *at++ = 'E';
    *at++ = power < 0 ? '-' : '+';
    *at++ = static_cast<char>('0' + magnitude / 10);
    *at++ = static_cast<char>('0' + magnitude % 10);
    return at;
}

} // namespace

NumberText numberText(Real x) {
    NumberText text;
    char* const start = text.bytes.data();
    char* at = start;
    *at++ = x.value < 0 ? '-' : ' ';
    if (x.value == 0) {
        *at++ = '0';
    } else {
        const ShownDigits d = shownDigitsOf(x.value);
        const bool plain = d.count + d.exponent <= shownDigits && d.exponent >= -shownDigits;
        at = plain ? plainForm(at, d) : exponentForm(at, d);
    }
    text.length = static_cast<std::size_t>(at - start);
    return text;
}

} // namespace veskaron
