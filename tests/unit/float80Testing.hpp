// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Extended values for the tests, on every processor: written from their
// parts, and shown in hex.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>

#include "arithmetic/float80.hpp"
#include "arithmetic/load.hpp"
#include "arithmetic/software.hpp"

namespace veskaron {

// For GoogleTest's messages: sign and exponent word, then the significand.
inline void PrintTo(const Float80& x, std::ostream* out) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", x.signExponent,
                  static_cast<unsigned long long>(x.significand));
    *out << text;
}

namespace testing80 {

// Seeded random words, the common ground of the operand generators.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : random(seed) {}

    std::uint64_t bits() { return random(); }
    unsigned below(unsigned limit) { return static_cast<unsigned>(random() % limit); }
    bool coin() { return random() & 1; }

private:
    std::mt19937_64 random;
};

constexpr Float80 bits(std::uint16_t signExponent, std::uint64_t significand) {
    return {significand, signExponent};
}

// m × 2^e exactly, for a normal result.
constexpr Float80 scaled(std::uint64_t m, int e) {
    Float80 x = loadInteger(false, m);
    if (m != 0) x.signExponent = static_cast<std::uint16_t>(x.signExponent + e);
    return x;
}

constexpr Float80 infinity(bool negative = false) {
    return {integerBit, static_cast<std::uint16_t>(negative ? 0xFFFF : 0x7FFF)};
}

// The largest finite extended value and the smallest normal and subnormal.
constexpr Float80 largest{~std::uint64_t{0}, 0x7FFE};
constexpr Float80 smallestNormal{integerBit, 0x0001};
constexpr Float80 smallestSubnormal{1, 0x0000};

constexpr Float80 negated(Float80 x) {
    x.signExponent ^= extendedSignBit;
    return x;
}

} // namespace testing80
} // namespace veskaron
