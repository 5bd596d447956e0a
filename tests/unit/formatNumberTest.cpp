// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/formatNumber.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace veskaron {
namespace {

// Checks the exact text formatNumber gives for single-precision values, from ordinary numbers to
// the ends of the range. Each test hands a table of values and expected texts to one helper, which
// wraps every value in Real and compares whole strings, so the leading blank or minus sign counts
// too. The tests share no state and can run in any order.
struct FormatCase {
    float value;
    std::string text;
};

// Names a float by its bits where the exact neighbour matters: 0x3A000000 has exponent field 116
// and no fraction, which is 2^(116-127) = 2^-11.
float fromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// A mismatch does not stop the loop, so one run reports every bad row. The bits tell apart floats
// that the stream would print alike at its default six digits.
void expectTexts(const std::vector<FormatCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(Real(c.value)), c.text)
            << "value " << c.value << " (bits 0x" << std::hex
            << std::bit_cast<std::uint32_t>(c.value) << ")";
}

TEST(FormatNumberTest, GivesTheTextsOfTheTable) {
    expectTexts({
        {2.0f, " 2"},
        {0.5f, " .5"},
        {-0.5f, "-.5"},
        {80.8f, " 80.8"},
        {25.4f, " 25.4"},
        {3.14159f, " 3.14159"},
        {1000.0f, " 1000"},
        {123.4567f, " 123.4567"},
        {1234567.0f, " 1234567"},
        {1234567.5f, " 1234568"},
        {1234568.5f, " 1234569"},
        {-1234568.5f, "-1234569"},
        {7999999.5f, " 8000000"},
        {12345678.0f, " 1.234568E+07"},
        {10000000.0f, " 1E+07"},
        {0.1234567f, " .1234567"},
        {0.01234567f, " 1.234567E-02"},
        {0.0000001f, " .0000001"},
        {0.00000001f, " 1E-08"},
        {0.00000015f, " 1.5E-07"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {1E+38f, " 1E+38"},
        {3.402823E+38f, " 3.402823E+38"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
    });
}

// A half at the 8th digit rounds up, never to even; a carry through the nines
// can move the value from the exponent form into the plain one.
TEST(FormatNumberTest, RoundsAtTheSeventhDigitWithCarry) {
    // The form is chosen by the rounded digits: 9.999999974752427E-07 rounds to 1E-06, which needs
    // six places and stays plain, but 9.999999E-07 would need thirteen. Negative values round by
    // magnitude, so -123456.25 gives -123456.3.
    expectTexts({
        {123456.25f, " 123456.3"},
        {-123456.25f, "-123456.3"},
        {fromBits(0x3A000000), " 4.882813E-04"}, // 2^-11, exactly 4.8828125E-04
        {fromBits(0x358637BD), " .000001"},      // 9.999999974752427E-07
        {fromBits(0x3727C5AC), " .00001"},       // 9.999999747378752E-06
        {fromBits(0x3C23D70A), " .01"},          // 9.999999776482582E-03
        {-fromBits(0x3C23D70A), "-.01"},
        {fromBits(0x501502F8), " 9.999999E+09"}, // 9999998976
        {fromBits(0x2D2FEBFF), " 1E-11"},        // 9.999999960041972E-12
        {fromBits(0x461C3FFF), " 9999.999"},     // 9999.9990234375
        {9999999.0f, " 9999999"},                // the largest plain integer
        {0.00009999999f, " 9.999999E-05"},       // the last digit too far out
        {0.0000009999999f, " 9.999999E-07"},
        {0.000001234567f, " 1.234567E-06"},
        {0.0000012f, " .0000012"}, // seven places after the point
        {1000000.0f, " 1000000"},
        {1.25f, " 1.25"},
        {16777216.0f, " 1.677722E+07"},
        {0.1f, " .1"}, // 0.100000001490116...
        {100.0f, " 100"},
    });
}

TEST(FormatNumberTest, ReachesTheEndsOfTheSingleRange) {
    constexpr float largest = std::numeric_limits<float>::max();
    // The smallest normal and the largest subnormal differ by one bit step, too little to show in
    // seven digits. Subnormals lie about 1.4E-45 apart, so 1E-40f is really stored as about
    // 9.999946E-41, and that is the text expected.
    expectTexts({
        {largest, " 3.402823E+38"},
        {-largest, "-3.402823E+38"},
        {std::numeric_limits<float>::min(), " 1.175494E-38"},
        {fromBits(0x007FFFFF), " 1.175494E-38"}, // the largest subnormal
        {fromBits(0x00000001), " 1.401298E-45"}, // the smallest subnormal
        {-fromBits(0x00000001), "-1.401298E-45"},
        {1E-40f, " 9.999946E-41"},
    });
}

} // namespace
} // namespace veskaron
