// SPDX-License-Identifier: GPL-3.0-or-later
// The software arithmetic against GNU MPFR, an independent implementation of
// correctly rounded binary floating point: +, -, *, /, floor, round, compare
// and store bit for bit, with their faults; on x86 the software and the x87
// routes bit for bit against each other; power within a few units in the last
// place. VESKARON_ORACLE_SCALE multiplies the number of cases (default 1).

#include "runtime/reals.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <mpfr.h>
#include <random>
#include <string>

#include "arithmetic/arithmeticRoute.hpp"
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"
#include "tests/unit/float80Testing.hpp"
#include "tests/unit/oracleScale.hpp"
#include "tests/unit/powerReference.hpp"

namespace veskaron {
namespace {

using namespace testing80;
using powerReference::Number;

// Extended values to and from MPFR, exactly; the caller then sets the range
// of its operation.
void toMpfr(mpfr_ptr target, Float80 x) {
    powerReference::useWideRange();
    powerReference::setNumber(target, x);
}
Float80 fromMpfr(mpfr_ptr x) {
    return powerReference::bitsOf(x);
}

// A binary format for MPFR. MPFR writes a number as 0.1xxx (binary) times
// 2^e, so its exponents are one more than IEEE's; emin is lowered by the
// precision minus one so that mpfr_subnormalize can reach the smallest
// subnormal.
struct Format {
    mpfr_prec_t precision;
    mpfr_exp_t emin;
    mpfr_exp_t emax;
};
constexpr Format extendedFormat{64, -16444, 16384};
constexpr Format realFormat{24, -148, 128};

void useRange(const Format& format) {
    mpfr_set_emin(format.emin);
    mpfr_set_emax(format.emax);
}

const int count = oracleScale::scaledCount(100000);
// Whether there are cases enough to check how often the faults come.
const bool manyCases = count >= 10000;
constexpr int reportedMismatches = 10;

// What an operation gives: a run-time error, or a value.
struct Outcome {
    unsigned error = 0;
    Float80 value;

    bool operator==(const Outcome& other) const {
        return error == other.error && (error != 0 || value == other.value);
    }
};

// The run-time error of the first fault, as the public operations raise it.
unsigned errorOfFaults(unsigned faults) {
    if ((faults & invalidFault) != 0) return overflowError;
    if ((faults & zeroDivideFault) != 0) return divisionByZero;
    if ((faults & overflowFault) != 0) return overflowError;
    return 0;
}

// The outcome of an MPFR operation that left `result` with `ternary`, under
// the range in force: subnormalised, and its flags turned into run-time errors
// with the same priority as the x87 faults.
unsigned errorFromFlags(mpfr_ptr result, int ternary) {
    ternary = mpfr_check_range(result, ternary, MPFR_RNDN);
    mpfr_subnormalize(result, ternary, MPFR_RNDN);
    if (mpfr_nanflag_p()) return overflowError;
    if (mpfr_divby0_p()) return divisionByZero;
    if (mpfr_overflow_p()) return overflowError;
    return 0;
}

// A finite value of the canonical bits: the integer bit set exactly for
// normal numbers.
Float80 fromParts(bool negative, unsigned field, std::uint64_t significand) {
    significand = field == 0 ? significand & ~integerBit : significand | integerBit;
    return {significand, static_cast<std::uint16_t>((negative ? extendedSignBit : 0) | field)};
}

// The next canonical value up or down in magnitude, for a finite one.
Float80 nextMagnitude(Float80 x, bool up) {
    const std::uint16_t sign = x.signExponent & extendedSignBit;
    unsigned field = x.signExponent & extendedExponentMask;
    std::uint64_t significand = x.significand;
    if (up) {
        if (significand == ~std::uint64_t{0}) {
            significand = integerBit;
            ++field; // may reach the infinity
        } else if (++significand == integerBit && field == 0) {
            field = 1;
        }
    } else if (significand != 0) {
        if (significand == integerBit && field > 1) {
            significand = ~std::uint64_t{0};
            --field;
        } else if (--significand == integerBit - 1 && field == 1) {
            field = 0;
        }
    }
    return {significand, static_cast<std::uint16_t>(sign | field)};
}

Float80 stepped(Float80 x, unsigned steps, bool up) {
    for (; steps > 0; --steps) x = nextMagnitude(x, up);
    return x;
}

// The unbiased exponent of a finite non-zero value.
int exponentOf(Float80 x) {
    const int field = x.signExponent & extendedExponentMask;
    return field != 0 ? field - extendedBias : 1 - extendedBias - std::countl_zero(x.significand);
}

constexpr unsigned largestField = 0x7FFE;

// Seeded operands: random bit patterns, values near powers of two, near the
// overflow and subnormal thresholds of both formats, reals, infinities, and
// partners chosen to cancel, to land near a threshold, or to divide by zero.
class Operands : public testing80::RandomSource {
public:
    using RandomSource::RandomSource;

    // Any value but a NaN.
    Float80 any() {
        switch (below(8)) {
        case 0:
        case 1: return fromParts(coin(), below(largestField + 1), bits());
        case 2: return nearPowerOfTwo();
        case 3: return nearThreshold();
        case 4: return software::load(real());
        case 5: return moderate();
        case 6: return sparse();
        default: return special();
        }
    }

    // A significand of a few bits: its sums and products often land
    // exactly halfway between two extended values.
    Float80 sparse() {
        const std::uint64_t significand =
            integerBit | (std::uint64_t{1} << below(64)) | (std::uint64_t{1} << below(64));
        return fromParts(coin(), extendedBias - 80 + below(160), significand);
    }

    // Any 80 bits, NaNs, unnormals and pseudo-denormals included.
    Float80 anyBits() {
        switch (below(4)) {
        case 0: return {bits(), static_cast<std::uint16_t>(bits())};
        case 1: { // the top exponent: infinities, NaNs, pseudo-NaNs
            const std::uint64_t significand = bits() >> below(64);
            return {coin() ? significand | integerBit : significand,
                    static_cast<std::uint16_t>(coin() ? 0xFFFF : 0x7FFF)};
        }
        case 2: { // a normal exponent without its integer bit, or a subnormal one with it
            const unsigned field = below(3) == 0 ? 0 : below(largestField + 1);
            return {bits() ^ integerBit, static_cast<std::uint16_t>(field)};
        }
        default: return any();
        }
    }

    float real() {
        const auto pattern = static_cast<std::uint32_t>(bits()) & 0xFF7FFFFFu; // finite
        return std::bit_cast<float>(pattern);
    }

    Float80 nearPowerOfTwo() {
        const unsigned field = 1 + below(largestField);
        const std::uint64_t offset = below(4);
        return fromParts(coin(), field, coin() ? integerBit + offset : ~std::uint64_t{0} - offset);
    }

    Float80 nearThreshold() {
        static const std::array<Float80, 12> thresholds{
            largest,
            smallestNormal,
            smallestSubnormal,
            software::loadDouble(0x1p128 - 0x1p103),
            software::loadDouble(0x1p128),
            software::load(FLT_MAX),
            software::load(FLT_MIN),
            scaled(1, -149),
            scaled(1, -150),
            scaled(1, 8191),
            scaled(1, -8191),
            testing80::bits(0, ~integerBit), // the largest subnormal
        };
        Float80 value = stepped(thresholds[below(thresholds.size())], below(4), false);
        if (coin()) value = stepped(value, below(4), true);
        if ((value.signExponent & extendedExponentMask) == extendedExponentMask) value = largest;
        return coin() ? negated(value) : value;
    }

    Float80 moderate() { return fromParts(coin(), extendedBias - 80 + below(160), bits()); }

    Float80 special() {
        static const std::array<Float80, 10> values{software::loadDouble(0.0),
                                                    software::loadDouble(-0.0),
                                                    software::loadDouble(1),
                                                    software::loadDouble(-1),
                                                    software::loadDouble(0.5),
                                                    software::loadDouble(2),
                                                    software::loadDouble(3),
                                                    software::loadDouble(10),
                                                    infinity(),
                                                    infinity(true)};
        return values[below(values.size())];
    }

    // A second operand for `a`.
    Float80 partner(Float80 a, bool forDivision) {
        const bool finiteNonZero =
            (a.signExponent & extendedExponentMask) != extendedExponentMask && a.significand != 0;
        switch (below(6)) {
        case 0: return any();
        case 1: { // a few units away, either sign: cancellation
            if (!finiteNonZero) return any();
            const Float80 b = stepped(a, below(3), coin());
            if ((b.signExponent & extendedExponentMask) == extendedExponentMask) return a;
            return coin() ? negated(b) : b;
        }
        case 2: { // a result near the top or the bottom of the extended range
            if (!finiteNonZero) return any();
            const int exponent = exponentOf(a);
            const int target =
                coin() ? 16383 - static_cast<int>(below(2)) : -16382 - static_cast<int>(below(66));
            const int partnerExponent = forDivision ? exponent - target : target - exponent;
            if (partnerExponent < -16382 || partnerExponent > 16383) return any();
            return fromParts(coin(), static_cast<unsigned>(partnerExponent + extendedBias), bits());
        }
        case 3: return coin() ? a : negated(a);
        case 4: { // an odd multiple of half a unit of a: a sum or difference that ties
            if (!finiteNonZero || forDivision) return any();
            const int exponent = exponentOf(a) - 64;
            const std::uint64_t odd = (bits() >> (1 + below(63))) | 1;
            if (exponent < -16382 || exponent > 16000) return any();
            const Float80 b = scaled(odd, exponent);
            return coin() ? negated(b) : b;
        }
        default: return forDivision && coin() ? software::loadDouble(0) : any();
        }
    }

    // A value to floor or round: mostly within or near the 16-bit range,
    // halfway cases included.
    Float80 forRounding() {
        switch (below(4)) {
        case 0: return any();
        case 1: {
            const Float80 half =
                software::loadDouble(static_cast<double>(below(70000)) - 35000 + 0.5);
            return below(3) == 0 ? half : stepped(half, 1 + below(2), coin());
        }
        case 2: {
            const double edges[] = {32767.5, -32768.5, 32767, -32768, 0.5, -0.5};
            const Float80 value = software::loadDouble(edges[below(std::size(edges))]);
            return stepped(value, below(3), coin());
        }
        default: return fromParts(coin(), extendedBias - 2 + below(20), bits());
        }
    }

    // A value to store: often around a tie between two reals or near the
    // limits of the real range, sometimes a NaN.
    Float80 forStore() {
        switch (below(5)) {
        case 0: return below(8) == 0 ? defaultNaN : any();
        case 1: return fromParts(coin(), extendedBias - 155 + below(285), bits());
        case 2: {
            const float neighbour =
                std::bit_cast<float>(static_cast<std::uint32_t>(bits()) & 0x7F7FFFFFu);
            // The midpoint of a real and the next: exact in extended.
            unsigned faults = 0;
            const Float80 sum =
                software::add(software::load(neighbour),
                              software::load(std::nextafter(neighbour, FLT_MAX)), faults);
            const Float80 tie = software::multiply(sum, software::loadDouble(0.5), faults);
            const Float80 value = below(3) == 0 ? tie : stepped(tie, 1, coin());
            return coin() ? negated(value) : value;
        }
        default: return nearThreshold();
        }
    }
};

class ArithmeticOracleTest : public ::testing::Test {
protected:
    void SetUp() override {
        setArithmeticSettings();
        savedEmin = mpfr_get_emin();
        savedEmax = mpfr_get_emax();
    }
    void TearDown() override {
        mpfr_set_emin(savedEmin);
        mpfr_set_emax(savedEmax);
    }

    // Counts a mismatch, and reports the first few of them.
    void mismatch(const char* what, Float80 a, Float80 b, const Outcome& expected,
                  const Outcome& actual) {
        if (++mismatches > reportedMismatches) return;
        ADD_FAILURE() << what << "(" << ::testing::PrintToString(a) << ", "
                      << ::testing::PrintToString(b) << "): expected error " << expected.error
                      << " value " << ::testing::PrintToString(expected.value) << ", got error "
                      << actual.error << " value " << ::testing::PrintToString(actual.value);
    }

    int mismatches = 0;

private:
    mpfr_exp_t savedEmin = 0;
    mpfr_exp_t savedEmax = 0;
};

using MpfrOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
using Operation = Float80 (*)(Float80, Float80, unsigned&);

struct BasicOperation {
    const char* name;
    MpfrOperation oracle;
    Operation own;
    bool division;
};

const BasicOperation softwareOperations[] = {
    {"add", mpfr_add, software::add, false},
    {"subtract", mpfr_sub, software::subtract, false},
    {"multiply", mpfr_mul, software::multiply, false},
    {"divide", mpfr_div, software::divide, true},
};

// The correctly rounded outcome; `tie` tells whether the exact result lay
// halfway between two extended values (exact in 65 bits, not in 64).
Outcome oracleBinary(MpfrOperation operation, Float80 a, Float80 b, bool& tie) {
    Number x(64), y(64), result(64), wider(65);
    toMpfr(x, a);
    toMpfr(y, b);
    tie = operation(wider, x, y, MPFR_RNDN) == 0 && operation(result, x, y, MPFR_RNDN) != 0;
    useRange(extendedFormat);
    mpfr_clear_flags();
    const unsigned error = errorFromFlags(result, operation(result, x, y, MPFR_RNDN));
    if (error != 0) return {error, {}};
    return {0, fromMpfr(result)};
}

TEST_F(ArithmeticOracleTest, basicOperationsMatchCorrectRounding) {
    Operands operands(0x5EED0001);
    for (const auto& operation : softwareOperations) {
        int errors = 0, ties = 0, subnormals = 0;
        for (int i = 0; i < count; ++i) {
            const Float80 a = operands.any();
            const Float80 b = operands.partner(a, operation.division);
            bool tie = false;
            const Outcome expected = oracleBinary(operation.oracle, a, b, tie);
            ties += tie;
            unsigned faults = 0;
            const Float80 value = operation.own(a, b, faults);
            const Outcome actual{errorOfFaults(faults), value};
            if (!(expected == actual)) mismatch(operation.name, a, b, expected, actual);
            errors += expected.error != 0;
            subnormals += expected.error == 0 && expected.value.signExponent % 0x8000 == 0 &&
                          expected.value.significand != 0;
        }
        // The generator reaches the faults, subnormal results and exact ties
        // (quotients have none), but mostly gives normal values.
        if (manyCases) {
            EXPECT_GT(errors, count / 1000) << operation.name;
            EXPECT_LT(errors, count / 3) << operation.name;
            EXPECT_GT(subnormals, count / 1000) << operation.name;
            if (!operation.division) {
                EXPECT_GT(ties, count / 500) << operation.name;
            }
        }
        RecordProperty(std::string(operation.name) + "Ties", ties);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ArithmeticOracleTest, storeMatchesRoundingToBinary32) {
    Operands operands(0x5EED0002);
    int overflows = 0, subnormals = 0;
    for (int i = 0; i < count; ++i) {
        const Float80 a = operands.forStore();
        Number x(64), result(realFormat.precision);
        toMpfr(x, a);
        useRange(realFormat);
        mpfr_clear_flags();
        Outcome expected;
        expected.error = errorFromFlags(result, mpfr_set(result, x, MPFR_RNDN));
        // No real holds an infinity or a NaN.
        if (mpfr_inf_p(result) || mpfr_nan_p(result)) expected.error = overflowError;
        const float expectedReal = mpfr_get_flt(result, MPFR_RNDN);
        if (expected.error == 0) expected.value = software::load(expectedReal);
        unsigned faults = 0;
        const float stored = software::store(a, faults);
        const Outcome actual{errorOfFaults(faults), software::load(stored)};
        if (!(expected == actual)) mismatch("store", a, {}, expected, actual);
        overflows += expected.error != 0;
        subnormals += expected.error == 0 && expectedReal != 0 && std::fabs(expectedReal) < FLT_MIN;
    }
    if (manyCases) {
        EXPECT_GT(overflows, count / 100);
        EXPECT_GT(subnormals, count / 100);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ArithmeticOracleTest, floorAndRoundMatchExactIntegers) {
    Operands operands(0x5EED0003);
    int roundErrors = 0;
    for (int i = 0; i < count; ++i) {
        const Float80 a = operands.forRounding();
        Number x(64), integer(64);
        toMpfr(x, a);
        useRange(extendedFormat);

        mpfr_floor(integer, x);
        const Outcome expectedFloor{0, fromMpfr(integer)};
        const Outcome actualFloor{0, software::floor(a)};
        if (!(expectedFloor == actualFloor)) mismatch("floor", a, {}, expectedFloor, actualFloor);

        mpfr_rint(integer, x, MPFR_RNDN); // ties to even
        Outcome expectedRound;
        if (mpfr_inf_p(integer) || mpfr_cmp_si(integer, -32768) < 0 ||
            mpfr_cmp_si(integer, 32767) > 0)
            expectedRound.error = overflowError;
        else
            expectedRound.value =
                software::loadDouble(static_cast<double>(mpfr_get_si(integer, MPFR_RNDN)));
        unsigned faults = 0;
        const Float80 rounded = software::round(a, faults);
        const Outcome actualRound{errorOfFaults(faults), rounded};
        if (!(expectedRound == actualRound)) mismatch("round", a, {}, expectedRound, actualRound);
        roundErrors += expectedRound.error != 0;
    }
    if (manyCases) {
        EXPECT_GT(roundErrors, count / 10);
        EXPECT_LT(roundErrors, count / 2);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ArithmeticOracleTest, compareMatchesExactComparison) {
    Operands operands(0x5EED0005);
    int equal = 0;
    for (int i = 0; i < count; ++i) {
        const Float80 a = operands.coin() ? operands.any() : operands.forRounding();
        const Float80 b = operands.below(8) == 0 ? defaultNaN : operands.partner(a, false);
        Number x(64), y(64);
        toMpfr(x, a);
        toMpfr(y, b);
        const Ordering expected = mpfr_less_p(x, y)    ? Ordering::less
                                  : mpfr_equal_p(x, y) ? Ordering::equal
                                                       : Ordering::greater;
        const Ordering actual = software::compare(a, b);
        if (expected != actual) {
            if (++mismatches <= reportedMismatches)
                ADD_FAILURE() << "compare(" << ::testing::PrintToString(a) << ", "
                              << ::testing::PrintToString(b) << ")";
        }
        equal += expected == Ordering::equal;
    }
    if (manyCases) {
        EXPECT_GT(equal, count / 50);
    }
    EXPECT_EQ(mismatches, 0);
}

// The x87 route's outcome beside the software one, both with their faults.
struct RoutePair {
    const char* name;
    Operation software;
    Operation x87;
};

TEST_F(ArithmeticOracleTest, softwareAndX87RoutesAgreeBitForBit) {
    if constexpr (x87Available) {
        x87::setSettings();
        const RoutePair routes[] = {
            {"add", software::add, x87::add},
            {"subtract", software::subtract, x87::subtract},
            {"multiply", software::multiply, x87::multiply},
            {"divide", software::divide, x87::divide},
        };
        Operands operands(0x5EED0006);
        for (const auto& route : routes) {
            for (int i = 0; i < count; ++i) {
                const Float80 a = operands.anyBits();
                const Float80 b = operands.coin() ? operands.anyBits()
                                                  : operands.partner(a, route.x87 == x87::divide);
                unsigned softwareFaults = 0, x87Faults = 0;
                const Float80 own = route.software(a, b, softwareFaults);
                const Float80 unit = route.x87(a, b, x87Faults);
                if (own != unit || softwareFaults != x87Faults)
                    mismatch(route.name, a, b, {x87Faults, unit}, {softwareFaults, own});
            }
        }
        for (int i = 0; i < count; ++i) {
            const Float80 a = operands.coin() ? operands.anyBits() : operands.forRounding();
            const Float80 b = operands.coin() ? operands.anyBits() : operands.forStore();
            if (software::floor(a) != x87::floor(a))
                mismatch("floor", a, {}, {0, x87::floor(a)}, {0, software::floor(a)});
            unsigned softwareFaults = 0, x87Faults = 0;
            const Float80 own = software::round(a, softwareFaults);
            const Float80 unit = x87::round(a, x87Faults);
            if (own != unit || softwareFaults != x87Faults)
                mismatch("round", a, {}, {x87Faults, unit}, {softwareFaults, own});
            if (software::compare(a, b) != x87::compare(a, b)) mismatch("compare", a, b, {}, {});
            softwareFaults = x87Faults = 0;
            const float ownReal = software::store(b, softwareFaults);
            const float unitReal = x87::store(b, x87Faults);
            if (std::bit_cast<std::uint32_t>(ownReal) != std::bit_cast<std::uint32_t>(unitReal) ||
                softwareFaults != x87Faults)
                mismatch("store", b, {}, {x87Faults, software::load(unitReal)},
                         {softwareFaults, software::load(ownReal)});
        }
        EXPECT_EQ(mismatches, 0);
    } else {
        GTEST_SKIP() << "no x87 unit";
    }
}

// A positive base for power: any bit pattern, a real, or a value near 1.
Float80 powerBase(Operands& operands) {
    switch (operands.below(3)) {
    case 0: {
        Float80 x = operands.any();
        x.signExponent &= extendedExponentMask;
        return x;
    }
    case 1: return software::load(std::fabs(operands.real()));
    default: {
        const double offset = std::ldexp(static_cast<double>(operands.bits() >> 11),
                                         -53 - static_cast<int>(operands.below(12)));
        return software::loadDouble(operands.coin() ? 1 + offset : 1 - offset);
    }
    }
}

TEST_F(ArithmeticOracleTest, powerIsWithinAFewUnitsOfTheExactPower) {
    constexpr Real oneThird{std::bit_cast<float>(0x3EAAAAABu)};
    Operands operands(0x5EED0004);
    powerReference::useWideRange();
    double worstExcess = 0;
    int checked = 0;
    for (int i = 0; i < count / 2; ++i) {
        const Float80 base = powerBase(operands);
        Number x(64), y(64), exact(160), ours(64), difference(160), logarithm(64);
        toMpfr(x, base);
        if (mpfr_zero_p(x) || mpfr_inf_p(x) || mpfr_cmp_ui(x, 1) == 0) continue;
        mpfr_log2(logarithm, x, MPFR_RNDN);
        const double logBase = mpfr_get_d(logarithm, MPFR_RNDN);
        double exponent;
        switch (operands.below(4)) {
        case 0: exponent = oneThird.value; break;
        case 1: exponent = 1 + operands.below(40); break;
        default: { // t = y log2 x from 2^-40 to 2^13.9, either sign
            const double t = std::exp2(static_cast<double>(operands.below(53900)) / 1000 - 40);
            exponent = (operands.coin() ? t : -t) / logBase;
        }
        }
        if (operands.coin()) exponent = -exponent;
        const double t = exponent * logBase;
        if (t == 0 || !(std::fabs(t) < 16000)) continue; // a normal result

        const Float80 own = power(Extended{base}, Extended{software::loadDouble(exponent)}).value;
        mpfr_set_d(y, exponent, MPFR_RNDN);
        mpfr_pow(exact, x, y, MPFR_RNDN);
        toMpfr(ours, own);
        mpfr_sub(difference, ours, exact, MPFR_RNDN);
        // In units of the last place of the exact result's 64-bit significand.
        const mpfr_exp_t exponentOfExact = mpfr_get_exp(exact);
        mpfr_mul_2si(difference, difference, 64 - exponentOfExact, MPFR_RNDN);
        const double unitsOff = std::fabs(mpfr_get_d(difference, MPFR_RNDN));
        // Rounding t to 64 bits is part of the method: one unit of t moves
        // the result by ln 2 times that unit, relatively.
        mpfr_mul_2si(exact, exact, -exponentOfExact, MPFR_RNDN);
        const double unitOfT = std::ldexp(1.0, std::ilogb(t) - 63);
        const double allowed = 4 + unitOfT * std::log(2.0) * mpfr_get_d(exact, MPFR_RNDN) * 0x1p64;
        if (!(unitsOff <= allowed)) {
            if (++mismatches <= reportedMismatches)
                ADD_FAILURE() << "power(" << ::testing::PrintToString(base) << ", " << exponent
                              << "): " << unitsOff << " units off, " << allowed << " allowed";
        }
        worstExcess = std::max(worstExcess, unitsOff - (allowed - 4));
        ++checked;
    }
    if (manyCases) {
        EXPECT_GT(checked, count / 4);
    }
    EXPECT_EQ(mismatches, 0);
    RecordProperty("worstUnitsBeyondRoundingOfT", std::to_string(worstExcess));
}

} // namespace
} // namespace veskaron
