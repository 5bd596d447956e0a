// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display.hpp"

#include "console/screen.hpp"
#include "platform/terminal.hpp"
#include "platform/web/pageTerminal.hpp"

namespace veskaron {

void presentScreen() {
    if (pageTerminal.drawing) {
        writeTerminal(renderScreen(console.screen, pageTerminal.view, pageTerminal.style));
    } else {
        markDrawn(console.screen);
    }
}

// Standard output is never redirected on the page: nothing collects there.
void flushFullOutputBlock() {}

void flushStandardOutput() {
    if (console.standardOutput.empty()) return;
    writeStandardOutputNow(console.standardOutput);
    console.standardOutput.clear();
}

// Followed on the screen, so that the last row can be blanked at the end.
void writeStraight(std::string_view bytes) {
    finishScreen();
    followStraightBytes(console.screen, bytes);
    writeStandardOutputNow(bytes);
    viewFollowsStraightBytes(console.screen, pageTerminal.view);
}

} // namespace veskaron
