// SPDX-License-Identifier: GPL-3.0-or-later
// The software power's fixed points: the errors of steps 2, 3 and 5, the
// results that are exact (powers of two, 1^y, x^0), the infinities and zeros
// at the ends of the range, gradual underflow, and the operands that are not
// finite. Each case is also checked against the MPFR reference.

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>

#include "arithmetic/float80.hpp"
#include "tests/unit/powerReference.hpp"

namespace veskaron {
namespace {

using powerReference::describe;
using powerReference::extended;
using powerReference::load;
using powerReference::topBit;

constexpr Float80 positiveZero{0, 0};
constexpr Float80 negativeZero{0, 0x8000};
constexpr Float80 infinity{topBit, 0x7FFF};
constexpr Float80 negativeInfinity{topBit, 0xFFFF};
constexpr Float80 notANumber{0xC000000000000000, 0xFFFF};
constexpr Float80 oneThird{0xAAAAAB0000000000, 16381}; // the real 0x3EAAAAAB

// 2^e exactly, normal or subnormal.
Float80 powerOfTwo(int e) {
    if (e >= -16382) return extended(false, static_cast<unsigned>(e + 16383), topBit);
    return extended(false, 0, std::uint64_t{1} << (e + 16445));
}

// A whole number of up to 64 bits, exactly.
Float80 whole(std::uint64_t n, bool negative = false) {
    const int zeros = std::countl_zero(n);
    return extended(negative, static_cast<unsigned>(16383 + 63 - zeros), n << zeros);
}

struct Case {
    const char* what;
    Float80 base;
    Float80 exponent;
    Faults fault;
    Float80 value; // where there is no fault
};

Case valueCase(const char* what, Float80 base, Float80 exponent, Float80 value) {
    return {what, base, exponent, 0, value};
}

Case faultCase(const char* what, Float80 base, Float80 exponent, Faults fault) {
    return {what, base, exponent, fault, positiveZero};
}

void expectPower(const Case& c) {
    Faults fault = 0;
    const Float80 actual = software::power(c.base, c.exponent, fault);
    EXPECT_EQ(fault, c.fault) << c.what;
    if (c.fault == 0) {
        EXPECT_TRUE(actual == c.value)
            << c.what << ": " << describe(actual) << " for " << describe(c.value);
    }
    const powerReference::Result reference = powerReference::power(c.base, c.exponent);
    EXPECT_EQ(reference.fault, c.fault) << c.what;
    if (c.fault == 0) {
        EXPECT_TRUE(reference.value == c.value) << c.what << ": the reference";
    }
}

TEST(PowerTest, errorsValuesAndSpecialOperands) {
    const Case cases[] = {
        // Steps 1 to 3.
        valueCase("0^0", positiveZero, positiveZero, load(1)),
        valueCase("5^0", load(5), positiveZero, load(1)),
        valueCase("NaN^0", notANumber, negativeZero, load(1)),
        valueCase("0^2", positiveZero, load(2), positiveZero),
        valueCase("-0^2", negativeZero, load(2), positiveZero),
        faultCase("0^-1", positiveZero, load(-1), domainFault),
        faultCase("-0^-1", negativeZero, load(-1), domainFault),
        valueCase("0^NaN", positiveZero, notANumber, positiveZero),
        faultCase("(-8)^(1/3)", load(-8), oneThird, domainFault),
        faultCase("(-2)^0.5", load(-2), load(0.5f), domainFault),
        faultCase("(-2)^2^64", load(-2), powerOfTwo(64), domainFault),
        faultCase("(-2)^NaN", load(-2), notANumber, domainFault),
        faultCase("(-2)^inf", load(-2), infinity, domainFault),
        valueCase("(-3)^2", load(-3), load(2), load(9)),
        valueCase("(-2)^3", load(-2), load(3), load(-8)),
        valueCase("(-2)^-3", load(-2), load(-3), load(-0.125f)),
        valueCase("(-1)^(2^63+1)", load(-1), whole(topBit + 1), load(-1)),
        valueCase("(-1)^(2^64-1)", load(-1), whole(~std::uint64_t{0}), load(-1)),
        valueCase("(-1)^(2^64-2)", load(-1), whole(~std::uint64_t{1}), load(1)),
        // Exact results.
        valueCase("2^2", load(2), load(2), load(4)),
        valueCase("4^0.5", load(4), load(0.5f), load(2)),
        valueCase("0.5^10", load(0.5f), load(10), powerOfTwo(-10)),
        valueCase("1^5", load(1), load(5), load(1)),
        valueCase("1^-7.5", load(1), load(-7.5f), load(1)),
        valueCase("1^1e30", load(1), load(1e30f), load(1)),
        // The calculator's own: the cube roots of the binary32 one third and
        // the square of 10, one unit below 100 with correctly rounded steps.
        valueCase("1000^(1/3)", load(1000), oneThird, {0xA00000B834F1BF1F, 16386}),
        valueCase("10^2", load(10), load(2), {0xC7FFFFFFFFFFFFFF, 16389}),
        // Step 5 and the ends of the range.
        faultCase("1.123^195793", load(1.123f), load(195793), overflowFault),
        valueCase("1.123^100000", load(1.123f), load(100000), infinity),
        valueCase("1.123^-200000", load(1.123f), load(-200000), positiveZero),
        faultCase("(-1.123)^195793", load(-1.123f), load(195793), overflowFault),
        valueCase("(-1.123)^-200001", load(-1.123f), load(-200001), positiveZero),
        faultCase("2^32767.5", load(2), load(32767.5f), overflowFault),
        valueCase("2^-32767.5", load(2), load(-32767.5f), positiveZero),
        valueCase("2^32767", load(2), load(32767), infinity),
        valueCase("(-2)^32767", load(-2), load(32767), negativeInfinity),
        valueCase("2^16383", load(2), load(16383), powerOfTwo(16383)),
        valueCase("2^16384", load(2), load(16384), infinity),
        // Gradual underflow: exact subnormals, and the tie at half the
        // smallest one, which goes to the even zero.
        valueCase("2^-16400", load(2), load(-16400), powerOfTwo(-16400)),
        valueCase("0.5^16445", load(0.5f), load(16445), powerOfTwo(-16445)),
        valueCase("0.5^16446", load(0.5f), load(16446), positiveZero),
        valueCase("(-0.5)^16445", load(-0.5f), load(16445), {1, 0x8000}),
        // Operands that are not finite: log2 of an infinity is infinite, and
        // an infinite exponent times log2 1 is not a number.
        faultCase("inf^2", infinity, load(2), overflowFault),
        valueCase("inf^-2", infinity, load(-2), positiveZero),
        faultCase("(-inf)^3", negativeInfinity, load(3), overflowFault),
        faultCase("1^inf", load(1), infinity, overflowFault),
        valueCase("0.5^inf", load(0.5f), infinity, positiveZero),
        valueCase("2^-inf", load(2), negativeInfinity, positiveZero),
        faultCase("NaN^2", notANumber, load(2), overflowFault),
        faultCase("2^NaN", load(2), notANumber, overflowFault),
    };
    for (const Case& c : cases) expectPower(c);
}

TEST(PowerTest, cubeRootsStoreAsTheCalculatorShowsThem) {
    const struct {
        float base;
        float stored;
    } cases[] = {{1000, 10.000000953674316f}, {8, 2}, {27, 3}, {0.125f, 0.5f}};
    for (const auto& c : cases) {
        Faults fault = 0;
        const Float80 root = software::power(load(c.base), oneThird, fault);
        EXPECT_EQ(fault, 0u);
        EXPECT_EQ(powerReference::store(root), c.stored) << c.base;
    }
}

TEST(PowerTest, powersOfTwoAreExact) {
    for (int e = -40; e <= 40; ++e)
        for (int k = -400; k <= 400; ++k) {
            const long product = static_cast<long>(e) * k;
            if (product < -16445 || product > 16383) continue;
            Faults fault = 0;
            const Float80 result =
                software::power(powerOfTwo(e), load(static_cast<float>(k)), fault);
            ASSERT_EQ(fault, 0u);
            ASSERT_TRUE(result == powerOfTwo(static_cast<int>(product)))
                << "(2^" << e << ")^" << k << " = " << describe(result);
        }
}

} // namespace
} // namespace veskaron
