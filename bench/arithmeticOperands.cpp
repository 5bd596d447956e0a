// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/arithmeticOperands.hpp"

#include "arithmetic/load.hpp"
#include "arithmetic/software.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>

namespace veskaron::bench {
namespace {

constexpr std::size_t mixSize = 1024;
constexpr std::uint64_t seed = 0x5645534B41524F4E; // fixed: every run times the same operands

// The calculator's constants and some typed figures, as reals.
constexpr float calculatorReals[] = {
    3248.863f, 1.123f, 0.5f,  10.0f, 25.4f,   1000.0f, 3.14159f, 1.0f / 3.0f, 22.23f,
    2.223f,    58.0f,  24.5f, 12.0f, 3.2809f, 2.0f,    100.0f,   18.0f,       40.0f,
    20.0f,     1.0f,   1.5f,  0.75f, 30.0f,   50.0f,   25.0f,    31.9f,       80.8f,
};

Float80 real(float x) {
    return load(x);
}

Float80 quotient(Float80 a, Float80 b) {
    Faults faults = 0;
    return software::divide(a, b, faults);
}

Float80 product(Float80 a, Float80 b) {
    Faults faults = 0;
    return software::multiply(a, b, faults);
}

// A random extended value: any significand, a binary exponent from -range to
// range, either sign unless `positive`.
Float80 randomExtended(std::mt19937_64& random, int range, bool positive) {
    std::uniform_int_distribution<int> exponent(-range, range);
    const std::uint64_t significand = random() | integerBit;
    const bool negative = !positive && (random() & 1) != 0;
    return {significand, static_cast<std::uint16_t>((negative ? extendedSignBit : 0) |
                                                    (extendedBias + exponent(random)))};
}

// Repeats and shuffles `values` to exactly mixSize entries.
std::vector<OperandPair> mix(std::vector<OperandPair> values, std::mt19937_64& random) {
    std::vector<OperandPair> result;
    result.reserve(mixSize);
    while (result.size() < mixSize)
        result.insert(result.end(), values.begin(),
                      values.begin() + static_cast<std::ptrdiff_t>(
                                           std::min(values.size(), mixSize - result.size())));
    std::shuffle(result.begin(), result.end(), random);
    return result;
}

} // namespace

std::vector<OperandPair> calculatorOperands() {
    // The reals, and quotients of them: the extended values in the middle of
    // a formula have all 64 significant bits.
    std::vector<Float80> pool;
    for (float x : calculatorReals) pool.push_back(real(x));
    const std::size_t reals = pool.size();
    for (std::size_t i = 0; i < reals; ++i)
        pool.push_back(quotient(pool[i], pool[(i * 7 + 3) % reals]));
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::vector<OperandPair> pairs(mixSize);
    for (OperandPair& pair : pairs) pair = {pool[pick(random)], pool[pick(random)]};
    return pairs;
}

std::vector<OperandPair> randomOperands() {
    std::mt19937_64 random(seed + 1);
    std::vector<OperandPair> pairs(mixSize);
    for (OperandPair& pair : pairs)
        pair = {randomExtended(random, 40, false), randomExtended(random, 40, false)};
    return pairs;
}

std::vector<OperandPair> calculatorPowers() {
    const Float80 two = real(2.0f);
    std::vector<OperandPair> powers;
    // Option 1 and the wire of option 2: 1.123 to the gauge.
    for (float gauge = -2.0f; gauge <= 44.0f; gauge += 0.5f)
        powers.push_back({real(1.123f), real(gauge)});
    // Options 3 and 4: the turns and the diameter squared, inches or
    // millimetres over 25.4.
    for (float x : {1.0f, 5.0f, 12.0f, 20.0f, 23.0f, 37.0f, 56.7f, 105.0f, 0.25f, 0.75f, 1.5f, 2.5f,
                    4.0f, 6.25f})
        powers.push_back({real(x), two});
    for (float millimetres : {25.0f, 30.0f, 46.0f, 66.8f, 12.7f})
        powers.push_back({quotient(real(millimetres), real(25.4f)), two});
    // Option 2: the turns per inch squared, and the cube roots of the
    // wanted inductance over it times each ratio's factor.
    for (float mils : {80.8f, 31.9f, 10.0f, 3.1f}) {
        for (float pitch : {1.0f, 2.0f}) {
            const Float80 turnsPerInch = quotient(real(1000.0f), product(real(pitch), real(mils)));
            powers.push_back({turnsPerInch, two});
            const Float80 q = quotient(real(100.0f), product(turnsPerInch, turnsPerInch));
            for (float factor : {22.23f, 58.0f, 24.5f})
                powers.push_back({product(q, real(factor)), real(1.0f / 3.0f)});
        }
    }
    std::mt19937_64 random(seed + 2);
    return mix(powers, random);
}

std::vector<OperandPair> randomPowers() {
    std::mt19937_64 random(seed + 3);
    std::uniform_real_distribution<float> exponent(-8.0f, 8.0f);
    std::uniform_int_distribution<int> integerExponent(1, 9);
    std::vector<OperandPair> pairs(mixSize);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i % 8 == 7) {
            const Float80 base = randomExtended(random, 30, true);
            pairs[i] = {
                {base.significand, static_cast<std::uint16_t>(base.signExponent | extendedSignBit)},
                real(static_cast<float>(integerExponent(random)))};
        } else {
            pairs[i] = {randomExtended(random, 30, true), real(exponent(random))};
        }
    }
    return pairs;
}

} // namespace veskaron::bench
