// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/scanNumber.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace veskaron {
namespace {

using Status = NumberScan::Status;

// One input line with the outcome expected of it; error and bits count only with the status named
// beside them.
struct ScanCase {
    std::string line;
    Status status;
    unsigned error = 0;     // with Status::error
    // Comparing patterns tells negative zero from zero and shows a rounding error in the last bit.
    std::uint32_t bits = 0; // with Status::accepted: the real's bit pattern
};

// The expected value is itself rounded to a float before its bits are taken, so a whole number
// such as 40000 can be passed directly.
ScanCase accepted(std::string line, float value) {
    return {std::move(line), Status::accepted, 0, std::bit_cast<std::uint32_t>(value)};
}
// For results where the exact pattern is the point, such as zero without a sign bit or a
// neighbouring real.
ScanCase acceptedBits(std::string line, std::uint32_t bits) {
    return {std::move(line), Status::accepted, 0, bits};
}
ScanCase refused(std::string line) {
    return {std::move(line), Status::refused};
}
// Error 6 stands for a value too large for a real, in contrast to a refused line, which carries no
// error number.
ScanCase overflow(std::string line) {
    return {std::move(line), Status::error, 6};
}
// Error 13 stands for a number that does not suit the type character after it.
ScanCase mismatch(std::string line) {
    return {std::move(line), Status::error, 13};
}

// Turns a status into text so that a failed comparison prints words.
const char* statusName(Status s) {
    switch (s) {
    case Status::accepted: return "accepted";
    case Status::refused: return "refused";
    case Status::error: return "error";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

void expectScans(const std::vector<ScanCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        const NumberScan scan = scanNumber(c.line);
        // A wrong status ends the whole list, as the checks below would mean nothing; a wrong
        // error or value lets the next case run.
        ASSERT_STREQ(statusName(scan.status), statusName(c.status));
        if (c.status == Status::error) {
            EXPECT_EQ(scan.error, c.error);
        }
        if (c.status == Status::accepted) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(scan.value.value), c.bits)
                << "value " << scan.value.value;
        }
    }
}

// Blanks count for nothing even inside a number, so "1 . 5 E 3" is 1.5E3, or 1500. D serves as E
// does, and an exponent without digits is 0: "1E-" gives 1.
TEST(ScanNumberTest, ReadsDecimalNumbersWithBlanksAnywhere) {
    expectScans({
        accepted("12", 12),
        accepted("  3.5  ", 3.5f),
        accepted("1 000", 1000),
        accepted("+7", 7),
        accepted(".5", 0.5f),
        accepted("5.", 5),
        accepted("-5", -5),
        accepted("- 5", -5),
        accepted("1 . 5 E 3", 1500),
        accepted("1e3", 1000),
        accepted("1D3", 1000),
        accepted("1d+3", 1000),
        accepted("1E+3", 1000),
        accepted("1 E 3", 1000),
        accepted("1E - 3", 0.001f),
        accepted("1E", 1),
        accepted("1E-", 1),
        accepted("000012.50", 12.5f),
        accepted("0.000125", 0.000125f),
    });
}

// The sign is lost with the value: "-0" and the vanishing "-1E-50" must give pattern 0, not
// 0x80000000. A zero mantissa stays zero however large its exponent, so "0E999999" does not
// overflow.
TEST(ScanNumberTest, ReadsAMantissaWithoutDigitsAsPositiveZero) {
    expectScans({
        acceptedBits("", 0),
        acceptedBits("     ", 0),
        acceptedBits("+", 0),
        acceptedBits("-", 0),
        acceptedBits(".", 0),
        acceptedBits("E5", 0),
        acceptedBits("-0", 0),
        acceptedBits("-0.000", 0),
        acceptedBits("0E999999", 0),
        acceptedBits("-1E-50", 0),
    });
}

TEST(ScanNumberTest, RefusesAnythingAfterTheItem) {
    // Only the space is a blank here; a tab, a carriage return or a zero byte refuses the line.
    // The length 2 keeps the zero byte in the string, and the split literal keeps the 1 from being
    // read as part of the hexadecimal escape.
    expectScans({
        refused("1,000"),
        refused("12abc"),
        refused("abc"),
        refused("1.2.3"),
        refused("1+2"),
        refused("--5"),
        refused("$5"),
        refused("5!!"),
        refused("1EE"),
        refused("1E+-3"),
        refused("5 % 3"),
        refused("5\t"),
        refused("\t5"),
        refused(std::string("5\0", 2)),
        refused("5\x80"),
        refused("\xB5"),
        refused("\xFF"
                "1"),
        refused("1\r"),
        refused("- -5"),
    });
}

// Decimal to extended (18 significant digits), to double, then to a real.
TEST(ScanNumberTest, RoundsTheDecimalValueTwice) {
    // 16777217 is 2^24 + 1, halfway between two reals, and goes to the even one, 16777216. At the
    // lower end the smallest real is about 1.4013E-45 and its half about 7.006E-46, so 7.1E-46
    // rounds up to it and 7E-46 becomes 0.
    expectScans({
        acceptedBits("0.1", 0x3DCCCCCD),
        accepted("16777217", 16777216),
        acceptedBits(".3333333333333333333333", 0x3EAAAAAB),
        // Just above the half between 1 and the next real, but within half a
        // double unit: the double is the half itself, which goes to even.
        acceptedBits("1.00000005960464478", 0x3F800000),
        acceptedBits("1.00000005960465", 0x3F800001),
        // Digits past the 18th are dropped, those before the point still count.
        acceptedBits("1234567890123456789012", 0x6285DA24),
        acceptedBits("123456789012345678901234567890E-20", 0x4E932C06),
        accepted("2147483647", 2147483648.0f),
        // The smallest normal real, subnormals and the half of the smallest.
        acceptedBits("1.17549435E-38", 0x00800000),
        acceptedBits("1E-40", 0x000116C2),
        acceptedBits("1.4E-45", 0x00000001),
        acceptedBits("7.1E-46", 0x00000001),
        acceptedBits("7E-46", 0),
        acceptedBits("1E-50", 0),
    });
}

// The largest real is 2^128 - 2^104. Values that round to it are accepted, those from halfway to
// 2^128 on are errors, with either sign. The range is checked before the rest of the line, so
// "1E39x" is an overflow and not refused.
TEST(ScanNumberTest, OverflowsAtTheEndOfTheRealRange) {
    expectScans({
        acceptedBits("3.4028235E38", 0x7F7FFFFF),
        acceptedBits("-3.4028235E38", 0xFF7FFFFF),
        acceptedBits("3.4028235677973362E38", 0x7F7FFFFF),
        // Rounds to the double 2^128 - 2^103, which a real cannot hold.
        overflow("3.4028235677973365E38"),
        overflow("3.4028236E38"),
        overflow("-3.4028236E38"),
        overflow("1E39"),
        overflow("1E400"),
        overflow("1.8E308"),
        overflow("1E999999999999999999999"),
        overflow("1E39x"), // the conversion comes before what follows it
        overflow("1E39.5"),
        overflow("1E400!"),
        overflow("1E400#"),
    });
}

// Neither the digits nor the exponent may be cut short or wrap. With 5000 zeros after the point,
// the 1 is worth 1E-5001, and E5030 brings it to 1E29; 3000 nines with E-3000 lie just below 1 and
// round to it.
TEST(ScanNumberTest, ReadsLongLinesInFull) {
    const std::string zeros(5000, '0');
    const std::string nines(3000, '9');
    expectScans({
        overflow("1" + zeros),
        accepted("0." + zeros + "1E5030", 1E29f),
        accepted(nines + "E-3000", 1),
        accepted(zeros + "42", 42),
        acceptedBits("." + zeros + "1", 0),
        acceptedBits("1E-99999999999999", 0),
        acceptedBits(".1E-2147483649", 0),
        refused(zeros + "x"),
    });
}

// "%" takes -32768 to 32767 and "&" the signed 32-bit range, both only without a point or
// exponent, so "5.0%" fails though its value is whole. This check precedes both the conversion and
// the look at what follows: "1E400%" gives 13, not 6, and "5.0%x" gives 13, while "5%x" passes it
// and is then refused.
TEST(ScanNumberTest, ChecksTheTypeCharacter) {
    expectScans({
        accepted("5%", 5),
        accepted("32767%", 32767),
        accepted("-32768%", -32768),
        accepted("40000&", 40000),
        accepted("-2147483648&", -2147483648.0f),
        accepted("2147483647&", 2147483648.0f),
        accepted("2.5!", 2.5f),
        accepted("2.5#", 2.5f),
        accepted("12 !", 12),
        accepted("1E2!", 100),
        acceptedBits("%", 0),
        acceptedBits("-&", 0),
        mismatch("5.0%"),
        mismatch("5.%"),
        mismatch("1E2%"),
        mismatch("40000%"),
        mismatch("-32769%"),
        mismatch("2147483648&"),
        mismatch("1.5&"),
        mismatch("5.0%x"),
        mismatch("1E400%"), // the type character is checked first
        mismatch("1E39&"),
        refused("5%x"),
    });
}

// "&H" starts hexadecimal and "&O" or a bare "&" octal, so "&777" is 448 + 56 + 7 = 511. A sign
// comes after the prefix, and no digits mean 0. In "&&" the first is the prefix and the second the
// type character.
TEST(ScanNumberTest, ReadsHexadecimalAndOctalIntegers) {
    expectScans({
        accepted("&HFF", 255),
        accepted("&hff", 255),
        accepted("  &HfF  ", 255),
        accepted("&O777", 511),
        accepted("&o777", 511),
        accepted("&777", 511),
        accepted("&H+FF", 255),
        accepted("&H-1", -1),
        accepted("&-1", -1),
        accepted("&HFF!", 255),
        accepted("&HFF#", 255),
        acceptedBits("&", 0),
        acceptedBits("&H", 0),
        acceptedBits("&O", 0),
        acceptedBits("&H%", 0),
        acceptedBits("&H   ", 0),
        acceptedBits("&H-0", 0),
        acceptedBits("&&", 0),
    });
}

// Modulo 2^32, then 16 bits when the value fits and no "&" follows it.
TEST(ScanNumberTest, ReinterpretsIntegersAs16Or32Bits) {
    // "&HFFFF" fits 16 bits and reads as -1, "&HFFFF&" stays 65535, and "&H10000" is too wide for
    // 16 bits and stays 65536. "&H-FFFF" becomes 0xFFFF0001, read as 32 bits: -65535. With "&" the
    // value must fit before any reduction, so "&HFFFFFFFF&" is a mismatch although "&HFFFFFFFF" is
    // -1.
    expectScans({
        accepted("&HFFFF", -1),
        accepted("&O177777", -1),
        accepted("&H8000", -32768),
        accepted("&H7FFF", 32767),
        accepted("&HFFFF&", 65535),
        accepted("&H10000", 65536),
        accepted("&HFFFFFFFF", -1),
        accepted("&H80000000", -2147483648.0f),
        accepted("&H7FFFFFFF", 2147483648.0f),
        accepted("&H-8000", -32768),
        accepted("&H-FFFF", -65535),
        accepted("&H-80000000&", -2147483648.0f),
        accepted("&H8000%", -32768),
        accepted("&HFFFFFFFF%", -1),
        // More digits than 32 bits hold: the value modulo 2^32.
        accepted("&H123456789", 591751049.0f),
        accepted("&H10000FFFF", -1),
        accepted("&O37777777777", -1),
        accepted("&HFFFFFFFFFFFF00000001", 1),
        mismatch("&HFFFFFFFF&"),
        mismatch("&H80000000&"),
        mismatch("&H123456789&"),
        mismatch("&H10000%"),
        mismatch("&H-80000001&"),
    });
}

// Unlike in decimal numbers, a blank ends the digits: "&HFF 1" leaves a 1 behind and is refused,
// and a type character must follow directly. In "&19" the 9 is no octal digit, so it is left over
// too.
TEST(ScanNumberTest, EndsAnIntegerAtABlankOrAForeignDigit) {
    expectScans({
        refused("&H 1"),
        refused("&H1G"),
        refused("&19"),
        refused("&O8"),
        refused("&HFF 1"),
        refused("&HFF &"),
        refused("&H1.5"),
        refused("& 1"),
        refused("&H1&&"),
        refused("&H--1"),
        refused("&HFF,"),
        refused("&HFF&%"),
        refused("&Q"),
    });
}

} // namespace
} // namespace veskaron
