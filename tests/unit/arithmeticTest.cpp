// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/reals.hpp"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

#include "arithmetic/route.hpp"
#include "arithmetic/software/primitives.hpp"
#include "arithmetic/x87.hpp"
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"
#include "tests/unit/float80Testing.hpp"

namespace veskaron {
namespace {

using namespace testing80;

// The real nearest to one third: 0.3333333432674408, a little more than 1/3.
constexpr Real oneThird{std::bit_cast<float>(0x3EAAAAABu)};

// A float argument widens to double without loss, so d(1.123f) is the value of the
// single-precision number and d(1.123) would be a different one.
constexpr Float80 d(double value) {
    return loadDouble(value);
}
// Integer arguments such as ext(2) convert to double and land here. Values that need more than 53
// bits or a wider exponent go through the Float80 overload instead.
Extended ext(double value) {
    return Extended{d(value)};
}
Extended ext(Float80 value) {
    return Extended{value};
}

// Above any double: 2^13287 is about 1e4000, 2^-13287 about 1e-4000.
constexpr Float80 huge = scaled(1, 13287);
// Both constants fit the extended format, but their squares do not: 2^26574 passes the upper limit
// of 2^16384, and 2^-26574 lies below the smallest subnormal, 2^-16445. The overflow and underflow
// cases depend on this.
constexpr Float80 tiny = scaled(1, -13287);

// The run-time error that `operation` raises, 0 when it returns.
template <class Operation> unsigned errorOf(Operation operation) {
    // Only RunTimeError is turned into a number. Another exception type leaves this function and
    // makes the test fail, rather than passing for "no error".
    try {
        operation();
    } catch (const RunTimeError& error) {
        return error.number;
    }
    return 0;
}

// Returns where the error was raised, as errorOf returns which error it was. The operation has to
// fail for the result to mean anything.
template <class Operation> ErrorLocation locationOf(Operation operation) {
    try {
        operation();
    } catch (const RunTimeError& error) {
        return error.location;
    }
    // ADD_FAILURE records the failure and lets execution go on, which a function with a return
    // value needs; the fatal FAIL works only in functions returning void.
    ADD_FAILURE() << "no run-time error";
    return {};
}

// Comparing bits separates 0.0f from -0.0f, which == on floats treats as equal.
std::uint32_t realBits(Real x) {
    return std::bit_cast<std::uint32_t>(x.value);
}

class ArithmeticTest : public ::testing::Test {
protected:
    // Runs before every test of the fixture, so a test does not have to rely on the settings that
    // an earlier one left behind.
    void SetUp() override { setArithmeticSettings(); }
};

TEST_F(ArithmeticTest, aRealLoadsExactly) {
    // scaled(m, e) stands for m × 2^e. As static_asserts these also prove that the conversion
    // works in constant expressions. For one third, 0xAAAAAB × 2^-25 is 11184811 / 33554432 =
    // 0.33333334.
    static_assert(Extended(Real{1.0f}).value == scaled(1, 0));
    static_assert(Extended(Real{-0.0f}).value == bits(0x8000, 0));
    static_assert(Extended(oneThird).value == scaled(0xAAAAAB, -25));
    static_assert(Extended(Real{FLT_MAX}).value == scaled(0xFFFFFF, 104));
    static_assert(Extended(Real{0x1p-149f}).value == scaled(1, -149)); // subnormal
    static_assert(Extended(Real{0x3p-149f}).value == scaled(3, -149));
    EXPECT_EQ(load(std::bit_cast<float>(0x7F800000u)), infinity());
    EXPECT_EQ(load(std::bit_cast<float>(0xFF800000u)), infinity(true));
    // A NaN keeps its payload and comes in quiet.
    EXPECT_EQ(load(std::bit_cast<float>(0x7F800001u)), bits(0x7FFF, 0xC000010000000000));
    // The smallest subnormal double is an ordinary normal number in the extended format, whose
    // exponent range is wider, so no bits may be lost here.
    EXPECT_EQ(loadDouble(0x1p-1074), scaled(1, -1074));
    EXPECT_EQ(loadDouble(-1.5), negated(scaled(3, -1)));
}

// The operands are doubles, which hold any Real exactly; the result is a float because it is
// compared after being stored.
struct PowerCase {
    double base;
    double exponent;
    float stored;
};

// Storing absorbs the small excess of the exponent over 1/3, or makes it visible. 8^third is about
// 2.00000004, and the next float after 2 is 2.4e-7 away, so it stores as 2. 1000^third is about
// 10.00000069, past the middle of the 9.5e-7 gap above 10, so it stores as the next float up.
TEST_F(ArithmeticTest, powerStoresTheseReals) {
    const double third = oneThird.value;
    const PowerCase cases[] = {
        {1000, third, 10.000000953674316f}, // the exponent is a little more than 1/3
        {8, third, 2},
        {27, third, 3},
        {0.125, third, 0.5f},
        {-3, 2, 9},
        {-2, 3, -8},
        {-2, -1, -0.5f},
        {0, 2, 0},
        {0, 0, 1},
        {5, 0, 1},
        {0x1p-20, 0, 1},
        {1, 12345.5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "power(" << c.base << ", " << c.exponent << ")");
        EXPECT_EQ(store(power(ext(c.base), ext(c.exponent))).value, c.stored);
    }
}

// These compare the extended value itself, without a store that would hide an error in the low
// bits.
TEST_F(ArithmeticTest, powerIsExactForPowersOfTwoAndUnitBase) {
    EXPECT_EQ(power(ext(2), ext(2)).value, d(4));
    EXPECT_EQ(power(ext(2), ext(-3)).value, d(0.125));
    EXPECT_EQ(power(ext(0.5), ext(10)).value, d(0x1p-10));
    EXPECT_EQ(power(ext(-2), ext(5)).value, d(-32));
    EXPECT_EQ(power(ext(1), oneThird).value, d(1));
}

TEST_F(ArithmeticTest, powerGoesThroughTheExtendedFormat) {
    // 10.000000686... in extended, not the 10.000000953674316 that it stores as.
    const double root = software::storeDouble(power(ext(1000), oneThird).value);
    // The tolerance is far smaller than the gap of about 2.7e-7 to the stored float, so a result
    // rounded to single precision on the way would fail.
    EXPECT_NEAR(root, 10.000000686223856, 1e-12);
    // 2^0.5 to within a few units of the 64-bit significand, not of a double.
    const Float80 squareRoot = power(ext(2), ext(0.5)).value;
    // An exponent field of 0x3FFF puts the root in [1, 2). Without this check the comparison of
    // significands below would say nothing about the value.
    EXPECT_EQ(squareRoot.signExponent, 0x3FFF);
    const std::uint64_t exact = 0xB504F333F9DE6484; // sqrt 2 × 2^63, truncated
    // The smaller significand is subtracted from the larger because the unsigned difference would
    // wrap otherwise. One unit is 2^-63 here, and one unit of a double would be 2048 of them, so a
    // result of only double precision would most likely miss the bound of 4.
    EXPECT_LE(squareRoot.significand > exact ? squareRoot.significand - exact
                                             : exact - squareRoot.significand,
              4u);
}

// Float80 operands are needed because an exponent such as 2^64 - 1 takes 64 significant bits, more
// than a double has.
struct PowerErrorCase {
    Float80 base;
    Float80 exponent;
    unsigned error;
};

// A negative base needs an integer exponent of magnitude below 2^64, and a zero base must not have
// a negative exponent. Overflow depends on exponent × log2(base): 195793 × log2(1.123) is about
// 32767.5, the same bound that the cases with base 2 and 0.5 use directly.
TEST_F(ArithmeticTest, powerRaisesItsErrors) {
    constexpr Float80 largestInteger = scaled(~std::uint64_t{0}, 0); // 2^64 - 1
    const PowerErrorCase cases[] = {
        {d(-8), Extended(oneThird).value, illegalFunctionCall},
        {d(-8), d(-0.5), illegalFunctionCall},
        {d(-8), d(0.5), illegalFunctionCall},
        {d(-2), d(2.5), illegalFunctionCall},
        {d(-2), d(0x1p64), illegalFunctionCall},
        {d(-2), d(-0x1p64), illegalFunctionCall},
        {d(0), d(-1), illegalFunctionCall},
        {d(0), d(-0x1p-100), illegalFunctionCall},
        {d(1.123f), d(195793), overflowError},
        {d(-2), largestInteger, overflowError}, // the largest integer exponent still allowed
        {d(2), d(32767.5), overflowError},
        {d(0.5), d(-32767.5), overflowError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "power(" << ::testing::PrintToString(c.base) << ", "
                                          << ::testing::PrintToString(c.exponent) << ")");
        EXPECT_EQ(errorOf([&] { power(ext(c.base), ext(c.exponent)); }), c.error);
    }
}

TEST_F(ArithmeticTest, powerOverflowAndUnderflowAreQuiet) {
    const Real gaugeConstant{3248.863f};
    const Real base{1.123f};

    // 100000 × log2(1.123) is about 16736. That is beyond the extended range, which ends at
    // 2^16384, but below the bound at which power raises an error, so the result is a quiet
    // infinity that later operations can use.
    const Extended powerOfBase = power(base, Real{100000});
    EXPECT_EQ(powerOfBase.value, infinity());
    EXPECT_EQ((gaugeConstant / powerOfBase).value, d(0));

    const Extended vanishing = power(base, Real{-200000});
    EXPECT_EQ(vanishing.value, d(0));
    // The underflow itself is silent; the error appears only when the zero it produced is used as
    // a divisor.
    EXPECT_EQ(errorOf([&] { gaugeConstant / vanishing; }), divisionByZero);

    // Below the normal range but above the limit of t: a subnormal or zero.
    const Float80 belowNormal = power(ext(2), ext(-16400)).value;
    // 2^-16400 is below the smallest normal number, 2^-16382. A sign and exponent field of 0
    // admits both a positive subnormal and +0.
    EXPECT_EQ(belowNormal.signExponent, 0);
    // The exponent is odd, so the vanishing result may carry a minus sign. compare treats -0 and
    // +0 as equal, so the check holds for either sign.
    const Float80 oddPower = power(ext(-0.5), ext(scaled(~std::uint64_t{0}, 0))).value;
    EXPECT_EQ(compare(ext(oddPower), ext(0)), Ordering::equal);
}

// The two calls give an infinity and a result below the normal range. A status flag left set by
// them could be taken for a fault of the simple operations that follow.
TEST_F(ArithmeticTest, powerLeavesNoFlagsBehind) {
    power(Real{1.123f}, Real{100000});
    power(ext(2), ext(-16400));
    EXPECT_EQ((ext(1) + ext(1)).value, d(2));
    EXPECT_EQ((ext(3) / ext(4)).value, d(0.75));
}

TEST_F(ArithmeticTest, basicOperationsRoundOnceToSixtyFourBits) {
    // A double or a constant folded with other settings would lose these bits.
    const struct {
        // The operators run while the table is being built, so an error raised by one of them ends
        // the test before the loop starts.
        Extended result;
        Float80 expected;
    } cases[] = {
        {ext(1) + ext(scaled(1, -63)), scaled(0x8000000000000001, -63)},
        {ext(1) + ext(scaled(1, -64)), d(1)},                            // tie, to even
        {ext(1) + ext(scaled(3, -64)), scaled(0x8000000000000002, -63)}, // tie, to even
        {ext(1) - ext(scaled(1, -64)), scaled(~std::uint64_t{0}, -64)},  // exact below 1
        {Real{1} / Real{3}, scaled(0xAAAAAAAAAAAAAAAB, -65)},            // rounded up
        {Real{2} / Real{3}, scaled(0xAAAAAAAAAAAAAAAB, -64)},
        {ext(scaled(0x100000001, -32)) * ext(scaled(0x100000001, -32)),
         scaled(0x80000001, -31)},                               // 2^-64 lost
        {Real{16777215} * Real{16777215}, d(281474943156225.0)}, // exact
    };
    // Above 1 the spacing is 2^-63. Adding 3 × 2^-64 lands halfway between one and two units, and
    // the even choice is two. Squaring 1 + 2^-32 gives 1 + 2^-31 + 2^-64, whose last term is
    // exactly half a unit and is dropped, again to even.
    for (const auto& c : cases) EXPECT_EQ(c.result.value, c.expected);
}

// The x87 unit in another precision and rounding, SSE rounding down, then the
// settings of the x87 route put back. The software route has no settings.
[[gnu::noinline]] void unsettleTheX87Unit() {
    if constexpr (x87Available) {
        // Both instructions load their operand from memory, hence the variables and the "m"
        // constraints.
        std::uint16_t otherControlWord = 0x0A7F; // 53-bit precision, rounding up
        std::uint32_t otherControlStatus = 0x3F80;
        asm volatile("fldcw %0" : : "m"(otherControlWord));
        asm volatile("ldmxcsr %0" : : "m"(otherControlStatus));
    }
}

TEST_F(ArithmeticTest, settingsAreRestoredFromAnyState) {
    if constexpr (x87Available) {
        unsettleTheX87Unit();
        // In a build whose arithmetic takes the software route, setArithmeticSettings is not the
        // call that sets up the x87 unit, so its own function is called directly.
        if constexpr (x87Build)
            setArithmeticSettings();
        else
            x87::setSettings();

        Faults faults = 0;
        // Each sum exposes one wrong setting: with 53-bit precision the last bit of the first
        // could not survive, and with rounding up the second would become 1 + 2^-63.
        EXPECT_EQ(x87::add(d(1), scaled(1, -63), faults), scaled(0x8000000000000001, -63));
        EXPECT_EQ(x87::add(d(1), scaled(1, -64), faults), d(1));
        // The second sum is inexact, so this also shows that rounding alone does not count as a
        // fault.
        EXPECT_EQ(faults, 0u);
        // volatile keeps the compiler from folding the division, which must run under the restored
        // settings. Rounding down would give 0x3EAAAAAA.
        volatile float one = 1;
        EXPECT_EQ(one / 3, std::bit_cast<float>(0x3EAAAAABu)); // rounded up, the nearest
    } else {
        GTEST_SKIP() << "no x87 unit";
    }
}

// Shared by the tests of round and floor.
struct RoundCase {
    Float80 value;
    Float80 rounded;
};

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. -32768.5 is below the 16-bit range,
// yet it is accepted because it rounds to -32768.
TEST_F(ArithmeticTest, roundGoesToTheNearestEvenInteger) {
    const RoundCase cases[] = {
        {d(2.5), d(2)},
        {d(3.5), d(4)},
        {d(-2.5), d(-2)},
        {d(32767.49f), d(32767)},
        {d(-32768.5), d(-32768)},
        {d(32766.5), d(32766)},
        {d(0.5), d(0)},
        {scaled(0x8000000000000001, -64), d(1)}, // just above one half
        {d(-1.5), d(-2)},
        {tiny, d(0)},
        {d(-0.4), d(0)}, // an integer has no -0
        {negated(smallestSubnormal), d(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "round(" << ::testing::PrintToString(c.value) << ")");
        EXPECT_EQ(round(ext(c.value)).value, c.rounded);
    }
    // 1.125 inches times 100 is exactly 112.5.
    EXPECT_EQ(round(Real{1.125f} * Real{100}).value, d(112));
}

// The limit applies to the rounded value: 32767.5 would become 32768 and -32768.51 would become
// -32769, so both fail. Infinity and NaN raise the same error.
TEST_F(ArithmeticTest, roundOutsideSixteenBitsIsAnOverflow) {
    for (const Float80 value : {d(32767.5), d(32768), d(-32768.51), d(-32769), d(1e30),
                                negated(huge), infinity(), defaultNaN}) {
        SCOPED_TRACE(::testing::Message() << "round(" << ::testing::PrintToString(value) << ")");
        EXPECT_EQ(errorOf([&] { round(ext(value)); }), overflowError);
    }
}

// The result stays in the extended format, so large values pass through unchanged. Near the 64-bit
// limit the fraction must still be seen: 2^63 - 0.5 gives 2^63 - 1, while its negative gives
// -2^63. Even the tiniest negative subnormal goes to -1, but -0 stays -0.
TEST_F(ArithmeticTest, floorIsExactWithoutRangeLimit) {
    const RoundCase cases[] = {
        {d(-0.5), d(-1)},
        {d(1e30f), d(1e30f)},
        {negated(scaled(0x8000000000000001, -1)), negated(scaled(0x4000000000000001, 0))},
        {scaled(0x8000000000000001, 0), scaled(0x8000000000000001, 0)}, // needs all 64 bits
        {negated(huge), negated(huge)},
        {scaled(~std::uint64_t{0}, -1), scaled(~std::uint64_t{0} >> 1, 0)},
        {negated(scaled(~std::uint64_t{0}, -1)), negated(scaled(std::uint64_t{1} << 63, 0))},
        {bits(0, 32), d(0)}, // 2^-16440, subnormal
        {bits(0x8000, 32), d(-1)},
        {d(7.999999999), d(7)},
        {d(-0.0), d(-0.0)},
        {infinity(true), infinity(true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "floor(" << ::testing::PrintToString(c.value) << ")");
        EXPECT_EQ(floor(ext(c.value)).value, c.rounded);
    }
    EXPECT_EQ(floor(Real{2.5f} + Real{0.5f}).value, d(3));
}

// The name labels a failing case in the test output, and an error of 0 means that the operation
// must return normally.
struct FaultCase {
    const char* name;
    Float80 a;
    char operation;
    Float80 b;
    unsigned error;
};

// Division is the default branch, so an operation character other than +, - or * also divides.
Extended apply(const FaultCase& c) {
    switch (c.operation) {
    case '+': return ext(c.a) + ext(c.b);
    case '-': return ext(c.a) - ext(c.b);
    case '*': return ext(c.a) * ext(c.b);
    default: return ext(c.a) / ext(c.b);
    }
}

// Zero divided by zero and the other invalid operations raise the overflow error, not the division
// error. Results that follow from an infinite or NaN operand without being invalid are quiet, such
// as infinity / 0. largest + 1 is quiet too, since the 1 is far below half a unit and rounds away.
TEST_F(ArithmeticTest, faultsOfBasicOperationsRaiseTheirErrors) {
    const FaultCase cases[] = {
        {"non-zero / 0", d(1), '/', d(0), divisionByZero},
        {"negative / -0", d(-3), '/', d(-0.0), divisionByZero},
        {"0 / 0: invalid before zero divide", d(0), '/', d(0), overflowError},
        {"overflow of a product", huge, '*', huge, overflowError},
        {"overflow of a sum", largest, '+', largest, overflowError},
        {"overflow of a difference", negated(largest), '-', largest, overflowError},
        {"overflow of a quotient", largest, '/', d(0.5), overflowError},
        {"infinity - infinity", infinity(), '-', infinity(), overflowError},
        {"0 * infinity", d(0), '*', infinity(), overflowError},
        {"infinity / infinity", infinity(), '/', infinity(true), overflowError},
        {"NaN operand", defaultNaN, '+', d(1), 0},
        {"quiet underflow", smallestNormal, '*', d(0x1p-10), 0},
        {"quiet underflow to zero", tiny, '*', tiny, 0},
        {"subnormal operand", bits(0, std::uint64_t{1} << 61), '+', d(1), 0},
        {"largest finite sum", largest, '+', d(1), 0},
        {"finite / infinity", d(3248.863f), '/', infinity(), 0},
        {"infinity / 0", infinity(), '/', d(0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { apply(c); }), c.error);
    }
    // 2^-16382 × 2^-10 moves the leading bit from position 63 to 53 with a zero exponent field.
    // Nothing is lost, so the subnormal must be exact.
    EXPECT_EQ((ext(smallestNormal) * ext(0x1p-10)).value, bits(0, std::uint64_t{1} << 53));
}

TEST_F(ArithmeticTest, flagsRaisedBeforeAnOperationAreNotItsFaults) {
    if constexpr (x87Available) {
        // Leaves the x87 zero-divide and invalid flags set.
        Faults faults = 0;
        // Called directly, these functions report through faults instead of throwing, so the test
        // can go on with the flags still set in the unit.
        x87::divide(d(1), d(0), faults);
        x87::divide(d(0), d(0), faults);
    }
    EXPECT_EQ(errorOf([] { ext(1) + ext(2); }), 0u);
    EXPECT_EQ(errorOf([] { store(ext(1)); }), 0u);
}

// The invalid member says whether invalidFault is expected along with the result; a quiet NaN
// passes through without it.
struct NaNCase {
    Float80 a;
    Float80 b;
    Float80 result;
    bool invalid;
};

TEST_F(ArithmeticTest, aNaNOperandComesOutAsTheX87GivesIt) {
    constexpr Float80 quietSmall = bits(0x7FFF, 0xC000000000000001);
    constexpr Float80 quietLarge = bits(0xFFFF, 0xC000000000000002);
    // Bit 62 is the quiet bit. It is clear here, and quieting sets it, turning 0x8000000000000005
    // into 0xC000000000000005 with sign and payload kept.
    constexpr Float80 signaling = bits(0xFFFF, 0x8000000000000005);
    // A non-zero exponent field with the integer bit clear is an encoding that the x87 rejects as
    // invalid. It yields the default NaN even when the other operand is a quiet NaN.
    constexpr Float80 unnormal = bits(0x3FFF, 0x4000000000000000);
    const NaNCase cases[] = {
        {quietSmall, d(1), quietSmall, false},
        {d(1), quietLarge, quietLarge, false},
        {quietSmall, quietLarge, quietLarge, false}, // the larger significand
        {quietLarge, quietSmall, quietLarge, false},
        {quietSmall, negated(quietSmall), quietSmall, false}, // equal: the positive one
        {negated(quietSmall), negated(quietSmall), negated(quietSmall), false},
        {signaling, d(1), bits(0xFFFF, 0xC000000000000005), true}, // quieted
        {signaling, quietSmall, quietSmall, true},
        {unnormal, d(1), defaultNaN, true},
        {unnormal, quietSmall, defaultNaN, true},
        {bits(0x7FFF, 0), d(1), defaultNaN, true}, // a pseudo-infinity
    };
    using Operation = Float80 (*)(Float80, Float80, Faults&);
    // One table serves all four operations because the operands alone decide the result. For
    // subtraction this means that a NaN on the right keeps its sign and is not negated.
    for (const Operation operation :
         {software::add, software::subtract, software::multiply, software::divide}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(c.a) << " and "
                                              << ::testing::PrintToString(c.b));
            Faults faults = 0;
            EXPECT_EQ(operation(c.a, c.b, faults), c.result);
            // The whole fault set is compared, so an additional fault beside the invalid one would
            // fail as well.
            EXPECT_EQ(faults, c.invalid ? unsigned{invalidFault} : 0u);
        }
    }
}

// With a zero exponent field the scale is the same as with a field of 1. Setting the integer bit
// therefore gives a value in the normal range with two encodings; results must use field 1, and
// compare must see both as equal.
TEST_F(ArithmeticTest, aPseudoDenormalCountsAsTheSmallestNormal) {
    Faults faults = 0;
    EXPECT_EQ(software::add(bits(0, integerBit | 1), d(0), faults), bits(1, integerBit | 1));
    EXPECT_EQ(software::multiply(bits(0, integerBit), d(1), faults), smallestNormal);
    EXPECT_EQ(software::compare(bits(0, integerBit), smallestNormal), Ordering::equal);
    EXPECT_EQ(faults, 0u);
}

struct StoreCase {
    Float80 value;
    float stored;
};

// 1 + 2^-24 + 2^-60 tells one rounding from two. Rounding to a double first would drop 2^-60 and
// leave a tie, which goes to 1, while a single rounding goes up to 1 + 2^-23. Among the
// subnormals, 0xFFFFFF × 2^-150 is 8388607.5 units of 2^-149 and goes to the even 8388608, which
// is 2^-126.
TEST_F(ArithmeticTest, storeRoundsOnceToTheNearestReal) {
    const StoreCase cases[] = {
        {scaled(0x1000001, -24), 1},                             // tie, to even
        {scaled(0x1000003, -24), 1 + 0x1p-22f},                  // tie, to even
        {scaled(0x1000001000000001, -60), 1 + 0x1p-23f},         // not twice rounded
        {d(1e-40), 9.99994610111476e-41f},                       // subnormal
        {scaled(1, -150), 0},                                    // tie with zero
        {scaled((std::uint64_t{1} << 50) + 1, -200), 0x1p-149f}, // just above it
        {scaled(3, -150), 0x1p-148f},                            // tie, to even
        {d(1e-46), 0},
        {d(-1e-46), -0.0f},
        {scaled(0xFFFFFF7FFFFFFFFF, 64), FLT_MAX}, // just below the overflow limit
        {negated(scaled(0xFFFFFF7FFFFFFFFF, 64)), -FLT_MAX},
        {scaled(0xFFFFFF, -150), 0x1p-126f}, // a subnormal rounding up to the smallest normal
        {tiny, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "store(" << ::testing::PrintToString(c.value) << ")");
        // The bits are compared because -1e-46 must store as -0, not as +0.
        EXPECT_EQ(realBits(store(ext(c.value))), std::bit_cast<std::uint32_t>(c.stored));
    }
}

// 2^128 - 2^103 is the midpoint between FLT_MAX and 2^128. The tie goes to the even side, which is
// upward, so this is the smallest magnitude that overflows.
TEST_F(ArithmeticTest, storeOfTooLargeAMagnitudeIsAnOverflow) {
    for (const Float80 value : {d(3.5e38), d(0x1p128 - 0x1p103), d(-(0x1p128 - 0x1p103)), huge,
                                infinity(), infinity(true), defaultNaN}) {
        SCOPED_TRACE(::testing::Message() << "store(" << ::testing::PrintToString(value) << ")");
        EXPECT_EQ(errorOf([&] { store(ext(value)); }), overflowError);
    }
}

struct CompareCase {
    Float80 a;
    Float80 b;
    Ordering ordering;
};

// Callers get one of three orderings even for a NaN, which comes out as greater. For negative
// operands the order of magnitudes is reversed, so -largest is less than -huge.
TEST_F(ArithmeticTest, compareIsExact) {
    const CompareCase cases[] = {
        {d(0.0), d(-0.0), Ordering::equal},
        {d(1), d(1), Ordering::equal},
        {d(1.0000001192092896f), d(1), Ordering::greater}, // the real next above 1
        {d(0.99999994f), d(1), Ordering::less},            // the real next below 1
        {scaled(0x8000000000000001, -63), d(1), Ordering::greater},
        {negated(largest), negated(huge), Ordering::less},
        {smallestSubnormal, d(0), Ordering::greater},
        {negated(smallestSubnormal), d(0), Ordering::less},
        {smallestSubnormal, smallestNormal, Ordering::less},
        {infinity(true), negated(largest), Ordering::less},
        {d(-2), d(-1), Ordering::less},
        {defaultNaN, d(1), Ordering::greater}, // neither less nor equal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "compare(" << ::testing::PrintToString(c.a) << ", "
                                          << ::testing::PrintToString(c.b) << ")");
        EXPECT_EQ(compare(ext(c.a), ext(c.b)), c.ordering);
    }
    EXPECT_TRUE(isEqual(Real{1}, Real{1}));
    EXPECT_FALSE(isEqual(Real{1.0000001192092896f}, Real{1}));
    EXPECT_TRUE(isLess(Real{0.99999994f}, Real{1}));
    EXPECT_FALSE(isLess(Real{1}, Real{1}));
}

TEST_F(ArithmeticTest, wordArithmeticInHalvesMatchesTheWideIntegers) {
    // The fixed seed gives the same operands in every run, so a failure can be repeated.
    std::mt19937_64 random(0x5EED0010);
    for (int i = 0; i < 20000; ++i) {
        // Setting the integer bit gives the divisor its top bit and also keeps it from being zero,
        // which the remainder below needs.
        const std::uint64_t a = random(), b = random() | integerBit;
        const software::TwoWords product = software::multiplyWords(a, b);
        const software::TwoWords halves = software::portableMultiply(a, b);
        EXPECT_EQ(halves.high, product.high);
        EXPECT_EQ(halves.low, product.low);
        // The high word is reduced below b so that the quotient fits in one word; with a high word
        // of b or more it would reach 2^64.
        const software::TwoWords dividend{random() % b, random()};
        const software::QuotientWord q = software::divideWords(dividend, b);
        const software::QuotientWord inHalves = software::portableDivide(dividend, b);
        EXPECT_EQ(inHalves.quotient, q.quotient);
        EXPECT_EQ(inHalves.remainder, q.remainder);
        // Stops after the first failing round instead of reporting up to 20000 of them.
        if (::testing::Test::HasFailure()) break;
    }
}

// Two different places that divide by zero. The quotient is kept, as the
// calculator keeps its results: a call in tail position would report the
// caller's caller.
volatile std::uint64_t kept;
// Without inlining the division has one place in the program, so two calls of this function report
// the same offset.
[[gnu::noinline]] void divideOneByZero() {
    kept = (Real{1} / Real{0}).value.significand;
}
[[gnu::noinline]] void divideTwoByZero() {
    kept = (Real{2} / Real{0}).value.significand;
}

TEST_F(ArithmeticTest, anErrorNamesTheCallThatFailed) {
    const ErrorLocation first = locationOf(divideOneByZero);
    // The first check shows that a repeated failure gives a stable location, the second that the
    // location tells two call sites apart.
    EXPECT_EQ(locationOf(divideOneByZero).offset, first.offset);
    EXPECT_NE(locationOf(divideTwoByZero).offset, first.offset);

    // Each operation reports its caller, not a point inside the arithmetic.
    const ErrorLocation sites[] = {
        locationOf([] { ext(largest) + ext(largest); }),
        locationOf([] { ext(largest) * ext(2); }),
        locationOf([] { power(ext(-8), oneThird); }),
        locationOf([] { round(ext(1e9)); }),
        locationOf([] { store(ext(1e39)); }),
    };
    // Compares each pair once. Two operations that reported a shared point inside the arithmetic
    // would show up as equal offsets.
    for (std::size_t i = 0; i < std::size(sites); ++i)
        for (std::size_t j = i + 1; j < std::size(sites); ++j)
            EXPECT_NE(sites[i].offset, sites[j].offset) << i << " " << j;

    // Static storage gives the marker a fixed address and lets the lambda use it without a
    // capture.
    static const char marker = 0;
    // An address passed to store replaces the caller as the reported place, so the error must
    // match the location computed from the marker.
    const ErrorLocation named = locationOf([] { store(ext(1e39), &marker); });
    EXPECT_EQ(named.offset, errorLocation(&marker).offset);
    EXPECT_EQ(named.segment, errorLocation(&marker).segment);
}

} // namespace
} // namespace veskaron
