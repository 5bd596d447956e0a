// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.hpp"

#include "calculator/calculator.hpp"
#include "console/device.hpp"
#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "console/session.hpp"
#include "runtime/messages.hpp"
#include "runtime/stops.hpp"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace veskaron {
namespace {

// After an error report or a break, on the console only (neither stream
// redirected), once it is open.
void closingKeyWait() {
    if (!session.open || session.fromStandardInput || session.toStandardOutput) return;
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
    writeStraight(errorReport(error.number, error.location).text());
    if (!isStartUpFailure(error.number)) closingKeyWait();
}

// Whatever ends the run, the console is put back exactly once.
struct ConsoleOwner {
    ~ConsoleOwner() { closeConsole(); }
};

[[gnu::noinline]] RunTimeError outOfMemoryError() {
    return RunTimeError{outOfMemory, errorLocation(__builtin_return_address(0))};
}

// Memory kept from start for the end after memory ran out: given back
// first, it lets the screen be drawn once more, which takes memory of its
// own. Per cell of the screen, room for the renderer's few copies of the
// screen and of its bytes.
std::unique_ptr<char[]> reportMemory;
constexpr std::size_t reportMemoryBase = 64 * 1024;
constexpr std::size_t reportMemoryPerCell = 16;

void reserveReportMemory() {
    // Left as it comes: untouched, it takes no memory of the machine's.
    reportMemory.reset(
        new char[reportMemoryBase + reportMemoryPerCell * session.screen.cells.size()]);
}

// Memory ran out, wherever: the report and the end of the run at once. The
// buffers the report is written to were reserved at start, so that on the
// way to a redirected output nothing is allocated. Should the way allocate
// after all, beyond the memory given back, the console is put back and the
// run ends without the report.
[[noreturn]] void endOutOfMemory() {
    static bool reporting = false;
    if (!reporting) {
        reporting = true;
        reportMemory.reset();
        reportError(outOfMemoryError());
        closeConsole();
    } else {
        closeDevice();
    }
    std::_Exit(0);
}

} // namespace

int runProgram() {
    std::set_new_handler(endOutOfMemory);
    ConsoleOwner owner;
    try {
        try {
            startUp();
            reserveReportMemory();
            runCalculator();
            endProgram();
        } catch (const std::bad_alloc&) {
            endOutOfMemory();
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
