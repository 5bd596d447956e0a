// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/power.hpp"

namespace veskaron::powerSteps {

using software::Kind;
using software::Unpacked;

// Two exact integer steps of powerBySteps: the first admits a whole exponent for a negative base
// and finds its parity, the second splits t into n and f. Both read the unpacked significand with
// bit 63 weighing 2^exponent, so the low 63 - exponent bits are the fraction. `odd` is written
// only when the answer is true.
bool isWholeOfMagnitudeUpTo64Bits(Float80 y, bool& odd) {
    if (software::kindOf(y) != Kind::finite) return false;
    const Unpacked u = software::unpack(y);
    if (u.exponent < 0 || u.exponent > 63) return false;
    const int fractionBits = 63 - u.exponent;
    // At exponent 63 there is no fraction, and a shift by 64 would be undefined.
    if (fractionBits > 0 && (u.significand << (64 - fractionBits)) != 0) return false;
    odd = (u.significand >> fractionBits) & 1;
    return true;
}

Split split(const Unpacked& u) {
    Split s;
    if (u.exponent < -1 || (u.exponent == -1 && u.significand == integerBit)) {
        // |t| <= 1/2: f = t.
        s.fNegative = u.negative;
        Faults exact = 0;
        s.fMagnitude = software::roundToExtended(false, u.exponent, {u.significand, 0}, exact);
        return s;
    }
    // |f| = g × 2^-shift.
    int shift = 64;
    std::uint64_t g = 0;
    int n = 0;
    if (u.exponent == -1) {
        // 1/2 < |t| < 1: n = ±1, |f| = 1 - |t|.
        n = 1;
        s.fNegative = !u.negative;
        // Wraps to 2^64 - significand: t = 0.75 gives g = 2^62, so f = -0.25.
        g = 0 - u.significand;
    } else {
        shift = 63 - u.exponent;
        const software::TwoWords whole = software::shiftRightSticky({u.significand, 0}, shift);
        const std::uint64_t up = software::roundingIncrement(whole);
        const std::uint64_t fraction = u.significand & ((std::uint64_t{1} << shift) - 1);
        // 3.5 rounds up to n = 4 with f = -0.5; 2.5 stays at n = 2 with f = 0.5.
        n = static_cast<int>(whole.high + up);
        s.fNegative = (up != 0) != u.negative;
        g = up != 0 ? (std::uint64_t{1} << shift) - fraction : fraction;
    }
    s.n = u.negative ? -n : n;
    if (g != 0) {
        // |f| >= 2^-64: a normal value, exactly.
        const int zeros = std::countl_zero(g);
        s.fMagnitude = {g << zeros, static_cast<std::uint16_t>(extendedBias + 63 - shift - zeros)};
    }
    return s;
}

} // namespace veskaron::powerSteps
