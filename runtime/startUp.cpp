// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"
#include "runtime/arithmetic.hpp"
#include "runtime/program.hpp"

#include <string>

namespace veskaron {
namespace {

// A non-blank NO87 entry is written out first, from its first non-blank.
void announceNo87() {
    const char* value = environmentEntry("NO87");
    if (value == nullptr) return;
    while (*value == ' ') ++value;
    if (*value == '\0') return;
    writeStandardOutputNow(std::string(value) + "\r\n");
}

} // namespace

void startUp() {
    announceNo87();
    openConsole();
    setArithmeticSettings();
}

} // namespace veskaron
