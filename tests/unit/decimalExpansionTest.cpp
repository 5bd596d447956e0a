// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/decimalExpansion.hpp"

#include "oracleScale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace veskaron {
namespace {

float fromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

struct ExpansionCase {
    const char* name;
    float value;
    SixteenDigits rounded;
};

// Values whose 17th digit is the last and a 5: the tie goes to the even
// 16th digit, up or down; a carry through the nines; values with fewer digits.
TEST(DecimalExpansion, RoundsToSixteenDigitsTiesToEven) {
    const std::vector<ExpansionCase> cases = {
        // (2^23 + 1) x 2^-13 = 1024.0001220703125
        {"tie, down to even", fromBits(0x44800001), {1024000122070312, -12}},
        // (2^23 + 3) x 2^-13 = 1024.0003662109375
        {"tie, up to even", fromBits(0x44800003), {1024000366210938, -12}},
        // 2^-11 = .00048828125, exactly
        {"fewer digits", fromBits(0x3A000000), {4882812500000000, -19}},
        {"integer", 12.0f, {1200000000000000, -14}},
        {"negative", -0.5f, {5000000000000000, -16}},
        // 0.1 = .100000001490116119384765625
        {"below a half", 0.1f, {1000000014901161, -16}},
        // 3.4028234663852886E+38
        {"largest", fromBits(0x7F7FFFFF), {3402823466385289, 23}},
        // 1.4012984643248171E-45
        {"smallest subnormal", fromBits(0x00000001), {1401298464324817, -60}},
        // 9.999999974752427E-07
        {"below the short way", fromBits(0x358637BD), {9999999974752427, -22}},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exactSixteenDigits(c.value), c.rounded);
        const SixteenDigits rounded = shortSixteenDigits(c.value);
        if (rounded.digits != 0) {
            EXPECT_EQ(rounded, c.rounded);
        }
    }
}

// The short way against the exact expansion over the reals: by default a
// sample of 2^20 bit patterns spread over all of them (an odd stride, so
// that every exponent and the low bits of the significand vary), times
// VESKARON_ORACLE_SCALE; a scale of 4096 or more runs every one of the 2^32.
// The short way must also reach every magnitude from 2^-21 up.
TEST(DecimalExpansion, ShortWayEqualsTheExactExpansionOverTheReals) {
    constexpr std::uint64_t allPatterns = std::uint64_t{1} << 32;
    const double wanted = static_cast<double>(1 << 20) * oracleScale::factor();
    const std::uint64_t count = wanted >= static_cast<double>(allPatterns)
                                    ? allPatterns
                                    : static_cast<std::uint64_t>(wanted);
    const std::uint64_t stride = (allPatterns / count) | 1;
    const float shortReach = std::ldexp(1.0f, -21);

    std::atomic<std::uint64_t> checked{0}, short_{0}, wrong{0}, unreached{0};
    std::atomic<std::uint32_t> firstWrong{0};
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::uint64_t myChecked = 0, myShort = 0, myWrong = 0, myUnreached = 0;
            for (std::uint64_t i = t; i < count; i += threads) {
                const auto bits = static_cast<std::uint32_t>(i * stride);
                const float x = fromBits(bits);
                if (!std::isfinite(x) || x == 0) continue;
                ++myChecked;
                const SixteenDigits rounded = shortSixteenDigits(x);
                if (rounded.digits == 0) {
                    if (std::abs(x) >= shortReach) ++myUnreached;
                    continue;
                }
                ++myShort;
                if (!(rounded == exactSixteenDigits(x)) && myWrong++ == 0) firstWrong = bits;
            }
            checked += myChecked;
            short_ += myShort;
            wrong += myWrong;
            unreached += myUnreached;
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(wrong.load(), 0u) << "first at bits 0x" << std::hex << firstWrong.load();
    EXPECT_EQ(unreached.load(), 0u);
    EXPECT_GT(short_.load(), checked.load() / 2);
    RecordProperty("checked", static_cast<int>(std::min<std::uint64_t>(checked, INT32_MAX)));
}

} // namespace
} // namespace veskaron
