// SPDX-License-Identifier: GPL-3.0-or-later
// Operands whose exact t or 2^g - 1 lies within 2^-53 of a last place of one
// half from a tie of the rounding to extended, found from the continued
// fractions of 2 log2(3) and 2 ln 2: the quick approximations leave them
// open, and the precise ones must round them as MPFR does.

#include <cstdint>
#include <gtest/gtest.h>

#include "arithmetic/float80.hpp"
#include "arithmetic/software.hpp"
#include "arithmetic/software/approximation.hpp"
#include "arithmetic/software/powerFast.hpp"
#include "arithmetic/software/powerSteps.hpp"
#include "tests/unit/powerReference.hpp"

namespace veskaron {
namespace {

using powerReference::describe;
using powerReference::extended;
using powerReference::topBit;

// G log2(3) and G ln 2 lie within 2^-53 of a whole number and a half.
constexpr std::uint64_t nearHalfTimesLog2Of3[] = {0xA0FDFC52EB59D36C, 0x8567E52ABE572491,
                                                  0x85C07E53D554C83D, 0x8EF9E824A640257F,
                                                  0x983351F5772B82C1};
constexpr std::uint64_t nearHalfTimesLn2[] = {0xD0059871F9C66B12, 0xEBC2132BD6CFCEAE,
                                              0xBCABA4801D498274, 0xC1D6EBA32F9FB01C,
                                              0xC70232C641F5DDC4};

TEST(PowerHardCasesTest, log2ProductsNearATieTakeThePreciseRoute) {
    const Float80 three = powerReference::load(3);
    for (const std::uint64_t g : nearHalfTimesLog2Of3)
        for (int e = -30; e <= 13; ++e)
            for (const bool negative : {false, true}) {
                // y = G * 2^(e - 63), so that t = y log2(3) is G log2(3) * 2^(e - 63).
                const Float80 y = extended(negative, static_cast<unsigned>(16383 + e), g);
                bool logNegative = false;
                Float80 quick;
                EXPECT_FALSE(software::roundingDecided(
                    software::fast::log2Product(topBit + (topBit >> 1), 1, g, e, logNegative),
                    logNegative != negative, software::fast::logProductSlack, quick))
                    << std::hex << g;
                const Float80 t =
                    software::roundedLog2Product(topBit + (topBit >> 1), 1, g, e, negative);
                const Float80 expected = powerReference::logProduct(three, y);
                EXPECT_TRUE(t == expected)
                    << describe(y) << ": " << describe(t) << " for " << describe(expected);

                Faults fault = 0;
                const Float80 result = software::power(three, y, fault);
                const powerReference::Result reference = powerReference::power(three, y);
                EXPECT_EQ(fault, reference.fault);
                EXPECT_TRUE(reference.fault != 0 || (result == reference.value))
                    << "3^" << describe(y) << ": " << describe(result) << " for "
                    << describe(reference.value);
            }
}

TEST(PowerHardCasesTest, exp2Minus1NearATieTakesThePreciseRoute) {
    // Below 2^-129, 2^g - 1 = g ln 2 (1 + g ln 2 / 2 + ...) keeps the tie's
    // closeness of G ln 2.
    for (const std::uint64_t g : nearHalfTimesLn2)
        for (int ge = -200; ge >= -16000; ge -= 397) {
            Float80 quick;
            EXPECT_FALSE(software::roundingDecided(software::fast::exp2Minus1(g, ge), false,
                                                   software::fast::exp2Minus1Slack, quick))
                << std::hex << g << std::dec << " ge " << ge;
            const Float80 rounded = software::roundedExp2Minus1(g, ge);
            const Float80 expected = powerReference::exp2Minus1(g, ge);
            EXPECT_TRUE(rounded == expected) << std::hex << g << std::dec << " ge " << ge << ": "
                                             << describe(rounded) << " for " << describe(expected);
        }
}

} // namespace
} // namespace veskaron
