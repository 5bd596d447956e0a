// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/messages.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace veskaron {
namespace {

// Turns a message number into its text by binary search in a constant table sorted by number.
// Run-time error numbers are first moved into the table's range, and a number not found gets the
// text of one fixed entry.
struct CatalogueEntry {
    std::uint16_t number;
    std::string_view text;
};

// Sorted by number: the texts this program can show.
constexpr std::array<CatalogueEntry, 17> messageCatalogue{{
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x1007, "Out of memory"},
    {0x100B, "Division by zero"},
    {0x100D, "Type mismatch"},
    {0x100E, "Out of string space"},
    {0x103E, "Input past end of file"},
    {0x10FF, "Unprintable error"},
    {0x8000, "Redo from start"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
    {0x9007, "Out of stack space"},
    {0x9800, "Requires DOS 2.10 or later"},
    {0x9802, "Out of memory"},
}};

// This number must stay in the catalogue: messageText calls itself with it when a search fails,
// and would never end if it were missing.
constexpr unsigned unprintableError = 0x10FF;

// An entry out of order would make the binary search miss texts, so it stops the build.
static_assert(std::is_sorted(messageCatalogue.begin(), messageCatalogue.end(),
                             [](auto a, auto b) { return a.number < b.number; }));

} // namespace

std::string_view messageText(unsigned number) {
    // Error 11 becomes 0x100B, "Division by zero".
    if (number < 0x100) number += 0x1000;
    auto entry = std::lower_bound(messageCatalogue.begin(), messageCatalogue.end(), number,
                                  [](const CatalogueEntry& e, unsigned n) { return e.number < n; });
    // The search stops at the first entry not below the number: 8 becomes 0x1008 and lands on
    // 0x100B, which differs, so the fallback answers.
    if (entry == messageCatalogue.end() || entry->number != number)
        return messageText(unprintableError);
    return entry->text;
}

} // namespace veskaron
