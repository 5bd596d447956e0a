// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veskaron {

// Where a failing operation stands: the run's code segment and the offset of
// the point just after the failing call.
struct ErrorLocation {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

// A run-time error (1 to 255), a fatal error (0x90nn) or a start-up failure
// (0x98nn) on its way to the conversion guard of the prompted input or to the
// report at the end of the program.
struct RunTimeError {
    unsigned number = 0;
    ErrorLocation location;
};

// The break key read at a prompt.
struct BreakStopRequest {};

// The calculator's normal end.
struct ProgramEndRequest {};

// Raises run-time error `number`; never returns. `site` is the code address
// just after the failing operation; without it, the caller's return address.
[[noreturn]] void raiseError(unsigned number, const void* site = nullptr);

[[noreturn]] void breakStop();
[[noreturn]] void endProgram();

// A start-up failure (0x98nn): a short report, no closing key wait.
bool isStartUpFailure(unsigned number);

// Where the program's code was loaded in this run, for the error locations.
void setCodeBase(std::uintptr_t base);

// The location of the code address `site` in this run.
ErrorLocation errorLocation(const void* site);

// The bytes of an error report, held without allocating: the report of
// running out of memory is made this way too.
struct ErrorReport {
    char bytes[128];
    std::size_t length = 0;
    std::string_view text() const { return {bytes, length}; }
};

// The error report for `number`, CR LF line ends.
ErrorReport errorReport(unsigned number, ErrorLocation location);

} // namespace veskaron
