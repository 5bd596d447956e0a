// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/stops.hpp"

#include "runtime/messages.hpp"

namespace veskaron {

namespace {

constexpr std::string_view moduleName = "VESKARON";

// Where the program's code was loaded in this run.
std::uintptr_t codeBase = 0;

// Four upper-case hexadecimal digits, without printf (which would bring its
// float formatter into the web build).
std::string hexWord(std::uint16_t value) {
    std::string digits(4, '0');
    for (int place = 3; place >= 0; --place, value >>= 4)
        digits[static_cast<std::size_t>(place)] = "0123456789ABCDEF"[value & 0xF];
    return digits;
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
    return {static_cast<std::uint16_t>(base >> 4), static_cast<std::uint16_t>(address - base)};
}

[[gnu::noinline]] void raiseError(unsigned number, const void* site) {
    if (site == nullptr) site = __builtin_return_address(0);
    throw RunTimeError{number, errorLocation(site)};
}

void breakStop() {
    throw BreakStopRequest{};
}

void endProgram() {
    throw ProgramEndRequest{};
}

std::string errorReport(unsigned number, ErrorLocation location) {
    std::string report = "\r\n";
    report += messageText(number);
    if (isStartUpFailure(number)) return report;
    report += messageText(inMessage);
    report += messageText(moduleMessage);
    report += moduleName;
    report += messageText(atAddressMessage);
    report += hexWord(location.segment);
    report += ':';
    report += hexWord(location.offset);
    report += "\r\n";
    return report;
}

} // namespace veskaron
