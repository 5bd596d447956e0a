// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of reals against GNU MPFR, an independent implementation of
// correctly rounded binary floating point: +, -, *, /, store, floor and round
// bit for bit, power within a few units in the last place.

#include "runtime/arithmetic.hpp"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <mpfr.h>
#include <random>
#include <string>

#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

namespace veskaron {
namespace {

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

class Number {
public:
    explicit Number(mpfr_prec_t precision) { mpfr_init2(value, precision); }
    ~Number() { mpfr_clear(value); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    operator mpfr_ptr() { return value; }

private:
    mpfr_t value;
};

// What an operation gives: a run-time error, or a value.
struct Outcome {
    unsigned error = 0;
    long double value = 0;
};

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

bool sameBits(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

template <class Operation> Outcome outcomeOf(Operation operation) {
    try {
        return {0, operation().value};
    } catch (const RunTimeError& error) {
        return {error.number, 0};
    }
}

long double fromParts(bool negative, unsigned biasedExponent, std::uint64_t significand) {
    // The integer bit is set exactly for normal numbers: no unnormals.
    significand = biasedExponent == 0 ? significand & ~(std::uint64_t{1} << 63)
                                      : significand | (std::uint64_t{1} << 63);
    const std::uint16_t signAndExponent =
        static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | biasedExponent);
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

constexpr unsigned extendedBias = 16383;
constexpr unsigned largestBiasedExponent = 0x7FFE;

// Seeded operands: random bit patterns, values near powers of two, near the
// overflow and subnormal thresholds of both formats, reals, and partners
// chosen to cancel, to land near a threshold, or to divide by zero.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random(seed) {}

    std::uint64_t bits() { return random(); }
    unsigned below(unsigned limit) { return static_cast<unsigned>(random() % limit); }
    bool coin() { return random() & 1; }

    long double any() {
        switch (below(7)) {
        case 0:
        case 1: return fromParts(coin(), below(largestBiasedExponent + 1), bits());
        case 2: return nearPowerOfTwo();
        case 3: return nearThreshold();
        case 4: return real();
        case 5: return moderate();
        default: return special();
        }
    }

    long double nearPowerOfTwo() {
        const unsigned exponent = 1 + below(largestBiasedExponent);
        const std::uint64_t offset = below(4);
        return fromParts(coin(), exponent,
                         coin() ? (std::uint64_t{1} << 63) + offset : ~std::uint64_t{0} - offset);
    }

    long double nearThreshold() {
        static const std::array<long double, 12> thresholds{
            LDBL_MAX,  LDBL_MIN,  LDBL_TRUE_MIN, 0x1p128L - 0x1p103L,
            0x1p128L,  FLT_MAX,   FLT_MIN,       0x1p-149L,
            0x1p-150L, 0x1p8191L, 0x1p-8191L,    0x1p-16382L - 0x1p-16445L};
        long double value = thresholds[below(thresholds.size())];
        for (unsigned steps = below(4); steps > 0; --steps) value = std::nextafter(value, 0.0L);
        if (coin())
            for (unsigned steps = below(4); steps > 0; --steps)
                value = std::nextafter(value, LDBL_MAX);
        return coin() ? -value : value;
    }

    long double real() {
        const auto pattern = static_cast<std::uint32_t>(bits()) & 0xFF7FFFFFu; // finite
        return std::bit_cast<float>(pattern);
    }

    long double moderate() { return fromParts(coin(), extendedBias - 80 + below(160), bits()); }

    long double special() {
        static const std::array<long double, 8> values{0.0L, -0.0L, 1, -1, 0.5L, 2, 3, 10};
        return values[below(values.size())];
    }

    // A second operand for `a`.
    long double partner(long double a, bool forDivision) {
        switch (below(5)) {
        case 0: return any();
        case 1: { // a few units away, either sign: cancellation
            long double b = a;
            for (unsigned steps = below(3); steps > 0; --steps)
                b = std::nextafter(b, coin() ? LDBL_MAX : -LDBL_MAX);
            return coin() ? -b : b;
        }
        case 2: { // a result near the top or the bottom of the extended range
            if (a == 0) return any();
            const int exponent = std::ilogb(a);
            const int target =
                coin() ? 16383 - static_cast<int>(below(2)) : -16382 - static_cast<int>(below(66));
            const int partnerExponent = forDivision ? exponent - target : target - exponent;
            if (partnerExponent < -16382 || partnerExponent > 16383) return any();
            return fromParts(coin(), static_cast<unsigned>(partnerExponent + 16383), bits());
        }
        case 3: return coin() ? a : -a;
        default: return forDivision && coin() ? 0.0L : any();
        }
    }

    // A value to floor or round: mostly within or near the 16-bit range,
    // halfway cases included.
    long double forRounding() {
        switch (below(4)) {
        case 0: return any();
        case 1: {
            const long double half = static_cast<long double>(below(70000)) - 35000 + 0.5L;
            return below(3) == 0 ? half : std::nextafter(half, coin() ? LDBL_MAX : -LDBL_MAX);
        }
        case 2: {
            const long double edges[] = {32767.5L, -32768.5L, 32767, -32768, 0.5L, -0.5L};
            long double value = edges[below(std::size(edges))];
            for (unsigned steps = below(3); steps > 0; --steps)
                value = std::nextafter(value, coin() ? LDBL_MAX : -LDBL_MAX);
            return value;
        }
        default: return fromParts(coin(), extendedBias - 2 + below(20), bits());
        }
    }

    // A value to store: often around a tie between two reals or near the
    // limits of the real range.
    long double forStore() {
        switch (below(4)) {
        case 0: return any();
        case 1: return fromParts(coin(), extendedBias - 155 + below(285), bits());
        case 2: {
            const float neighbour =
                std::bit_cast<float>(static_cast<std::uint32_t>(bits()) & 0x7F7FFFFFu);
            const long double tie =
                (static_cast<long double>(neighbour) + std::nextafter(neighbour, FLT_MAX)) / 2;
            const long double value =
                below(3) == 0 ? tie : std::nextafter(tie, coin() ? LDBL_MAX : 0.0L);
            return coin() ? -value : value;
        }
        default: return nearThreshold();
        }
    }

private:
    std::mt19937_64 random;
};

constexpr int caseCount = 100000;
constexpr int reportedMismatches = 10;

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
    void mismatch(const char* what, long double a, long double b, const Outcome& expected,
                  const Outcome& actual) {
        if (++mismatches > reportedMismatches) return;
        char text[256];
        std::snprintf(text, sizeof text,
                      "%s(%La, %La): expected error %u value %La, got error %u value %La", what, a,
                      b, expected.error, expected.value, actual.error, actual.value);
        ADD_FAILURE() << text;
    }

    int mismatches = 0;

private:
    mpfr_exp_t savedEmin = 0;
    mpfr_exp_t savedEmax = 0;
};

using MpfrOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
using OwnOperation = Extended (*)(Extended, Extended);

struct BasicOperation {
    const char* name;
    MpfrOperation oracle;
    OwnOperation own;
    bool division;
};

Outcome oracleBinary(MpfrOperation operation, long double a, long double b) {
    useRange(extendedFormat);
    Number x(64), y(64), result(64);
    mpfr_set_ld(x, a, MPFR_RNDN);
    mpfr_set_ld(y, b, MPFR_RNDN);
    mpfr_clear_flags();
    const unsigned error = errorFromFlags(result, operation(result, x, y, MPFR_RNDN));
    if (error != 0) return {error, 0};
    return {0, mpfr_get_ld(result, MPFR_RNDN)};
}

TEST_F(ArithmeticOracleTest, basicOperationsMatchCorrectRounding) {
    const BasicOperation operations[] = {
        {"add", mpfr_add, [](Extended a, Extended b) { return a + b; }, false},
        {"subtract", mpfr_sub, [](Extended a, Extended b) { return a - b; }, false},
        {"multiply", mpfr_mul, [](Extended a, Extended b) { return a * b; }, false},
        {"divide", mpfr_div, [](Extended a, Extended b) { return a / b; }, true},
    };
    Operands operands(0x5EED0001);
    for (const auto& operation : operations) {
        int errors = 0;
        for (int i = 0; i < caseCount; ++i) {
            const long double a = operands.any();
            const long double b = operands.partner(a, operation.division);
            const Outcome expected = oracleBinary(operation.oracle, a, b);
            const Outcome actual =
                outcomeOf([&] { return operation.own(Extended{a}, Extended{b}); });
            if (expected.error != actual.error ||
                (expected.error == 0 && !sameBits(expected.value, actual.value)))
                mismatch(operation.name, a, b, expected, actual);
            errors += expected.error != 0;
        }
        // The generator reaches the faults, but mostly gives values.
        EXPECT_GT(errors, caseCount / 1000) << operation.name;
        EXPECT_LT(errors, caseCount / 3) << operation.name;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ArithmeticOracleTest, storeMatchesRoundingToBinary32) {
    Operands operands(0x5EED0002);
    int overflows = 0, subnormals = 0;
    for (int i = 0; i < caseCount; ++i) {
        const long double a = operands.forStore();
        useRange(extendedFormat);
        Number x(64), result(realFormat.precision);
        mpfr_set_ld(x, a, MPFR_RNDN);
        useRange(realFormat);
        mpfr_clear_flags();
        Outcome expected;
        expected.error = errorFromFlags(result, mpfr_set(result, x, MPFR_RNDN));
        if (expected.error == 0) expected.value = mpfr_get_flt(result, MPFR_RNDN);
        const Outcome actual = outcomeOf([&] { return Extended{store(Extended{a}).value}; });
        if (expected.error != actual.error ||
            (expected.error == 0 && !sameBits(expected.value, actual.value)))
            mismatch("store", a, 0, expected, actual);
        overflows += expected.error != 0;
        subnormals +=
            expected.error == 0 && expected.value != 0 && std::fabs(expected.value) < FLT_MIN;
    }
    EXPECT_GT(overflows, caseCount / 100);
    EXPECT_GT(subnormals, caseCount / 100);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ArithmeticOracleTest, floorAndRoundMatchExactIntegers) {
    Operands operands(0x5EED0003);
    useRange(extendedFormat);
    int roundErrors = 0;
    for (int i = 0; i < caseCount; ++i) {
        const long double a = operands.forRounding();
        Number x(64), integer(64);
        mpfr_set_ld(x, a, MPFR_RNDN);

        mpfr_floor(integer, x);
        const Outcome expectedFloor{0, mpfr_get_ld(integer, MPFR_RNDN)};
        const Outcome actualFloor = outcomeOf([&] { return floor(Extended{a}); });
        if (actualFloor.error != 0 || !sameBits(expectedFloor.value, actualFloor.value))
            mismatch("floor", a, 0, expectedFloor, actualFloor);

        mpfr_rint(integer, x, MPFR_RNDN); // ties to even
        Outcome expectedRound;
        if (mpfr_cmp_si(integer, -32768) < 0 || mpfr_cmp_si(integer, 32767) > 0)
            expectedRound.error = overflowError;
        else
            expectedRound.value = static_cast<long double>(mpfr_get_si(integer, MPFR_RNDN));
        const Outcome actualRound = outcomeOf([&] { return round(Extended{a}); });
        if (expectedRound.error != actualRound.error ||
            (expectedRound.error == 0 && !sameBits(expectedRound.value, actualRound.value)))
            mismatch("round", a, 0, expectedRound, actualRound);
        roundErrors += expectedRound.error != 0;
    }
    EXPECT_GT(roundErrors, caseCount / 10);
    EXPECT_LT(roundErrors, caseCount / 2);
    EXPECT_EQ(mismatches, 0);
}

// A positive base for power: any bit pattern, a real, or a value near 1.
long double powerBase(Operands& operands) {
    switch (operands.below(3)) {
    case 0: return std::fabs(operands.any());
    case 1: return std::fabs(operands.real());
    default: {
        const long double offset = std::ldexp(static_cast<long double>(operands.bits() >> 11),
                                              -53 - static_cast<int>(operands.below(12)));
        return operands.coin() ? 1 + offset : 1 - offset;
    }
    }
}

TEST_F(ArithmeticOracleTest, powerIsWithinAFewUnitsOfTheExactPower) {
    const Real oneThird{std::bit_cast<float>(0x3EAAAAABu)};
    Operands operands(0x5EED0004);
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    double worstExcess = 0;
    int checked = 0;
    for (int i = 0; i < caseCount / 2; ++i) {
        const long double base = powerBase(operands);
        if (base == 0 || std::isinf(base) || base == 1) continue;
        const long double logBase = std::log2(base);
        long double exponent;
        switch (operands.below(4)) {
        case 0: exponent = oneThird.value; break;
        case 1: exponent = 1 + operands.below(40); break;
        default: { // t = y log2 x from 2^-40 to 2^13.9, either sign
            const long double t =
                std::exp2(static_cast<long double>(operands.below(53900)) / 1000 - 40);
            exponent = (operands.coin() ? t : -t) / logBase;
        }
        }
        if (operands.coin()) exponent = -exponent;
        const long double t = exponent * logBase;
        if (t == 0 || !(std::fabs(t) < 16000)) continue; // a normal result

        const long double own = power(Extended{base}, Extended{exponent}).value;
        Number x(64), y(64), exact(160), ours(64), difference(160);
        mpfr_set_ld(x, base, MPFR_RNDN);
        mpfr_set_ld(y, exponent, MPFR_RNDN);
        mpfr_pow(exact, x, y, MPFR_RNDN);
        mpfr_set_ld(ours, own, MPFR_RNDN);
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
                ADD_FAILURE() << "power(" << base << ", " << exponent << "): " << unitsOff
                              << " units off, " << allowed << " allowed";
        }
        worstExcess = std::max(worstExcess, unitsOff - (allowed - 4));
        ++checked;
    }
    EXPECT_GT(checked, caseCount / 4);
    EXPECT_EQ(mismatches, 0);
    RecordProperty("worstUnitsBeyondRoundingOfT", std::to_string(worstExcess));
}

} // namespace
} // namespace veskaron
