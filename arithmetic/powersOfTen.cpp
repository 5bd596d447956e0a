// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/powersOfTen.hpp"

#include "arithmetic/software/approximation.hpp"
#include "arithmetic/software/wideFloat.hpp"

namespace veskaron {

namespace {

// 21 words, 1344 bits, hold 10^401 (1333 bits) exactly: each product by ten
// is exact, and each power is rounded once.
constexpr int exactWords = 21;

// Builds the table when compiling. Each entry is rounded from a running exact product, never from
// the entry before it, so rounding errors do not accumulate.
constexpr std::array<Float80, largestPowerOfTen + 1> makePowersOfTen() {
    std::array<Float80, largestPowerOfTen + 1> powers{};
    wide::Float<exactWords> value = wide::fromWord<exactWords>(1, 0);
    for (Float80& power : powers) {
        power = software::narrowToExtended(value, false);
        // Ten as 10 × 2^60, which sets the word's top bit, scaled by 2^-60. The last pass still
        // forms 10^401 after storing 10^400.
        value = wide::multiply(value, std::uint64_t{10} << 60, -60);
    }
    return powers;
}

} // namespace

// The header's extern declaration gives this constant external linkage; constexpr alone would keep
// it internal.
constexpr std::array<Float80, largestPowerOfTen + 1> powersOfTen = makePowersOfTen();

namespace {

constexpr bool isPower(int k, std::uint64_t significand, int exponent) {
    return powersOfTen[static_cast<std::size_t>(k)] ==
           Float80{significand, static_cast<std::uint16_t>(exponent + extendedBias)};
}
static_assert(isPower(0, integerBit, 0));
static_assert(isPower(19, 0x8AC7230489E80000, 63));
// The first rounded power: 5^28 needs 65 bits.
static_assert(isPower(28, 0x813F3978F8940984, 93));
static_assert(isPower(29, 0xA18F07D736B90BE5, 96));
static_assert(isPower(400, 0xDA763FC8CB9FF9E6, 1328));

} // namespace

} // namespace veskaron
