// SPDX-License-Identifier: GPL-3.0-or-later
// The software route's log2 and 2^x - 1 for power, each correctly rounded:
// the quick approximation, then 256, 512 and 1024 bits while the rounding
// is left open.

#include "arithmetic/software/powerSteps.hpp"

#include <bit>

#include "arithmetic/power.hpp"
#include "arithmetic/software.hpp"
#include "arithmetic/software/approximation.hpp"
#include "arithmetic/software/fields.hpp"
#include "arithmetic/software/powerFast.hpp"
#include "arithmetic/software/powerPrecise.hpp"
#include "arithmetic/software/primitives.hpp"

namespace veskaron::software {

namespace {

template <int N>
bool log2ProductDecided(std::uint64_t m, int e, std::uint64_t ym, int ye, bool yNegative,
                        Float80& t) {
    bool negative = false;
    const wide::Float<N> product = wide::multiply(log2Precise<N>(m, e, negative), ym, ye - 63);
    return roundingDecided(product, negative != yNegative, preciseSlack, t);
}

template <int N> bool exp2Minus1Decided(std::uint64_t g, int ge, Float80& r) {
    return roundingDecided(exp2Minus1Precise<N>(g, ge), false, preciseSlack, r);
}

} // namespace

// Exact when x is a power of two. Otherwise log2 x is irrational, and so is
// the product: some precision decides its rounding.
Float80 roundedLog2Product(std::uint64_t m, int e, std::uint64_t ym, int ye, bool yNegative) {
    if (m == integerBit) {
        const TwoWords exact = multiplyWords(ym, static_cast<std::uint64_t>(e < 0 ? -e : e));
        return narrowToExtended(wide::fromTwoWords<2>(exact, ye - 63), (e < 0) != yNegative);
    }
    Float80 t;
    bool negative = false;
    const wide::Float<3> quick = fast::log2Product(m, e, ym, ye, negative);
    if (roundingDecided(quick, negative != yNegative, fast::logProductSlack, t) ||
        log2ProductDecided<4>(m, e, ym, ye, yNegative, t) ||
        log2ProductDecided<8>(m, e, ym, ye, yNegative, t))
        return t;
    // Beyond 1024 bits nothing is left open in practice; the nearest of the
    // most precise approximation stands.
    log2ProductDecided<16>(m, e, ym, ye, yNegative, t);
    return t;
}

// 2^g is irrational for a g that is not a whole number.
Float80 roundedExp2Minus1(std::uint64_t g, int ge) {
    Float80 r;
    if (roundingDecided(fast::exp2Minus1(g, ge), false, fast::exp2Minus1Slack, r) ||
        exp2Minus1Decided<4>(g, ge, r) || exp2Minus1Decided<8>(g, ge, r))
        return r;
    exp2Minus1Decided<16>(g, ge, r);
    return r;
}

namespace {

// The route's two steps for powerBySteps.
struct Steps {
    static Float80 log2Product(Float80 y, Float80 x) {
        const Unpacked ux = unpack(x), uy = unpack(y);
        return roundedLog2Product(ux.significand, ux.exponent, uy.significand, uy.exponent,
                                  uy.negative);
    }
    static Float80 exp2Minus1(Float80 f) {
        // G without its trailing zeros: the quick series then takes G into
        // its fixed point by one shift.
        const Unpacked u = unpack(f);
        const int zeros = std::countr_zero(u.significand);
        return roundedExp2Minus1(u.significand >> zeros, u.exponent - 63 + zeros);
    }
};

} // namespace

Float80 power(Float80 base, Float80 exponent, Faults& faults) {
    return powerBySteps<Steps>(base, exponent, faults);
}

} // namespace veskaron::software
