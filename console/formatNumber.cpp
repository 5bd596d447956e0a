// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/formatNumber.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace veskaron {

namespace {

constexpr int expandedDigits = 16;
constexpr int shownDigits = 7;

// The rounded digits of a value: digits × 10^exponent, no trailing zero.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// A non-negative integer in base 10^9, lowest limb first.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t limbBase = 1000000000;

void multiplyLimbs(Limbs& limbs, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product % limbBase);
        carry = product / limbBase;
    }
    while (carry > 0) {
        limbs.push_back(static_cast<std::uint32_t>(carry % limbBase));
        carry /= limbBase;
    }
}

std::string limbText(const Limbs& limbs) {
    std::string text = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        text.append(9 - part.size(), '0');
        text += part;
    }
    return text;
}

// The exact decimal value of a finite, non-zero |x|: digits × 10^exponent.
// A float is m × 2^e with an integer m; for e < 0 that is m × 5^-e × 10^e.
DecimalDigits exactDigits(float x) {
    int binaryExponent = 0;
    const float fraction = std::frexp(std::abs(x), &binaryExponent);
    auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    binaryExponent -= 24;
    Limbs limbs{mantissa % limbBase, mantissa / limbBase};
    if (limbs.back() == 0) limbs.pop_back();
    int decimalExponent = 0;
    // Up to 2^29 or 5^13 at a time: a limb times either still fits 64 bits.
    while (binaryExponent > 0) {
        const int step = std::min(binaryExponent, 29);
        multiplyLimbs(limbs, std::uint32_t{1} << step);
        binaryExponent -= step;
    }
    while (binaryExponent < 0) {
        const int step = std::min(-binaryExponent, 13);
        std::uint32_t factor = 1;
        for (int i = 0; i < step; ++i) factor *= 5;
        multiplyLimbs(limbs, factor);
        binaryExponent += step;
        decimalExponent -= step;
    }
    return {limbText(limbs), decimalExponent};
}

// Rounds a digit string to `count` digits, to nearest with ties to even, as
// a correctly rounded conversion does; `exponent` is that of the last digit.
void roundDigits(DecimalDigits& d, std::size_t count) {
    if (d.digits.size() <= count) {
        d.exponent -= static_cast<int>(count - d.digits.size());
        d.digits.append(count - d.digits.size(), '0');
        return;
    }
    const char next = d.digits[count];
    const bool restZero = d.digits.find_first_not_of('0', count + 1) == std::string::npos;
    const bool up =
        next > '5' || (next == '5' && (!restZero || (d.digits[count - 1] - '0') % 2 == 1));
    d.exponent += static_cast<int>(d.digits.size() - count);
    d.digits.resize(count);
    if (!up) return;
    std::size_t position = count;
    while (position > 0 && d.digits[position - 1] == '9') d.digits[--position] = '0';
    if (position == 0) {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
    } else {
        ++d.digits[position - 1];
    }
}

// Expands |x| to 16 significant digits, rounded to nearest, then rounds that
// text to 7 digits with a half rounding up, away from zero.
DecimalDigits roundedDigits(float x) {
    DecimalDigits d = exactDigits(x);
    roundDigits(d, static_cast<std::size_t>(expandedDigits));
    const std::string expanded = d.digits;
    int leadExponent = d.exponent + expandedDigits - 1;

    std::string digits = expanded.substr(0, static_cast<std::size_t>(shownDigits));
    if (expanded[static_cast<std::size_t>(shownDigits)] >= '5') {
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
