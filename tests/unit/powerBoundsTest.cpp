// SPDX-License-Identifier: GPL-3.0-or-later
// The approximations inside power stay within the error bounds that its
// rounding tests rely on, measured against MPFR: the quick table-driven ones
// over every table interval and the edges of their ranges, the precise series
// at each precision they are used at.

#include <cstdint>
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>
#include <random>

#include "arithmetic/softwarePowerFast.hpp"
#include "arithmetic/softwarePowerPrecise.hpp"
#include "tests/unit/oracleScale.hpp"
#include "tests/unit/powerReference.hpp"

namespace veskaron {
namespace {

using oracleScale::scaledCount;
using powerReference::Number;
using powerReference::topBit;

template <int N> void setNumber(mpfr_ptr v, const wide::Float<N>& a) {
    mpz_t z;
    mpz_init(z);
    mpz_import(z, N, -1, sizeof(std::uint64_t), 0, 0, a.word);
    mpfr_set_z_2exp(v, z, a.exponent - 64 * N, MPFR_RNDN);
    mpz_clear(z);
}

// |approximation - exact| in units of the approximation's last bit, as a
// power of two; the sign must agree.
template <int N>
double errorInUnits(const wide::Float<N>& approximation, bool negative, mpfr_ptr exact) {
    Number value(64 * N + 8), difference(64);
    setNumber(value, approximation);
    if (negative) mpfr_neg(value, value, MPFR_RNDN);
    mpfr_sub(difference, value, exact, MPFR_RNDN);
    if (mpfr_zero_p(difference)) return -1000;
    mpfr_abs(difference, difference, MPFR_RNDN);
    mpfr_log2(difference, difference, MPFR_RNDU);
    return mpfr_get_d(difference, MPFR_RNDU) - (approximation.exponent - 64 * N);
}

// A significand for log2 and an exponent: every table interval, near 1 on
// both sides, near the ends of the reduction's range.
struct LogArgument {
    std::uint64_t m;
    int e;
};

LogArgument logArgument(std::mt19937_64& random, int i) {
    const std::uint64_t bits = random();
    switch (i % 5) {
    case 0: return {bits | topBit, static_cast<int>(random() % 32829) - 16445};
    case 1:
        return {topBit + ((bits >> 2) >> (random() % 62)) + 1, static_cast<int>(random() % 3) - 1};
    case 2: return {~((bits >> 1) >> (random() % 63)), static_cast<int>(random() % 3) - 1};
    case 3: { // the edges of the 192 table intervals
        const std::uint64_t j = 192 + random() % 192;
        const std::uint64_t edge = j < 256 ? j << 56 : j << 55;
        const std::uint64_t offset = (bits >> 40) >> (random() % 24);
        return {(random() & 1) && edge != topBit ? edge - offset - 1 : edge + offset + 1,
                static_cast<int>(random() % 5) - 2};
    }
    default: return {bits | topBit, 0};
    }
}

TEST(PowerBoundsTest, quickLog2ProductStaysWithinItsBound) {
    std::mt19937_64 random(0xB0D50001);
    double worst = -1000;
    for (int i = scaledCount(100000); i > 0; --i) {
        const LogArgument x = logArgument(random, i);
        if (x.m == topBit) continue;
        const std::uint64_t ym = random() | topBit;
        const int ye = static_cast<int>(random() % 200) - 100;
        bool negative = false;
        const wide::Float<3> approximation =
            software::fast::log2Product(x.m, x.e, ym, ye, negative);
        powerReference::useWideRange();
        Number xValue(64), y(64), exact(400);
        mpfr_set_uj_2exp(xValue, x.m, x.e - 63, MPFR_RNDN);
        mpfr_set_uj_2exp(y, ym, ye - 63, MPFR_RNDN);
        mpfr_log2(exact, xValue, MPFR_RNDN);
        mpfr_mul(exact, exact, y, MPFR_RNDN);
        const double error = errorInUnits(approximation, negative, exact);
        worst = std::max(worst, error);
        ASSERT_LE(error, software::fast::logProductSlack - 2)
            << std::hex << "m " << x.m << " e " << std::dec << x.e;
    }
    RecordProperty("worstLog2Units", std::to_string(worst));
}

TEST(PowerBoundsTest, quickExp2Minus1StaysWithinItsBound) {
    std::mt19937_64 random(0xB0D50002);
    double worst = -1000;
    for (int i = scaledCount(100000); i > 0; --i) {
        std::uint64_t g = random() | topBit;
        int ge = -65 - static_cast<int>(random() % 10);
        switch (i % 4) {
        case 0: ge = -65 - static_cast<int>(random() % 16400); break;
        case 1: { // beside a multiple of 1/256
            const std::uint64_t j = 1 + random() % 127;
            const std::uint64_t offset = (random() >> 16) >> (random() % 48);
            g = (j << 55) + ((random() & 1) ? offset : 0 - offset - 1);
            ge = -63;
            break;
        }
        case 2: g = topBit, ge = -64; break; // 1/2
        default: break;
        }
        const wide::Float<2> approximation = software::fast::exp2Minus1(g, ge);
        powerReference::useWideRange();
        Number x(64), ln2(400), exact(400);
        mpfr_set_uj_2exp(x, g, ge, MPFR_RNDN);
        mpfr_const_log2(ln2, MPFR_RNDN);
        mpfr_mul(exact, x, ln2, MPFR_RNDN);
        mpfr_expm1(exact, exact, MPFR_RNDN);
        const double error = errorInUnits(approximation, false, exact);
        worst = std::max(worst, error);
        ASSERT_LE(error, software::fast::exp2Minus1Slack - 1)
            << std::hex << "g " << g << " ge " << std::dec << ge;
    }
    RecordProperty("worstExp2Minus1Units", std::to_string(worst));
}

template <int N> void checkPreciseSeries(int count) {
    std::mt19937_64 random(0xB0D50003 + N);
    const mpfr_prec_t precision = 64 * N + 64;
    for (int i = scaledCount(count); i > 0; --i) {
        powerReference::useWideRange();
        const LogArgument x = logArgument(random, i);
        if (x.m != topBit) {
            bool negative = false;
            const wide::Float<N> log = software::log2Precise<N>(x.m, x.e, negative);
            Number xValue(64), exact(precision);
            mpfr_set_uj_2exp(xValue, x.m, x.e - 63, MPFR_RNDN);
            mpfr_log2(exact, xValue, MPFR_RNDN);
            ASSERT_LE(errorInUnits(log, negative, exact), software::preciseSlack - 2)
                << N << " words, log2 of " << std::hex << x.m << " e " << std::dec << x.e;
        }
        const std::uint64_t g = random() | topBit;
        const int ge = i % 3 == 0 ? -65 - static_cast<int>(random() % 16000) : -65;
        Number gValue(64), ln2(precision), exact(precision);
        mpfr_set_uj_2exp(gValue, g, ge, MPFR_RNDN);
        mpfr_const_log2(ln2, MPFR_RNDN);
        mpfr_mul(exact, gValue, ln2, MPFR_RNDN);
        mpfr_expm1(exact, exact, MPFR_RNDN);
        ASSERT_LE(errorInUnits(software::exp2Minus1Precise<N>(g, ge), false, exact),
                  software::preciseSlack - 2)
            << N << " words, 2^g - 1 of " << std::hex << g << " ge " << std::dec << ge;
    }
}

TEST(PowerBoundsTest, preciseSeriesStayWithinTheirBound) {
    checkPreciseSeries<4>(3000);
    checkPreciseSeries<8>(500);
    checkPreciseSeries<16>(100);
}

// The rounding of an approximation to extended, against MPFR, and the test
// whether its interval decides it, against rounding both ends of it: values
// at and near one half of the last place, in the normal range, the
// subnormal one and beside the overflow threshold.
template <int N> void checkRoundingTest(int slack, int count) {
    std::mt19937_64 random(0xB0D50004 + N);
    int optimistic = 0, open = 0;
    for (int i = scaledCount(count); i > 0; --i) {
        wide::Float<N> a;
        for (auto& word : a.word) word = random();
        a.word[N - 1] |= topBit;
        if (i % 2 == 0) { // near one half of the last place
            for (int k = 0; k < N - 1; ++k) a.word[k] = 0;
            a.word[N - 2] = topBit;
            const std::uint64_t offset = random() >> (random() % 64);
            const int shift = slack - 2 + static_cast<int>(random() % 8);
            wide::Float<N> step;
            step.word[shift / 64] = offset << (shift % 64) >> (shift % 64) << (shift % 64);
            unsigned carry = 0;
            for (int k = 0; k < N - 1; ++k)
                a.word[k] =
                    random() & 1 ? wide::addCarry(a.word[k], step.word[k], carry) : a.word[k];
        }
        const int ranges[] = {16383 - static_cast<int>(random() % 40000) % 16383,
                              -16382 - static_cast<int>(random() % 70),
                              16384 - static_cast<int>(random() % 2)};
        a.exponent = ranges[random() % 3];
        const bool negative = random() & 1;

        Float80 rounded;
        const bool decided = software::roundingDecided(a, negative, slack, rounded);
        const bool bothEnds = (software::roundToExtended(wide::lowerBound(a, slack), negative) ==
                               software::roundToExtended(wide::upperBound(a, slack), negative));
        // The quick test may leave open what both ends decide only where an
        // end is exactly one half of the last place.
        ASSERT_TRUE(bothEnds || !decided) << N << " words, exponent " << a.exponent;
        optimistic += bothEnds && !decided;
        open += !bothEnds;

        powerReference::useWideRange();
        Number value(64 * N);
        setNumber(value, a);
        if (negative) mpfr_neg(value, value, MPFR_RNDN);
        ASSERT_TRUE(rounded == powerReference::roundToExtended(value, 0))
            << N << " words, exponent " << a.exponent << ": " << powerReference::describe(rounded);
    }
    EXPECT_LE(optimistic, scaledCount(count) / 100 + 1) << N << " words";
    // The operands reach the cases left open.
    if (scaledCount(count) >= 1000) {
        EXPECT_GE(open, scaledCount(count) / 20) << N << " words";
    }
}

TEST(PowerBoundsTest, roundingTestsAgreeWithRoundingBothEnds) {
    checkRoundingTest<2>(software::fast::exp2Minus1Slack, 20000);
    checkRoundingTest<3>(software::fast::logProductSlack, 20000);
    checkRoundingTest<4>(software::preciseSlack, 20000);
}

} // namespace
} // namespace veskaron
