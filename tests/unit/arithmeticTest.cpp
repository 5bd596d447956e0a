// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/arithmetic.hpp"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

namespace veskaron {
namespace {

// The real nearest to one third: 0.3333333432674408, a little more than 1/3.
const Real oneThird{std::bit_cast<float>(0x3EAAAAABu)};

Extended ext(long double value) {
    return Extended{value};
}

// The run-time error that `operation` raises, 0 when it returns.
template <class Operation> unsigned errorOf(Operation operation) {
    try {
        operation();
    } catch (const RunTimeError& error) {
        return error.number;
    }
    return 0;
}

template <class Operation> ErrorLocation locationOf(Operation operation) {
    try {
        operation();
    } catch (const RunTimeError& error) {
        return error.location;
    }
    ADD_FAILURE() << "no run-time error";
    return {};
}

class ArithmeticTest : public ::testing::Test {
protected:
    void SetUp() override { setArithmeticSettings(); }
};

struct PowerCase {
    long double base;
    long double exponent;
    float stored;
};

TEST_F(ArithmeticTest, powerStoresTheseReals) {
    const long double third = oneThird.value;
    const PowerCase cases[] = {
        {1000, third, 10.000000953674316f}, // the exponent is a little more than 1/3
        {8, third, 2},
        {27, third, 3},
        {0.125L, third, 0.5f},
        {-3, 2, 9},
        {-2, 3, -8},
        {-2, -1, -0.5f},
        {0, 2, 0},
        {0, 0, 1},
        {5, 0, 1},
        {0x1p-20L, 0, 1},
        {1, 12345.5L, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "power(" << c.base << ", " << c.exponent << ")");
        EXPECT_EQ(store(power(ext(c.base), ext(c.exponent))).value, c.stored);
    }
}

TEST_F(ArithmeticTest, powerIsExactForPowersOfTwoAndUnitBase) {
    EXPECT_EQ(power(ext(2), ext(2)).value, 4.0L);
    EXPECT_EQ(power(ext(2), ext(-3)).value, 0.125L);
    EXPECT_EQ(power(ext(0.5L), ext(10)).value, 0x1p-10L);
    EXPECT_EQ(power(ext(-2), ext(5)).value, -32.0L);
    EXPECT_EQ(power(ext(1), ext(oneThird.value)).value, 1.0L);
}

TEST_F(ArithmeticTest, powerGoesThroughTheExtendedFormat) {
    // 10.000000686... in extended, not the 10.000000953674316 that it stores as.
    const long double root = power(ext(1000), oneThird).value;
    EXPECT_NEAR(static_cast<double>(root), 10.000000686223856, 1e-12);
    // 2^0.5 to within a few units of the 64-bit significand, not of a double.
    EXPECT_LE(std::fabs(power(ext(2), ext(0.5L)).value - std::sqrt(2.0L)), 4 * 0x1p-63L);
}

struct PowerErrorCase {
    long double base;
    long double exponent;
    unsigned error;
};

TEST_F(ArithmeticTest, powerRaisesItsErrors) {
    const PowerErrorCase cases[] = {
        {-8, oneThird.value, illegalFunctionCall},
        {-8, -0.5L, illegalFunctionCall},
        {-8, 0.5L, illegalFunctionCall},
        {-2, 2.5L, illegalFunctionCall},
        {-2, 0x1p64L, illegalFunctionCall},
        {-2, -0x1p64L, illegalFunctionCall},
        {0, -1, illegalFunctionCall},
        {0, -0x1p-100L, illegalFunctionCall},
        {1.123f, 195793, overflowError},
        {-2, 0x1p64L - 1, overflowError}, // the largest integer exponent still allowed
        {2, 32767.5L, overflowError},
        {0.5L, -32767.5L, overflowError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "power(" << c.base << ", " << c.exponent << ")");
        EXPECT_EQ(errorOf([&] { power(ext(c.base), ext(c.exponent)); }), c.error);
    }
}

TEST_F(ArithmeticTest, powerOverflowAndUnderflowAreQuiet) {
    const Real gaugeConstant{3248.863f};
    const Real base{1.123f};

    const Extended huge = power(base, Real{100000});
    EXPECT_TRUE(std::isinf(huge.value));
    EXPECT_GT(huge.value, 0);
    EXPECT_EQ((gaugeConstant / huge).value, 0.0L);

    const Extended tiny = power(base, Real{-200000});
    EXPECT_EQ(tiny.value, 0.0L);
    EXPECT_EQ(errorOf([&] { gaugeConstant / tiny; }), divisionByZero);

    // Below the normal range but above the limit of t: a subnormal or zero.
    const long double belowNormal = power(ext(2), ext(-16400)).value;
    EXPECT_GE(belowNormal, 0.0L);
    EXPECT_LT(belowNormal, LDBL_MIN);
    EXPECT_EQ(power(ext(-0.5L), ext(0x1p64L - 1)).value, 0.0L);
}

TEST_F(ArithmeticTest, powerLeavesNoFlagsBehind) {
    power(Real{1.123f}, Real{100000});
    power(ext(2), ext(-16400));
    EXPECT_EQ((ext(1) + ext(1)).value, 2.0L);
    EXPECT_EQ((ext(3) / ext(4)).value, 0.75L);
}

TEST_F(ArithmeticTest, basicOperationsRoundOnceToSixtyFourBits) {
    // A double or a constant folded with other settings would lose these bits.
    EXPECT_EQ((ext(1) + ext(0x1p-63L)).value, 1 + 0x1p-63L);
    EXPECT_EQ((ext(1) + ext(0x1p-64L)).value, 1.0L);               // tie, to even
    EXPECT_EQ((ext(1) + ext(0x3p-64L)).value, 1 + 0x1p-62L);       // tie, to even
    EXPECT_EQ((ext(1) - ext(0x1p-64L)).value, 1 - 0x1p-64L);       // exact below 1
    EXPECT_EQ((Real{1} / Real{3}).value, 0xA.AAAAAAAAAAAAAABp-5L); // rounded up
    EXPECT_EQ((Real{2} / Real{3}).value, 0xA.AAAAAAAAAAAAAABp-4L);
    EXPECT_EQ((ext(1 + 0x1p-32L) * ext(1 + 0x1p-32L)).value, 1 + 0x1p-31L); // 2^-64 lost
    EXPECT_EQ((Real{16777215} * Real{16777215}).value, 281474943156225.0L); // exact
}

TEST_F(ArithmeticTest, settingsAreRestoredFromAnyState) {
    // 53-bit precision, rounding up; SSE rounding down.
    std::uint16_t otherControlWord = 0x0A7F;
    std::uint32_t otherControlStatus = 0x3F80;
    asm volatile("fldcw %0" : : "m"(otherControlWord));
    asm volatile("ldmxcsr %0" : : "m"(otherControlStatus));
    setArithmeticSettings();

    EXPECT_EQ((ext(1) + ext(0x1p-63L)).value, 1 + 0x1p-63L);
    EXPECT_EQ((ext(1) + ext(0x1p-64L)).value, 1.0L);
    volatile float one = 1;
    EXPECT_EQ(one / 3, std::bit_cast<float>(0x3EAAAAABu)); // rounded up, the nearest
}

struct RoundCase {
    long double value;
    long double rounded;
};

TEST_F(ArithmeticTest, roundGoesToTheNearestEvenInteger) {
    const RoundCase cases[] = {
        {2.5L, 2},           {3.5L, 4},         {-2.5L, -2}, {32767.49f, 32767},
        {-32768.5L, -32768}, {32766.5L, 32766}, {0.5L, 0},   {0.5L + 0x1p-64L, 1},
        {-1.5L, -2},         {1e-4000L, 0},     {-0.4L, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "round(" << c.value << ")");
        const long double rounded = round(ext(c.value)).value;
        EXPECT_EQ(rounded, c.rounded);
        EXPECT_EQ(std::signbit(rounded), std::signbit(c.rounded)); // an integer has no -0
    }
    // 1.125 inches times 100 is exactly 112.5.
    EXPECT_EQ(round(Real{1.125f} * Real{100}).value, 112.0L);
}

TEST_F(ArithmeticTest, roundOutsideSixteenBitsIsAnOverflow) {
    for (const long double value : {32767.5L, 32768.0L, -32768.51L, -32769.0L, 1e30L, -1e4000L}) {
        SCOPED_TRACE(::testing::Message() << "round(" << value << ")");
        EXPECT_EQ(errorOf([&] { round(ext(value)); }), overflowError);
    }
}

TEST_F(ArithmeticTest, floorIsExactWithoutRangeLimit) {
    const RoundCase cases[] = {
        {-0.5L, -1},
        {1e30f, 1e30f},
        {-0x1p62L - 0.5L, -0x1p62L - 1}, // needs all 64 significand bits
        {0x1p63L + 1, 0x1p63L + 1},
        {-1e4000L, -1e4000L},
        {0x1p-16440L, 0},
        {-0x1p-16440L, -1},
        {7.999999999L, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "floor(" << c.value << ")");
        EXPECT_EQ(floor(ext(c.value)).value, c.rounded);
    }
    EXPECT_EQ(floor(Real{2.5f} + Real{0.5f}).value, 3.0L);
}

struct FaultCase {
    const char* name;
    long double a;
    char operation;
    long double b;
    unsigned error;
};

Extended apply(const FaultCase& c) {
    switch (c.operation) {
    case '+': return ext(c.a) + ext(c.b);
    case '-': return ext(c.a) - ext(c.b);
    case '*': return ext(c.a) * ext(c.b);
    default: return ext(c.a) / ext(c.b);
    }
}

TEST_F(ArithmeticTest, faultsOfBasicOperationsRaiseTheirErrors) {
    const long double infinity = std::numeric_limits<long double>::infinity();
    const FaultCase cases[] = {
        {"non-zero / 0", 1, '/', 0, divisionByZero},
        {"negative / -0", -3, '/', -0.0L, divisionByZero},
        {"0 / 0: invalid before zero divide", 0, '/', 0, overflowError},
        {"overflow of a product", 1e4000L, '*', 1e4000L, overflowError},
        {"overflow of a sum", LDBL_MAX, '+', LDBL_MAX, overflowError},
        {"overflow of a difference", -LDBL_MAX, '-', LDBL_MAX, overflowError},
        {"overflow of a quotient", LDBL_MAX, '/', 0.5L, overflowError},
        {"infinity - infinity", infinity, '-', infinity, overflowError},
        {"0 * infinity", 0, '*', infinity, overflowError},
        {"quiet underflow", LDBL_MIN, '*', 0x1p-10L, 0},
        {"quiet underflow to zero", 1e-4000L, '*', 1e-4000L, 0},
        {"subnormal operand", LDBL_MIN / 4, '+', 1, 0},
        {"largest finite sum", LDBL_MAX, '+', 1, 0},
        {"finite / infinity", 3248.863f, '/', infinity, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { apply(c); }), c.error);
    }
    EXPECT_EQ((ext(LDBL_MIN) * ext(0x1p-10L)).value, LDBL_MIN * 0x1p-10L);
}

TEST_F(ArithmeticTest, flagsRaisedBeforeAnOperationAreNotItsFaults) {
    volatile long double zero = 0;
    volatile long double stale = 1 / zero; // leaves the zero-divide flag set
    volatile long double invalid = zero / zero;
    static_cast<void>(stale);
    static_cast<void>(invalid);
    EXPECT_EQ(errorOf([] { ext(1) + ext(2); }), 0u);
    EXPECT_EQ(errorOf([] { store(ext(1)); }), 0u);
}

struct StoreCase {
    long double value;
    float stored;
};

TEST_F(ArithmeticTest, storeRoundsOnceToTheNearestReal) {
    const StoreCase cases[] = {
        {1 + 0x1p-24L, 1},                       // tie, to even
        {1 + 0x3p-24L, 1 + 0x1p-22f},            // tie, to even
        {1 + 0x1p-24L + 0x1p-60L, 1 + 0x1p-23f}, // no double rounding through a double
        {1e-40L, 9.99994610111476e-41f},         // subnormal
        {0x1p-150L, 0},                          // tie with zero
        {0x1p-150L + 0x1p-200L, 0x1p-149f},      // just above it
        {0x3p-150L, 0x1p-148f},                  // tie, to even
        {1e-46L, 0},
        {-1e-46L, -0.0f},
        {0x1p128L - 0x1p103L - 0x1p64L, FLT_MAX}, // just below the overflow limit
        {-(0x1p128L - 0x1p103L - 0x1p64L), -FLT_MAX},
        {1e-4000L, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "store(" << c.value << ")");
        const float stored = store(ext(c.value)).value;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(stored), std::bit_cast<std::uint32_t>(c.stored));
    }
}

TEST_F(ArithmeticTest, storeOfTooLargeAMagnitudeIsAnOverflow) {
    const long double infinity = std::numeric_limits<long double>::infinity();
    for (const long double value :
         {3.5e38L, 0x1p128L - 0x1p103L, -(0x1p128L - 0x1p103L), 1e4000L, infinity, -infinity,
          std::numeric_limits<long double>::quiet_NaN()}) {
        SCOPED_TRACE(::testing::Message() << "store(" << value << ")");
        EXPECT_EQ(errorOf([&] { store(ext(value)); }), overflowError);
    }
}

struct CompareCase {
    long double a;
    long double b;
    Ordering ordering;
};

TEST_F(ArithmeticTest, compareIsExact) {
    const CompareCase cases[] = {
        {0.0L, -0.0L, Ordering::equal},
        {1, 1, Ordering::equal},
        {1.0000001192092896f, 1, Ordering::greater}, // the real next above 1
        {0.99999994f, 1, Ordering::less},            // the real next below 1
        {1 + 0x1p-63L, 1, Ordering::greater},
        {-LDBL_MAX, -1e4000L, Ordering::less},
        {LDBL_TRUE_MIN, 0, Ordering::greater},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "compare(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(compare(ext(c.a), ext(c.b)), c.ordering);
    }
    EXPECT_TRUE(isEqual(Real{1}, Real{1}));
    EXPECT_FALSE(isEqual(Real{1.0000001192092896f}, Real{1}));
    EXPECT_TRUE(isLess(Real{0.99999994f}, Real{1}));
    EXPECT_FALSE(isLess(Real{1}, Real{1}));
}

// Two different places that divide by zero.
[[gnu::noinline]] void divideOneByZero() {
    Real{1} / Real{0};
}
[[gnu::noinline]] void divideTwoByZero() {
    Real{2} / Real{0};
}

TEST_F(ArithmeticTest, anErrorNamesTheCallThatFailed) {
    const ErrorLocation first = locationOf(divideOneByZero);
    EXPECT_EQ(locationOf(divideOneByZero).offset, first.offset);
    EXPECT_NE(locationOf(divideTwoByZero).offset, first.offset);

    // Each operation reports its caller, not a point inside the arithmetic.
    const ErrorLocation sites[] = {
        locationOf([] { ext(LDBL_MAX) + ext(LDBL_MAX); }),
        locationOf([] { ext(LDBL_MAX) * ext(2); }),
        locationOf([] { power(ext(-8), oneThird); }),
        locationOf([] { round(ext(1e9L)); }),
        locationOf([] { store(ext(1e39L)); }),
    };
    for (std::size_t i = 0; i < std::size(sites); ++i)
        for (std::size_t j = i + 1; j < std::size(sites); ++j)
            EXPECT_NE(sites[i].offset, sites[j].offset) << i << " " << j;

    static const char marker = 0;
    const ErrorLocation named = locationOf([] { store(ext(1e39L), &marker); });
    EXPECT_EQ(named.offset, errorLocation(&marker).offset);
    EXPECT_EQ(named.segment, errorLocation(&marker).segment);
}

} // namespace
} // namespace veskaron
