// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/nagaoka.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace veskaron::nagaoka {
namespace {

struct PublishedCoefficient {
    double diameterToLength;
    double coefficient;
};

// Nagaoka's coefficients to four places, from Nagaoka's table (J. Coll. Sci.
// Tokyo 27, 1909) as reprinted by Rosa and Grover (Bull. Bureau of Standards
// 8, 1912) and in Grover, Inductance Calculations (1946).
constexpr PublishedCoefficient publishedCoefficients[] = {
    {0.1, 0.9588}, {0.2, 0.9201}, {0.3, 0.8838}, {0.4, 0.8499}, {0.5, 0.8181},  {1.0, 0.6884},
    {2.0, 0.5255}, {3.0, 0.4292}, {4.0, 0.3654}, {5.0, 0.3198}, {10.0, 0.2033},
};

TEST(NagaokaCoefficient, MatchesThePublishedTableToFourPlaces) {
    for (const auto& [diameterToLength, coefficient] : publishedCoefficients) {
        EXPECT_NEAR(nagaokaCoefficient(diameterToLength), coefficient, 0.00005)
            << "2r/l = " << diameterToLength;
    }
}

TEST(NagaokaCoefficient, TendsToTheLongSolenoidSeries) {
    // For a long sheet K = 1 - 4 (2r/l) / (3 pi) + (2r/l)^2 / 8 - ...
    const double x = 0.01;
    EXPECT_NEAR(nagaokaCoefficient(x), 1 - 4 * x / (3 * std::numbers::pi) + x * x / 8, 1e-8);
}

TEST(CurrentSheet, IsMu0PiR2N2KOverLInMicrohenries) {
    // 1 inch diameter, 2 inches long, 20 turns: r = 0.0127 m, l = 0.0508 m and
    // the published K = 0.8181 give 4.1018 microhenries; K to five places 4.1019.
    EXPECT_NEAR(currentSheetMicrohenries(1, 2, 20), 4.1019, 0.0001);
    EXPECT_NEAR(currentSheetMicrohenries(2, 4, 20), 2 * currentSheetMicrohenries(1, 2, 20), 1e-12);
}

TEST(Wheeler, IsTheCalculatorsFormulaAndItsDeviationDependsOnTheRatioAlone) {
    // The calculator's own example: length 2, diameter 1, 20 turns, 400 / 98.
    EXPECT_DOUBLE_EQ(wheelerMicrohenries(1, 2, 20), 400.0 / 98.0);
    for (const double ratio : {0.45, 1.0, 2.0}) {
        const double diameter = 3.5;
        const double length = diameter * ratio;
        const double turns = 57;
        EXPECT_NEAR(wheelerDeviation(ratio),
                    wheelerMicrohenries(diameter, length, turns) /
                            currentSheetMicrohenries(diameter, length, turns) -
                        1,
                    1e-12)
            << "l/d = " << ratio;
    }
}

TEST(Design, LaysOutCoilsThatWheelerGivesTheWantedInductance) {
    // The constants solve Wheeler's formula at each ratio; 22.23 and 2.223
    // are rounded, so the 0.45:1 design misses by a little.
    for (const Design& design : designs) {
        const Coil coil = designCoil(design, 100, 31.35);
        EXPECT_NEAR(coil.length / coil.diameter, design.lengthPerDiameter, 1e-12) << design.name;
        EXPECT_NEAR(wheelerMicrohenries(coil.diameter, coil.length, coil.turns), 100, 0.05)
            << design.name;
    }
    // The calculator's 1:1 figures for pitch 1, 100 microhenries, gauge 20.
    const Coil coil = designCoil(designs[1], 100, 1000 / 31.9);
    EXPECT_NEAR(coil.diameter, 1.81, 0.005);
    EXPECT_NEAR(coil.turns, 56.7, 0.05);
}

} // namespace
} // namespace veskaron::nagaoka
