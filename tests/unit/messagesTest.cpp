// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

#include <gtest/gtest.h>

namespace veskaron {
namespace {

// Different numbers can share a text, as 5 and 0x1005 or 7 and 0x9802 do, but a range is not
// mapped as a whole: 0x1000 has no entry although 0x1005 has one.
TEST(MessageText, CatalogueEntriesAndUnprintableRest) {
    struct Case {
        unsigned number;
        const char* text;
    };
    const Case cases[] = {
        {5, "Illegal function call"},
        {0x1005, "Illegal function call"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {62, "Input past end of file"},
        {0x8000, "Redo from start"},
        {0x8007, "Hit any key to return to system"},
        {0x8008, " in "},
        {0x800B, "module "},
        {0x800C, " at address "},
        {0x800D, "*Break*"},
        {0x9007, "Out of stack space"},
        {0x9800, "Requires DOS 2.10 or later"},
        {0x9802, "Out of memory"},
        // No entry: "Unprintable error".
        {0, "Unprintable error"},
        {1, "Unprintable error"},
        {255, "Unprintable error"},
        {0x1000, "Unprintable error"},
        {0x8001, "Unprintable error"},
        {0xFFFF, "Unprintable error"},
        {0x10000, "Unprintable error"},
    };
    // The number is printed in hexadecimal on failure, as most of the larger ones are written
    // above.
    for (const Case& c : cases) EXPECT_EQ(messageText(c.number), c.text) << std::hex << c.number;
}

TEST(ErrorReport, RunTimeErrorIsOneLineAfterALineEnd) {
    EXPECT_EQ(errorReport(11, {0x0ABC, 0x00FF}).text(),
              "\r\nDivision by zero in module VESKARON at address 0ABC:00FF\r\n");
    // Segment and offset are padded to four upper-case digits, so 0xA0B becomes 0A0B.
    EXPECT_EQ(errorReport(6, {0xFFFF, 0xA0B}).text(),
              "\r\nOverflow in module VESKARON at address FFFF:0A0B\r\n");
    // A number without an entry still gets its location; the number itself does not appear in the
    // text.
    EXPECT_EQ(errorReport(200, {0, 0}).text(),
              "\r\nUnprintable error in module VESKARON at address 0000:0000\r\n");
    EXPECT_EQ(errorReport(0x9007, {1, 2}).text(),
              "\r\nOut of stack space in module VESKARON at address 0001:0002\r\n");
}

TEST(ErrorReport, StartUpFailureHasNoLocationAndNoLineEnd) {
    // A location is passed in all the same, to show that this number leaves it out.
    EXPECT_EQ(errorReport(0x9802, {1, 2}).text(), "\r\nOut of memory");
}

TEST(RaiseError, LocationIsTheSameSegmentAndTellsSitesApart) {
    // Returns the location carried by the exception that raiseError throws for the given site.
    auto locationOf = [](const void* site) {
        try {
            raiseError(6, site);
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number, 6u);
            return e.location;
        }
        // Reached only if nothing was thrown. Both calls would then give the same empty location,
        // and the comparison of offsets below would fail.
        return ErrorLocation{};
    };
    // Two functions of the program serve as sites, since their addresses are certain to differ.
    ErrorLocation a = locationOf(reinterpret_cast<const void*>(&messageText));
    ErrorLocation b = locationOf(reinterpret_cast<const void*>(&errorReport));
    EXPECT_EQ(a.segment, b.segment);
    EXPECT_NE(a.offset, b.offset);
}

} // namespace
} // namespace veskaron
