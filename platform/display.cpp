// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display.hpp"

#include "console/screen.hpp"
#include "platform/terminal.hpp"

namespace veskaron {
namespace {

// Passes screen changes on to the terminal and gathers redirected output in a buffer, which is
// written once it holds 64 KiB or when flushStandardOutput is called.
constexpr std::size_t outputBlockSize = 64 * 1024;

} // namespace

void presentScreen() {
    if (terminal.drawing) {
        drawScreen();
    } else {
        // With drawing off, the changes are still marked as drawn, so they do not pile up.
        markDrawn(console.screen);
    }
    flushFullOutputBlock();
}

void flushFullOutputBlock() {
    if (console.standardOutput.size() >= outputBlockSize) flushStandardOutput();
}

void flushStandardOutput() {
    if (console.standardOutput.empty()) return;
    writeStandardOutputNow(console.standardOutput);
    console.standardOutput.clear();
}

void writeStraight(std::string_view bytes) {
    if (console.toStandardOutput) {
        console.standardOutput += bytes;
    } else {
        finishScreen();
        writeStraightToTerminal(bytes);
    }
}

} // namespace veskaron
