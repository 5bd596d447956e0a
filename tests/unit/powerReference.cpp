// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/powerReference.hpp"

#include <bit>
#include <cstdio>

namespace veskaron::powerReference {

namespace {

// MPFR writes a number as 0.1xxx (binary) times 2^e, one more than IEEE's
// exponent; emin is lowered by 63 so that mpfr_subnormalize reaches the
// smallest subnormal, 2^-16445.
constexpr mpfr_exp_t extendedEmin = -16444;
constexpr mpfr_exp_t extendedEmax = 16384;

constexpr Float80 one{topBit, 16383};
constexpr Float80 zero{0, 0};

// A subnormal has no fixed top bit, so any single set bit makes it a power of two; a normal value
// has its leading one at bit 63 and nothing below it.
bool isPowerOfTwo(Float80 x) {
    const unsigned field = x.signExponent & 0x7FFF;
    if (field == 0) return x.significand != 0 && (x.significand & (x.significand - 1)) == 0;
    return x.significand == topBit;
}

// The t of step 4 to 128 bits, 256, ... until rounding to extended is
// decided: log2 and the product each err by half a unit at most, together
// by less than 2 units of the product.
Float80 roundedLogProduct(mpfr_ptr x, mpfr_ptr y, bool exact) {
    for (mpfr_prec_t precision = 128;; precision *= 2) {
        Number log(precision), product(precision);
        mpfr_log2(log, x, MPFR_RNDN);
        const int ternary = mpfr_mul(product, log, y, MPFR_RNDN);
        // The log2 of a power of two is a whole number, so the product is already exact at 128
        // bits: 8 and 2.5 give 3 * 2.5 = 7.5. mpfr_can_round never accepts such a value, so
        // without this return the loop would not end.
        if (exact) return roundToExtended(product, ternary);
        // Rounding toward zero at 65 bits settles the 64 kept bits and the half bit below them,
        // which decides both the nearest value and the side it lies on.
        if (mpfr_can_round(product, precision - 2, MPFR_RNDN, MPFR_RNDZ, 65))
            return roundToExtended(product, ternary);
    }
}

// 2^g - 1 for g > 0, as expm1(g ln 2): ln 2 and the product err by half a
// unit each, and expm1 has a condition number below 1.2 for g <= 1/2.
Float80 roundedExp2Minus1(mpfr_ptr g) {
    // For these g, 2^g is irrational, so there is no exact case to set apart and some precision
    // ends the loop.
    for (mpfr_prec_t precision = 128;; precision *= 2) {
        Number ln2(precision), z(precision), result(precision);
        mpfr_const_log2(ln2, MPFR_RNDN);
        mpfr_mul(z, g, ln2, MPFR_RNDN);
        const int ternary = mpfr_expm1(result, z, MPFR_RNDN);
        if (mpfr_can_round(result, precision - 3, MPFR_RNDN, MPFR_RNDZ, 65))
            return roundToExtended(result, ternary);
    }
}

} // namespace

Float80 roundToExtended(mpfr_ptr v, int ternary) {
    Number rounded(64);
    mpfr_set_emin(extendedEmin);
    mpfr_set_emax(extendedEmax);
    // Where v has 64 bits or fewer, the exact value lies where `ternary` says.
    const int ownTernary = mpfr_set(rounded, v, MPFR_RNDN);
    if (ownTernary != 0) ternary = ownTernary;
    ternary = mpfr_check_range(rounded, ternary, MPFR_RNDN);
    // A subnormal is rounded a second time here, and the ternary prevents a false tie: an exact
    // value just below 1.5 * 2^-16445 arrives as 1.5 units with a positive ternary and goes to 1
    // unit, not to the even 2.
    mpfr_subnormalize(rounded, ternary, MPFR_RNDN);
    const Float80 bits = bitsOf(rounded);
    // The exponent range is MPFR's global state, so it must be widened again before the caller
    // computes on.
    useWideRange();
    return bits;
}

Float80 bitsOf(mpfr_ptr v) {
    const std::uint16_t sign = mpfr_signbit(v) ? 0x8000 : 0;
    if (mpfr_nan_p(v)) return {0xC000000000000000, 0x7FFF};
    if (mpfr_inf_p(v)) return {topBit, static_cast<std::uint16_t>(sign | 0x7FFF)};
    if (mpfr_zero_p(v)) return {0, sign};
    const long e = mpfr_get_exp(v);
    // 1.0 is 0.1 (binary) * 2^1 in MPFR, so e = 1 gives the biased exponent 16383.
    const long biased = e - 1 + 16383;
    Number scaled(mpfr_get_prec(v) + 64);
    mpfr_abs(scaled, v, MPFR_RNDN);
    if (biased >= 1) {
        mpfr_mul_2si(scaled, scaled, 64 - e, MPFR_RNDN);
        return {mpfr_get_uj(scaled, MPFR_RNDN), static_cast<std::uint16_t>(sign | biased)};
    }
    // A subnormal counts units of 2^-16445 under a zero exponent field, so the smallest one
    // becomes 1.
    mpfr_mul_2si(scaled, scaled, 16445, MPFR_RNDN);
    return {mpfr_get_uj(scaled, MPFR_RNDN), sign};
}

Float80 logProduct(Float80 base, Float80 exponent) {
    useWideRange();
    Number x(64), y(64);
    setNumber(x, base);
    setNumber(y, exponent);
    return roundedLogProduct(x, y, isPowerOfTwo(base));
}

Float80 exp2Minus1(std::uint64_t g, int ge) {
    useWideRange();
    Number x(64);
    mpfr_set_uj_2exp(x, g, ge, MPFR_RNDN);
    return roundedExp2Minus1(x);
}

// Each step rounds to 64 bits on its own, and those errors belong to the result: 10^2 comes out
// one unit below 100. A single mpfr_pow would not reproduce that.
Result power(Float80 base, Float80 exponent) {
    useWideRange();
    Number x(64), y(64);
    setNumber(x, base);
    setNumber(y, exponent);

    // Tested before anything else, so that even a NaN base gives 1.
    if (mpfr_zero_p(y)) return {0, one};
    if (mpfr_zero_p(x)) {
        if (mpfr_sgn(y.get()) < 0 && !mpfr_nan_p(y)) return {domainFault, zero};
        return {0, zero};
    }
    bool negate = false;
    if (!mpfr_nan_p(x) && mpfr_sgn(x.get()) < 0) {
        Number magnitude(64), half(64);
        mpfr_abs(magnitude, y, MPFR_RNDN);
        if (!mpfr_integer_p(magnitude) || mpfr_cmp_ui(magnitude, 1) < 0 ||
            mpfr_cmp_ui_2exp(magnitude, 1, 64) >= 0)
            return {domainFault, zero};
        mpfr_div_2ui(half, magnitude, 1, MPFR_RNDN);
        // Halving is exact, so an odd exponent shows as a fraction: 3 gives 1.5 and negates the
        // result, 4 gives 2 and does not.
        negate = !mpfr_integer_p(half);
        mpfr_abs(x, x, MPFR_RNDN);
    }

    // Step 4; a t that is not a number is an overflow.
    Number t(64);
    // Infinities and NaN must stay out of roundedLogProduct, whose precision loop could never
    // settle on them.
    if (mpfr_nan_p(x) || mpfr_nan_p(y) || mpfr_inf_p(x) || mpfr_inf_p(y)) {
        Number log(64);
        mpfr_log2(log, x, MPFR_RNDN);
        mpfr_mul(t, log, y, MPFR_RNDN);
        if (mpfr_nan_p(t)) return {overflowFault, zero};
    } else {
        setNumber(t, roundedLogProduct(x, y, isPowerOfTwo(base)));
    }

    // Step 5.
    Number limit(64);
    mpfr_set_d(limit, 32767.5, MPFR_RNDN);
    // A t from 16384 up to this limit is no fault: the final rounding turns it into an infinity.
    if (mpfr_cmpabs(t, limit) >= 0) {
        if (mpfr_sgn(t.get()) < 0) return {0, zero};
        return {overflowFault, zero};
    }

    // Steps 6 and 7.
    Number n(64), f(64), r(64);
    // The nearest whole number keeps |f| within 1/2, the range roundedExp2Minus1 needs: t = 2.75
    // gives n = 3 and f = -0.25.
    mpfr_rint(n, t, MPFR_RNDN);
    mpfr_sub(f, t, n, MPFR_RNDN);
    if (mpfr_zero_p(f)) {
        mpfr_set_ui(r, 1, MPFR_RNDN);
    } else {
        Number g(64), e1(64);
        mpfr_abs(g, f, MPFR_RNDN);
        setNumber(e1, roundedExp2Minus1(g));
        mpfr_add_ui(r, e1, 1, MPFR_RNDN);
        // 2^-g is taken as 1 / 2^g: for t = 2.75, r = 1 / 2^0.25, about 0.841, and scaling by 2^3
        // gives about 6.727.
        if (mpfr_sgn(f.get()) < 0) mpfr_ui_div(r, 1, r, MPFR_RNDN);
    }

    // Steps 8 and 9.
    mpfr_mul_2si(r, r, mpfr_get_si(n, MPFR_RNDN), MPFR_RNDN);
    if (negate) mpfr_neg(r, r, MPFR_RNDN);
    // r counts as exact here, hence the ternary 0: its 64 bits are rounded again only if the
    // result is subnormal.
    return {0, roundToExtended(r, 0)};
}

Float80 load(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = bits >> 31;
    const unsigned field = (bits >> 23) & 0xFF;
    const std::uint64_t fraction = bits & 0x7FFFFF;
    if (field == 0xFF) return extended(negative, 0x7FFF, fraction ? 0xC000000000000000 : topBit);
    if (field == 0) {
        if (fraction == 0) return extended(negative, 0, 0);
        const int zeros = std::countl_zero(fraction);
        // The shift brings the leading one to bit 63. The smallest real, fraction 1, has 63 zeros
        // and gets 16383 - 149, which is 2^-149.
        return extended(negative, static_cast<unsigned>(16383 - 86 - zeros), fraction << zeros);
    }
    return extended(negative, field - 127 + 16383, (fraction | 0x800000) << 40);
}

float store(Float80 x) {
    useWideRange();
    Number v(64), rounded(24);
    setNumber(v, x);
    // In MPFR's form the smallest subnormal real, 2^-149, has exponent -148. As in
    // roundToExtended, the ternary carries the first rounding into mpfr_subnormalize.
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    int ternary = mpfr_set(rounded, v, MPFR_RNDN);
    ternary = mpfr_check_range(rounded, ternary, MPFR_RNDN);
    mpfr_subnormalize(rounded, ternary, MPFR_RNDN);
    const float result = mpfr_get_flt(rounded, MPFR_RNDN);
    useWideRange();
    return result;
}

// Sign and exponent come first, then the significand: 1 prints as 3FFF:8000000000000000.
std::string describe(Float80 x) {
    char text[64];
    std::snprintf(text, sizeof text, "%04X:%016llX", x.signExponent,
                  static_cast<unsigned long long>(x.significand));
    return text;
}

} // namespace veskaron::powerReference
