// SPDX-License-Identifier: GPL-3.0-or-later
// The software power against the correctly rounded reference of MPFR, bit
// for bit: the calculator's own ranges first (the gauge law's 1.123^gauge,
// squares, cube roots of wanted inductances), then random reals and random
// extended pairs; on x86 the x87 power beside it. VESKARON_ORACLE_SCALE
// multiplies the counts.

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "arithmetic/float80.hpp"
#include "tests/unit/float80Testing.hpp"
#include "tests/unit/oracleScale.hpp"
#include "tests/unit/powerReference.hpp"

namespace veskaron {
namespace {

using oracleScale::scaledCount;
using powerReference::extended;
using powerReference::load;
using powerReference::Number;
using powerReference::topBit;

constexpr Float80 oneThird{0xAAAAAB0000000000, 16381}; // the real 0x3EAAAAAB
static_assert(oneThird.significand >> 40 == (0x2AAAAB | 0x800000));

// a op b rounded to extended, for forming the calculator's operands.
Float80 combine(Float80 a, Float80 b,
                int (*operation)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) {
    powerReference::useWideRange();
    Number x(64), y(64), result(200);
    powerReference::setNumber(x, a);
    powerReference::setNumber(y, b);
    const int ternary = operation(result, x, y, MPFR_RNDN);
    return powerReference::roundToExtended(result, ternary);
}

software::PowerFault expectedFault(powerReference::Fault fault) {
    switch (fault) {
    case powerReference::Fault::illegalFunctionCall:
        return software::PowerFault::illegalFunctionCall;
    case powerReference::Fault::overflow: return software::PowerFault::overflow;
    default: return software::PowerFault::none;
    }
}

// Random operands in the ranges that the calculator and the format give.
class Operands : public testing80::RandomSource {
public:
    using RandomSource::RandomSource;
    // Uniform in [low, high).
    double uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(bits() >> 11) * 0x1p-53;
    }

    // A typed number with up to `decimals` digits after the point.
    float typed(double low, double high, int decimals) {
        const double step = std::pow(10.0, -static_cast<int>(below(decimals + 1)));
        return static_cast<float>(std::round(uniform(low, high) / step) * step);
    }

    // A gauge: whole ones of the table and beyond, fractional ones, and the
    // far ends where 1.123^gauge overflows, turns infinite, is subnormal or 0.
    float gauge() {
        switch (below(6)) {
        case 0: return static_cast<float>(static_cast<int>(below(120)) - 40);
        case 1: return typed(-100, 200, 3);
        case 2: return typed(-1000, 1000, 2);
        case 3: return static_cast<float>(coin() ? 195793 : 195700) + typed(0, 200, 2);
        case 4: return static_cast<float>(coin() ? 97800 : -98400) + typed(0, 700, 2);
        default: return -typed(97000, 200000, 1);
        }
    }

    // A base to square: numbers of turns, diameters, millimetres / 25.4.
    Float80 squared() {
        switch (below(4)) {
        case 0: return load(static_cast<float>(1 + below(100000)));
        case 1: return load(typed(0, 100, 3));
        case 2: return load(typed(0, 10, 4));
        default: return combine(load(typed(0, 2000, 2)), load(25.4f), mpfr_div);
        }
    }

    // The base of a cube root: inductance / turnsPerInch^2 * factor.
    Float80 cubed(const std::function<Float80(Float80)>& square) {
        const float inductance = static_cast<float>(std::pow(10.0, uniform(-6, 12)));
        const float turnsPerInch = static_cast<float>(uniform(0.5, 400));
        static constexpr float factors[] = {22.23f, 58.0f, 24.5f};
        const Float80 quotient = combine(load(coin() ? inductance : typed(0, 5000, 2)),
                                         square(load(turnsPerInch)), mpfr_div);
        return combine(quotient, load(factors[below(3)]), mpfr_mul);
    }

    float anyReal() {
        return std::bit_cast<float>(static_cast<std::uint32_t>(bits()) & 0x7F7FFFFFu);
    }

    Float80 anyExtended() {
        const unsigned field = below(0x7FFF);
        return extended(coin(), field, field == 0 ? bits() >> below(64) : bits() | topBit);
    }

    // A base near 1, where log2 is tiny.
    Float80 nearOne() {
        const std::uint64_t offset = (bits() >> 1) >> below(63);
        return coin() ? extended(false, 16383, topBit + offset)
                      : extended(false, 16382, ~std::uint64_t{0} - offset);
    }

    // An exponent that mostly keeps y log2 x in range for a base x.
    Float80 exponentFor(Float80 base) {
        const int baseExponent = (base.signExponent & 0x7FFF) - 16383;
        int logExponent = baseExponent == 0 ? -62 + static_cast<int>(below(62))
                                            : std::bit_width(static_cast<unsigned>(
                                                  baseExponent < 0 ? -baseExponent : baseExponent));
        const int target = static_cast<int>(below(80)) - 64;
        const int field = 16383 + target - logExponent;
        if (field <= 0 || field >= 0x7FFF) return anyExtended();
        return extended(coin(), static_cast<unsigned>(field), bits() | topBit);
    }
};

class PowerOracleTest : public ::testing::Test {
protected:
    int mismatches = 0;
    int checked = 0;

    // software::power against the reference; the first mismatches are shown.
    powerReference::Result check(Float80 base, Float80 exponent) {
        const powerReference::Result expected = powerReference::power(base, exponent);
        software::PowerFault fault;
        const Float80 actual = software::power(base, exponent, fault);
        ++checked;
        const bool same = fault == expectedFault(expected.fault) &&
                          (fault != software::PowerFault::none || (actual == expected.value));
        if (same) return expected;
        if (++mismatches <= 10)
            ADD_FAILURE() << "power(" << powerReference::describe(base) << ", "
                          << powerReference::describe(exponent) << "): expected "
                          << powerReference::describe(expected.value) << " fault "
                          << static_cast<int>(expected.fault) << ", got "
                          << powerReference::describe(actual) << " fault "
                          << static_cast<int>(fault);
        return expected;
    }

    static Float80 softwareSquare(Float80 x) {
        software::PowerFault fault;
        return software::power(x, load(2.0f), fault);
    }
};

TEST_F(PowerOracleTest, gaugeLawPowersAreCorrectlyRounded) {
    Operands operands(0x9A0E0001);
    const Float80 ratio = load(1.123f);
    // The far ends: step 5's overflow, an infinity, subnormals and zeros.
    int overflows = 0, infinities = 0, subnormals = 0, zeros = 0;
    for (int i = scaledCount(300000); i > 0; --i) {
        const powerReference::Result result = check(ratio, load(operands.gauge()));
        const unsigned field = result.value.signExponent & 0x7FFF;
        overflows += result.fault != powerReference::Fault::none;
        if (result.fault != powerReference::Fault::none) continue;
        infinities += field == 0x7FFF;
        subnormals += field == 0 && result.value.significand != 0;
        zeros += field == 0 && result.value.significand == 0;
    }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
    if (checked >= 1000) {
        EXPECT_GT(overflows, 0);
        EXPECT_GT(infinities, 0);
        EXPECT_GT(subnormals, 0);
        EXPECT_GT(zeros, 0);
    }
}

TEST_F(PowerOracleTest, squaresAreCorrectlyRounded) {
    Operands operands(0x9A0E0002);
    const Float80 two = load(2.0f);
    for (int i = scaledCount(400000); i > 0; --i) check(operands.squared(), two);
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

TEST_F(PowerOracleTest, cubeRootsOfWantedInductancesAreCorrectlyRounded) {
    Operands operands(0x9A0E0003);
    for (int i = scaledCount(300000); i > 0; --i) check(operands.cubed(softwareSquare), oneThird);
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

TEST_F(PowerOracleTest, randomRealsAreCorrectlyRounded) {
    Operands operands(0x9A0E0004);
    for (int i = scaledCount(300000); i > 0; --i) {
        const float base = operands.anyReal();
        switch (operands.below(3)) {
        case 0: check(load(base), load(operands.anyReal())); break;
        case 1: check(load(base), load(operands.typed(-50, 50, 3))); break;
        default: // a negative base with a whole exponent
            check(load(-base), load(static_cast<float>(static_cast<int>(operands.below(41)) - 20)));
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

TEST_F(PowerOracleTest, randomExtendedPairsAreCorrectlyRounded) {
    Operands operands(0x9A0E0005);
    for (int i = scaledCount(400000); i > 0; --i) {
        switch (operands.below(4)) {
        case 0: check(operands.anyExtended(), operands.anyExtended()); break;
        case 1: {
            const Float80 base = operands.nearOne();
            check(base, operands.exponentFor(base));
            break;
        }
        default: {
            Float80 base = operands.anyExtended();
            base.signExponent &= 0x7FFF;
            check(base, operands.exponentFor(base));
        }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

#if VESKARON_X87_AVAILABLE
// The x87's FYL2X and F2XM1 are not always correctly rounded: where its power
// differs from the software one, the software one must be MPFR's.
TEST_F(PowerOracleTest, x87AgreesWhereverItsPowerIsCorrectlyRounded) {
    Operands operands(0x9A0E0006);
    int differences = 0, compared = 0;
    const auto compare = [&](Float80 base, Float80 exponent) {
        software::PowerFault ownFault, x87Fault;
        const Float80 own = software::power(base, exponent, ownFault);
        const Float80 x87 = x87::power(base, exponent, x87Fault);
        ++compared;
        if (ownFault == x87Fault && (ownFault != software::PowerFault::none || (own == x87)))
            return;
        ++differences;
        check(base, exponent);
    };
    const Float80 ratio = load(1.123f), two = load(2.0f);
    for (int i = scaledCount(200000); i > 0; --i) {
        compare(ratio, load(operands.gauge()));
        compare(operands.squared(), two);
        compare(operands.cubed(softwareSquare), oneThird);
        compare(load(operands.anyReal()), load(operands.typed(-50, 50, 3)));
    }
    RecordProperty("x87Differences",
                   std::to_string(differences) + " of " + std::to_string(compared));
    EXPECT_EQ(mismatches, 0) << "of " << differences << " differences";
}
#endif

} // namespace
} // namespace veskaron
