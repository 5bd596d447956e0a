// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The correctly rounded power, step by step in GNU MPFR: the reference that
// the software power must match bit for bit, and the conversions between
// extended values and MPFR numbers.

#include <cstdint>
#include <mpfr.h>
#include <string>

#include "arithmetic/float80.hpp"
#include "arithmetic/load.hpp"
#include "arithmetic/software.hpp"

namespace veskaron::powerReference {

// An MPFR number that clears itself.
class Number {
public:
    explicit Number(mpfr_prec_t precision) { mpfr_init2(value, precision); }
    ~Number() { mpfr_clear(value); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    operator mpfr_ptr() { return value; }
    mpfr_ptr get() { return value; }

private:
    mpfr_t value;
};

inline constexpr std::uint64_t topBit = std::uint64_t{1} << 63;

inline bool isNegative(Float80 x) {
    return x.signExponent & 0x8000;
}

inline Float80 extended(bool negative, unsigned biasedExponent, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biasedExponent)};
}

// MPFR's exponent range is the widest one while the reference computes;
// only rounding to extended narrows it for a moment.
inline void useWideRange() {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

// v = x exactly (v has 64 bits or more).
inline void setNumber(mpfr_ptr v, Float80 x) {
    const unsigned field = x.signExponent & 0x7FFF;
    if (field == 0x7FFF) {
        if (x.significand == topBit)
            mpfr_set_inf(v, isNegative(x) ? -1 : 1);
        else
            mpfr_set_nan(v);
        return;
    }
    mpfr_set_uj(v, x.significand, MPFR_RNDN);
    mpfr_mul_2si(v, v, (field == 0 ? 1 : static_cast<long>(field)) - 16383 - 63, MPFR_RNDN);
    if (isNegative(x)) mpfr_neg(v, v, MPFR_RNDN);
}

// v rounded to extended (nearest, ties to even, subnormals, infinities),
// where `ternary` tells on which side of v the exact value lies.
Float80 roundToExtended(mpfr_ptr v, int ternary);

// The bits of v, which must be an extended value.
Float80 bitsOf(mpfr_ptr v);

// The fault of a step, as the arithmetic flags it: domainFault (steps 2 and
// 3) or overflowFault (steps 4 and 5).
struct Result {
    Faults fault = 0;
    Float80 value;
};

// The nine steps of power, each rounding correct.
Result power(Float80 base, Float80 exponent);

// The intermediate t = exponent * log2 |base| rounded to extended, for a
// finite base > 0 and a finite exponent.
Float80 logProduct(Float80 base, Float80 exponent);

// 2^g - 1 rounded to extended, for g = G * 2^ge in (0, 1/2].
Float80 exp2Minus1(std::uint64_t g, int ge);

// A real loaded into the extended format, exactly.
Float80 load(float value);

// x rounded to a real, nearest, ties to even, subnormals included (the
// caller keeps x below the overflow threshold).
float store(Float80 x);

std::string describe(Float80 x);

} // namespace veskaron::powerReference
