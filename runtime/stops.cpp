// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/stops.hpp"

#include "runtime/messages.hpp"

#include <algorithm>
#include <cstring>

namespace veskaron {

namespace {

// Turns stops of the program into exceptions and formats the error report. raiseError fixes the
// location at the throw, so errorReport needs only the number and that location. setCodeBase has
// to run first: until then the base is 0, giving segment 0 and the address's own low 16 bits as
// offset.
constexpr std::string_view moduleName = "VESKARON";

// Where the program's code was loaded in this run.
std::uintptr_t codeBase = 0;

void append(ErrorReport& report, std::string_view text) {
    // Text beyond the space left in the 128 bytes is cut off, so length never passes the buffer's
    // end.
    std::size_t length = std::min(text.size(), sizeof report.bytes - report.length);
    std::memcpy(report.bytes + report.length, text.data(), length);
    report.length += length;
}

// Four upper-case hexadecimal digits, without printf (which would bring its
// float formatter into the web build).
void appendHexWord(ErrorReport& report, std::uint16_t value) {
    char digits[4];
    for (int place = 3; place >= 0; --place, value >>= 4)
        digits[place] = "0123456789ABCDEF"[value & 0xF];
    append(report, std::string_view(digits, 4));
}

} // namespace

bool isStartUpFailure(unsigned number) {
    return (number >> 8) == 0x98;
}

void setCodeBase(std::uintptr_t base) {
    codeBase = base;
}

ErrorLocation errorLocation(const void* site) {
    auto base = codeBase;
    auto address = reinterpret_cast<std::uintptr_t>(site);
    // Both casts keep the low 16 bits: base 0x401000 and site 0x401234 give 0100:0234.
    return {static_cast<std::uint16_t>(base >> 4), static_cast<std::uint16_t>(address - base)};
}

[[gnu::noinline]] void raiseError(unsigned number, const void* site) {
    // This must stay out of line, or the return address would be that of an outer caller.
    if (site == nullptr) site = __builtin_return_address(0);
    throw RunTimeError{number, errorLocation(site)};
}

void breakStop() {
    throw BreakStopRequest{};
}

void endProgram() {
    throw ProgramEndRequest{};
}

ErrorReport errorReport(unsigned number, ErrorLocation location) {
    ErrorReport report;
    append(report, "\r\n");
    append(report, messageText(number));
    // Start-up failures carry no location or closing line end.
    if (isStartUpFailure(number)) return report;
    append(report, messageText(inMessage));
    append(report, messageText(moduleMessage));
    append(report, moduleName);
    append(report, messageText(atAddressMessage));
    appendHexWord(report, location.segment);
    append(report, ":");
    appendHexWord(report, location.offset);
    append(report, "\r\n");
    return report;
}

} // namespace veskaron
