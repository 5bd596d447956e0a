// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/scanNumber.hpp"

#include "arithmetic/load.hpp"
#include "arithmetic/powersOfTen.hpp"
#include "arithmetic/route.hpp"
#include "runtime/messages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace veskaron {

namespace {

using Status = NumberScan::Status;

constexpr bool isBlank(char c) {
    return c == ' ';
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isTypeCharacter(char c) {
    return c == '!' || c == '#' || c == '%' || c == '&';
}

// The item and what the conversion found about it.

struct Converted {
    double value = 0;
    bool writtenAsInteger = false; // no point, no exponent
    bool longRange = false;        // in the signed 32-bit range
    bool shortRange = false;       // in the signed 16-bit range
    bool overflowed = false;
    char typeCharacter = 0;
};

class Cursor {
public:
    explicit Cursor(std::string_view line) : line_(line) {}
    bool atEnd() const { return position_ == line_.size(); }
    char peek() const { return atEnd() ? '\0' : line_[position_]; }
    bool next(char c) { return !atEnd() && line_[position_] == c; }
    void advance() { ++position_; }
    bool take(char c) {
        if (!next(c)) return false;
        advance();
        return true;
    }
    bool takeEither(char a, char b) { return take(a) || take(b); }
    void skipBlanks() {
        while (!atEnd() && isBlank(line_[position_])) advance();
    }

private:
    std::string_view line_;
    std::size_t position_ = 0;
};

constexpr int significantDigits = 18;
constexpr std::int64_t exponentCap = 1'000'000'000'000'000; // far beyond any result

// digits × 10^scale in extended, rounded to double; false when it overflows.
// A negative power divides by 10^-scale: exact up to 10^27, the quotient is
// then rounded once, where multiplying by a rounded 10^scale would round twice.
bool decimalValue(std::uint64_t digits, std::int64_t scale, bool negative, double& result) {
    result = 0;
    if (digits == 0 || scale < -largestPowerOfTen) return true;
    if (scale > largestPowerOfTen) return false;
    // No fault can arise: 10^418 and 10^-400 lie well inside the extended range.
    // The operations are exact or correctly rounded: the same on either route.
    const Operations& arithmetic = route::current();
    Faults faults = 0;
    const Float80 whole = loadInteger(false, digits);
    const auto power = static_cast<int>(scale >= 0 ? scale : -scale);
    const Float80 extended = scale >= 0 ? arithmetic.multiply(whole, powerOfTen(power), faults)
                                        : arithmetic.divide(whole, powerOfTen(power), faults);
    constexpr double largestDouble = std::numeric_limits<double>::max();
    if (arithmetic.compare(extended, loadDouble(largestDouble)) != Ordering::less) return false;
    result = arithmetic.storeDouble(extended);
    if (!(result < largestDouble)) return false;
    if (negative) result = -result;
    return true;
}

// Blanks anywhere inside are ignored; a sign, digits with one point, an
// exponent after E or D (the letter alone means 0), a type character.
Converted convertDecimal(Cursor& cursor) {
    cursor.skipBlanks();
    bool negative = false;
    if (cursor.take('-'))
        negative = true;
    else
        cursor.take('+');

    std::uint64_t digits = 0;
    int kept = 0;
    std::int64_t scale = 0;
    bool point = false;
    for (;;) {
        cursor.skipBlanks();
        const char c = cursor.peek();
        if (isDigit(c)) {
            if (kept == 0 && c == '0') {
                if (point) --scale;
            } else if (kept < significantDigits) {
                digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
                ++kept;
                if (point) --scale;
            } else if (!point) {
                ++scale;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        cursor.advance();
    }

    bool exponentMark = false;
    if (cursor.takeEither('E', 'e') || cursor.takeEither('D', 'd')) {
        exponentMark = true;
        cursor.skipBlanks();
        bool negativeExponent = false;
        if (cursor.take('-'))
            negativeExponent = true;
        else
            cursor.take('+');
        std::int64_t exponent = 0;
        for (;;) {
            cursor.skipBlanks();
            const char c = cursor.peek();
            if (!isDigit(c)) break;
            exponent = std::min(exponent * 10 + (c - '0'), exponentCap);
            cursor.advance();
        }
        scale += negativeExponent ? -exponent : exponent;
    }

    Converted result;
    result.overflowed = !decimalValue(digits, scale, negative, result.value);
    if (!result.overflowed) {
        result.writtenAsInteger = !point && !exponentMark;
        result.longRange = result.value >= std::numeric_limits<std::int32_t>::min() &&
                           result.value <= std::numeric_limits<std::int32_t>::max();
        result.shortRange = result.value >= std::numeric_limits<std::int16_t>::min() &&
                            result.value <= std::numeric_limits<std::int16_t>::max();
    }
    cursor.skipBlanks();
    if (isTypeCharacter(cursor.peek())) {
        result.typeCharacter = cursor.peek();
        cursor.advance();
    }
    return result;
}

constexpr int hexDigitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// &H or &O (or & alone, octal), a sign, the digits, no blanks inside. The
// value is taken modulo 2^32, then as 16 bits when it fits and no "&" follows.
Converted convertInteger(Cursor& cursor) {
    cursor.advance(); // the "&"
    int base = 8;
    if (cursor.takeEither('H', 'h'))
        base = 16;
    else
        cursor.takeEither('O', 'o');
    bool negative = false;
    if (cursor.take('-'))
        negative = true;
    else
        cursor.take('+');

    constexpr std::uint64_t magnitudeCap = std::uint64_t{1} << 40;
    std::uint64_t magnitude = 0; // exact up to the cap
    std::uint32_t low = 0;       // magnitude modulo 2^32
    for (;;) {
        const int digit = hexDigitValue(cursor.peek());
        if (digit < 0 || digit >= base) break;
        const auto b = static_cast<std::uint32_t>(base);
        const auto d = static_cast<std::uint32_t>(digit);
        low = low * b + d;
        magnitude = std::min(magnitude * b + d, magnitudeCap);
        cursor.advance();
    }

    const std::uint32_t bits = negative ? 0U - low : low;
    std::int32_t value = static_cast<std::int32_t>(bits);
    const bool longType = cursor.next('&');
    if (value >= 0 && value <= 0xFFFF && !longType) value = static_cast<std::int16_t>(value);

    Converted result;
    result.value = value;
    // The range for "&" is that of the signed number before the modulo step.
    result.writtenAsInteger = true;
    result.longRange =
        negative ? magnitude <= std::uint64_t{1} << 31 : magnitude < std::uint64_t{1} << 31;
    result.shortRange = value >= std::numeric_limits<std::int16_t>::min() &&
                        value <= std::numeric_limits<std::int16_t>::max();
    if (isTypeCharacter(cursor.peek())) {
        result.typeCharacter = cursor.peek();
        cursor.advance();
    }
    return result;
}

// Rounds to a real: nearest, ties to even; 2^128 - 2^103 and above overflow.
bool storeReal(double x, float& result) {
    constexpr double limit = 0x1.ffffffp+127;
    if (!(std::fabs(x) < limit)) return false;
    result = static_cast<float>(x);
    if (result == 0) result = 0; // never a negative zero
    return true;
}

NumberScan errorScan(unsigned error) {
    NumberScan scan;
    scan.status = Status::error;
    scan.error = error;
    return scan;
}

} // namespace

NumberScan scanNumber(std::string_view line) {
    Cursor cursor(line);
    cursor.skipBlanks();
    const Converted item = cursor.next('&') ? convertInteger(cursor) : convertDecimal(cursor);

    // The type character is checked before the overflow of the value is.
    if (item.typeCharacter == '%' && !(item.writtenAsInteger && item.shortRange))
        return errorScan(typeMismatch);
    if (item.typeCharacter == '&' && !(item.writtenAsInteger && item.longRange))
        return errorScan(typeMismatch);
    float stored = 0;
    if (item.overflowed || !storeReal(item.value, stored)) return errorScan(overflowError);

    cursor.skipBlanks();
    NumberScan scan;
    if (!cursor.atEnd()) return scan;
    scan.status = Status::accepted;
    scan.value = Real(stored);
    return scan;
}

} // namespace veskaron
