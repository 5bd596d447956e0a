// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Extended values for the tests: written from their parts, shown in hex, and
// carried exactly to and from GNU MPFR, on every processor.

#include <cstdint>
#include <cstdio>
#include <mpfr.h>
#include <ostream>

#include "runtime/float80.hpp"

namespace veskaron {

// For GoogleTest's messages: sign and exponent word, then the significand.
inline void PrintTo(const Float80& x, std::ostream* out) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", x.signExponent,
                  static_cast<unsigned long long>(x.significand));
    *out << text;
}

namespace testing80 {

constexpr Float80 bits(std::uint16_t signExponent, std::uint64_t significand) {
    return {significand, signExponent};
}

// m × 2^e exactly, for a normal result.
constexpr Float80 scaled(std::uint64_t m, int e) {
    Float80 x = software::loadInteger(false, m);
    if (m != 0) x.signExponent = static_cast<std::uint16_t>(x.signExponent + e);
    return x;
}

constexpr Float80 infinity(bool negative = false) {
    return {integerBit, static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF)};
}

// The largest finite extended value and the smallest normal and subnormal.
constexpr Float80 largest{~std::uint64_t{0}, 0x7FFE};
constexpr Float80 smallestNormal{integerBit, 0x0001};
constexpr Float80 smallestSubnormal{1, 0x0000};

constexpr Float80 negated(Float80 x) {
    x.signExponent ^= extendedSignBit;
    return x;
}

// MPFR's exponent range wide enough for any extended value and its exact
// results.
inline void useWidestRange() {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

// x into `target` (64 bits or more), exactly; a NaN becomes MPFR's NaN.
inline void toMpfr(mpfr_ptr target, Float80 x) {
    static_assert(sizeof(unsigned long) == 8, "64-bit words for mpfr_set_ui_2exp");
    const int field = x.signExponent & extendedExponentMask;
    const bool negative = (x.signExponent & extendedSignBit) != 0;
    if (field == extendedExponentMask) {
        if (x.significand == integerBit)
            mpfr_set_inf(target, negative ? -1 : 1);
        else
            mpfr_set_nan(target);
        return;
    }
    const mpfr_exp_t saved = mpfr_get_emin(), savedMax = mpfr_get_emax();
    useWidestRange();
    const long exponent = (field == 0 ? 1 : field) - extendedBias - 63;
    mpfr_set_ui_2exp(target, x.significand, exponent, MPFR_RNDN);
    if (negative) mpfr_neg(target, target, MPFR_RNDN);
    if (x.significand == 0 && negative) mpfr_set_zero(target, -1);
    mpfr_set_emin(saved);
    mpfr_set_emax(savedMax);
}

// An MPFR value that fits the extended format exactly (a result rounded to
// 64 bits and subnormalised), in its canonical bits; a NaN becomes the
// default NaN.
inline Float80 fromMpfr(mpfr_srcptr x) {
    const std::uint16_t sign = mpfr_signbit(x) ? extendedSignBit : 0;
    if (mpfr_nan_p(x)) return defaultNaN;
    if (mpfr_inf_p(x)) return {integerBit, static_cast<std::uint16_t>(sign | 0x7FFF)};
    if (mpfr_zero_p(x)) return {0, sign};
    // value = 0.1xxx × 2^e, so the unbiased exponent is e - 1.
    const long exponent = mpfr_get_exp(x) - 1;
    int field = static_cast<int>(exponent) + extendedBias;
    const long unitExponent = (field >= 1 ? exponent : 1 - extendedBias) - 63;
    if (field < 1) field = 0;
    mpfr_t scaledValue;
    mpfr_init2(scaledValue, mpfr_get_prec(x));
    const mpfr_exp_t saved = mpfr_get_emin(), savedMax = mpfr_get_emax();
    useWidestRange();
    mpfr_mul_2si(scaledValue, x, -unitExponent, MPFR_RNDN);
    mpfr_abs(scaledValue, scaledValue, MPFR_RNDN);
    const std::uint64_t significand = mpfr_get_ui(scaledValue, MPFR_RNDN);
    mpfr_set_emin(saved);
    mpfr_set_emax(savedMax);
    mpfr_clear(scaledValue);
    return {significand, static_cast<std::uint16_t>(sign | field)};
}

} // namespace testing80
} // namespace veskaron
