// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.hpp"

#include "console/device.hpp"
#include "console/display.hpp"
#include "runtime/reals.hpp"
#include "runtime/stops.hpp"

#include <string>

namespace veskaron {
namespace {

// A non-blank NO87 entry is written out first, from its first non-blank;
// it tells whether the entry was there.
bool announceNo87() {
    const char* value = environmentEntry("NO87");
    if (value == nullptr) return false;
    while (*value == ' ') ++value;
    if (*value == '\0') return false;
    writeStandardOutput(std::string(value) + "\r\n");
    return true;
}

} // namespace

void startUp() {
    setCodeBase(programLoadAddress());
    // The entry means "no coprocessor": the figures come from the software
    // arithmetic, which the software build uses in any case.
    if (announceNo87()) selectSoftwareArithmetic();
    openConsole();
    setArithmeticSettings();
}

} // namespace veskaron
