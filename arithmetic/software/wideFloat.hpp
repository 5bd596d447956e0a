// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Positive binary floating point of N 64-bit words, for the precise
// evaluations of power. Each operation truncates its exact result: a result
// that is not zero is normalised (top bit set), so the truncation costs less
// than 2^(1 - 64N) of its value.

#include <bit>
#include <cstdint>
#include <utility>

#include "arithmetic/software/primitives.hpp"

namespace veskaron::wide {

using software::addCarry;
using software::subtractBorrow;
using software::TwoWords;

// word[0] is the lowest. value = significand * 2^(exponent - 64N), so a
// normalised value lies in [2^(exponent-1), 2^exponent). All words zero is 0.
template <int N> struct Float {
    std::uint64_t word[N] = {};
    int exponent = 0;

    constexpr bool isZero() const {
        for (int i = 0; i < N; ++i)
            if (word[i] != 0) return false;
        return true;
    }
};

// Shifts the words left by `bits` (0 to 64N - 1), bringing in zeros.
template <int N> constexpr void shiftLeft(std::uint64_t (&w)[N], int bits) {
    const int words = bits / 64, rest = bits % 64;
    for (int i = N - 1; i >= 0; --i) {
        const std::uint64_t high = i - words >= 0 ? w[i - words] : 0;
        const std::uint64_t low = i - words - 1 >= 0 ? w[i - words - 1] : 0;
        w[i] = rest == 0 ? high : (high << rest) | (low >> (64 - rest));
    }
}

// Shifts the words right by `bits` (0 or more), dropping what falls out.
template <int N> constexpr void shiftRight(std::uint64_t (&w)[N], int bits) {
    if (bits >= 64 * N) {
        for (auto& x : w) x = 0;
        return;
    }
    const int words = bits / 64, rest = bits % 64;
    for (int i = 0; i < N; ++i) {
        const std::uint64_t low = i + words < N ? w[i + words] : 0;
        const std::uint64_t high = i + words + 1 < N ? w[i + words + 1] : 0;
        w[i] = rest == 0 ? low : (low >> rest) | (high << (64 - rest));
    }
}

template <int N> constexpr int leadingZeros(const std::uint64_t (&w)[N]) {
    for (int i = N - 1; i >= 0; --i)
        if (w[i] != 0) return (N - 1 - i) * 64 + std::countl_zero(w[i]);
    return 64 * N;
}

template <int N> constexpr void normalise(Float<N>& a) {
    const int zeros = leadingZeros(a.word);
    if (zeros == 0 || zeros == 64 * N) return;
    shiftLeft(a.word, zeros);
    a.exponent -= zeros;
}

// m * 2^e exactly.
template <int N> constexpr Float<N> fromWord(std::uint64_t m, int e) {
    Float<N> a;
    if (m == 0) return a;
    const int zeros = std::countl_zero(m);
    a.word[N - 1] = m << zeros;
    a.exponent = e - zeros + 64;
    return a;
}

// (high, low) * 2^e exactly; N >= 2.
template <int N> constexpr Float<N> fromTwoWords(TwoWords p, int e) {
    Float<N> a;
    a.word[N - 1] = p.high;
    a.word[N - 2] = p.low;
    a.exponent = e + 128;
    normalise(a);
    return a;
}

// The top N words of a constant of M >= N words, exponent e.
template <int N, int M> constexpr Float<N> fromConstant(const std::uint64_t (&c)[M], int e) {
    static_assert(M >= N);
    Float<N> a;
    for (int i = 0; i < N; ++i) a.word[i] = c[M - N + i];
    a.exponent = e;
    return a;
}

template <int N> constexpr Float<N> multiply(const Float<N>& a, const Float<N>& b) {
    std::uint64_t product[2 * N] = {};
    for (int i = 0; i < N; ++i) {
        std::uint64_t carryWord = 0;
        for (int j = 0; j < N; ++j) {
            const TwoWords p = software::multiplyWords(a.word[i], b.word[j]);
            unsigned carry = 0;
            const std::uint64_t sum = addCarry(product[i + j], p.low, carry);
            unsigned carry2 = 0;
            product[i + j] = addCarry(sum, carryWord, carry2);
            carryWord = p.high + carry + carry2;
        }
        product[i + N] = carryWord;
    }
    Float<N> r;
    r.exponent = a.exponent + b.exponent;
    if (!(product[2 * N - 1] >> 63)) {
        shiftLeft(product, 1);
        --r.exponent;
    }
    for (int i = 0; i < N; ++i) r.word[i] = product[N + i];
    if (r.isZero()) r.exponent = 0;
    return r;
}

// a * m * 2^e for m with its top bit set.
template <int N> constexpr Float<N> multiply(const Float<N>& a, std::uint64_t m, int e) {
    std::uint64_t product[N + 1] = {};
    std::uint64_t carryWord = 0;
    for (int i = 0; i < N; ++i) {
        const TwoWords p = software::multiplyWords(a.word[i], m);
        unsigned carry = 0;
        product[i] = addCarry(p.low, carryWord, carry);
        carryWord = p.high + carry;
    }
    product[N] = carryWord;
    Float<N> r;
    r.exponent = a.exponent + e + 64;
    if (!(product[N] >> 63)) {
        shiftLeft(product, 1);
        --r.exponent;
    }
    for (int i = 0; i < N; ++i) r.word[i] = product[i + 1];
    if (r.isZero()) r.exponent = 0;
    return r;
}

template <int N> constexpr Float<N> add(Float<N> a, Float<N> b) {
    if (b.isZero()) return a;
    if (a.isZero()) return b;
    if (a.exponent < b.exponent) std::swap(a, b);
    shiftRight(b.word, a.exponent - b.exponent);
    unsigned carry = 0;
    for (int i = 0; i < N; ++i) a.word[i] = addCarry(a.word[i], b.word[i], carry);
    if (carry) {
        shiftRight(a.word, 1);
        a.word[N - 1] |= std::uint64_t{1} << 63;
        ++a.exponent;
    }
    return a;
}

// a - b for a > b.
template <int N> constexpr Float<N> subtract(Float<N> a, Float<N> b) {
    shiftRight(b.word, a.exponent - b.exponent);
    unsigned borrow = 0;
    for (int i = 0; i < N; ++i) a.word[i] = subtractBorrow(a.word[i], b.word[i], borrow);
    normalise(a);
    return a;
}

// a / k for a small k > 0.
template <int N> constexpr Float<N> divide(const Float<N>& a, std::uint64_t k) {
    std::uint64_t q[N + 1] = {};
    software::QuotientWord step{};
    for (int i = N - 1; i >= 0; --i) {
        step = software::divideByWord({step.remainder, a.word[i]}, k);
        q[i + 1] = step.quotient;
    }
    q[0] = software::divideByWord({step.remainder, 0}, k).quotient;
    Float<N> r;
    const int zeros = leadingZeros(q);
    if (zeros == 64 * (N + 1)) return r;
    shiftLeft(q, zeros);
    for (int i = 0; i < N; ++i) r.word[i] = q[i + 1];
    r.exponent = a.exponent - zeros;
    return r;
}

// a * 2^k.
template <int N> constexpr Float<N> scale(Float<N> a, int k) {
    if (!a.isZero()) a.exponent += k;
    return a;
}

// 2^slack units of the lowest bit of a's last word, at a's exponent.
template <int N> constexpr Float<N> slackOf(const Float<N>& a, int slack) {
    Float<N> units;
    units.word[slack / 64] = std::uint64_t{1} << (slack % 64);
    units.exponent = a.exponent;
    return units;
}

// Both bounds of the interval a - 2^slack to a + 2^slack (in units of the
// last word's lowest bit), exact.
template <int N> constexpr Float<N> lowerBound(const Float<N>& a, int slack) {
    return subtract(a, slackOf(a, slack));
}
template <int N> constexpr Float<N> upperBound(const Float<N>& a, int slack) {
    return add(a, slackOf(a, slack));
}

} // namespace veskaron::wide
