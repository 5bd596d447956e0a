// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.hpp"

#include "calculator/calculator.hpp"
#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "console/session.hpp"
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

#include <new>

namespace veskaron {
namespace {

// After an error report or a break, on the console only: neither stream
// redirected.
void closingKeyWait() {
    if (session.fromStandardInput || session.toStandardOutput) return;
    writeStraight("\r\n");
    writeStraight(messageText(hitAnyKeyMessage));
    // The fixed pause: 200 x 1000 idle iterations.
    volatile long idle = 0;
    while (idle < 200L * 1000L) idle = idle + 1;
    discardTypeAhead();
    waitForKeyPress();
    writeStraight("\r\n");
}

void reportError(const RunTimeError& error) {
    writeStraight(errorReport(error.number, error.location));
    if (!isStartUpFailure(error.number)) closingKeyWait();
}

// Whatever ends the run, the console is put back exactly once.
struct ConsoleOwner {
    ~ConsoleOwner() { closeConsole(); }
};

} // namespace

int runProgram() {
    ConsoleOwner owner;
    try {
        try {
            startUp();
            runCalculator();
            endProgram();
        } catch (const std::bad_alloc&) {
            raiseError(outOfMemory);
        }
    } catch (const ProgramEndRequest&) {
    } catch (const RunTimeError& error) {
        reportError(error);
    } catch (const BreakStopRequest&) {
        discardTypeAhead();
        writeStraight(messageText(breakMessage));
        closingKeyWait();
    }
    return 0;
}

} // namespace veskaron
