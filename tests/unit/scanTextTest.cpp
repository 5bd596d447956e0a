// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/scanText.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veskaron {
namespace {

// Tables pair an input line with the text scanText must give for it, or with no value where the
// line is refused. One helper runs a table case by case. Between them the tests cover bare text,
// quoted text, empty lines and lines with something left over.
struct TextCase {
    std::string line;
    std::optional<std::string> text; // no value: refused
};

void expectTexts(const std::vector<TextCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE("line [" + c.line + "]");
        EXPECT_EQ(scanText(c.line), c.text);
    }
}

TEST(ScanTextTest, TrimsAnUnquotedText) {
    // Only blanks are trimmed, so a tab stays. The length 3 keeps the zero byte inside the string.
    expectTexts({
        {" y ", "y"},
        {"y", "y"},
        {"  yes  ", "yes"},
        {"y n", "y n"},
        {"a\"b", "a\"b"},
        {"y\"", "y\""},
        {"\x01\x80\xFF ", "\x01\x80\xFF"},
        {"\t", "\t"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    });
}

TEST(ScanTextTest, TakesAQuotedTextAsItIs) {
    // The closing quote may be missing; blanks up to the line's end then belong to the text.
    expectTexts({
        {"\"y\"", "y"},
        {"  \"y\"  ", "y"},
        {"\" y\"", " y"},
        {"\"y, please\"", "y, please"},
        {"\"y", "y"},
        {"\" y  ", " y  "},
        {"\"a,b", "a,b"},
        {"\"\"", ""},
        {"\"", ""},
    });
}

TEST(ScanTextTest, GivesTheEmptyTextForAnEmptyLine) {
    expectTexts({
        {"", ""},
        {"     ", ""},
    });
}

TEST(ScanTextTest, RefusesASecondItemOrTextAfterTheQuote) {
    expectTexts({
        {"y, please", std::nullopt},
        {"y,", std::nullopt},
        {",", std::nullopt},
        {" , ", std::nullopt},
        {"\"y\"x", std::nullopt},
        {"\"y\" x", std::nullopt},
        {"\"y\" ,", std::nullopt},
        {"\"y\"\"", std::nullopt},
    });
}

} // namespace
} // namespace veskaron
