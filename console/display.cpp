// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/display.hpp"

#include "console/device.hpp"
#include "console/session.hpp"

#include <algorithm>

namespace veskaron {

Session session;

namespace {

// A redirected output is written in blocks of this much: half of what a
// Linux pipe holds, so that a block goes in while the reader is still taking
// the one before, and the program rarely waits for it.
constexpr std::size_t outputBlockSize = 32 * 1024;

// The buffer of a redirected standard output, reserved at start: it never
// grows, so that nothing is allocated on the way to standard output, the
// report of running out of memory included.
constexpr std::size_t outputBufferSize = outputBlockSize + 4 * 1024;

// The screen keeps the size of the window at start; the text area needs a
// row and the function-key line one field. A larger window shows the top
// left of the largest screen.
constexpr int narrowestScreen = functionKeyFieldWidth;
constexpr int lowestScreen = 2;
constexpr int widestScreen = 1000;
constexpr int highestScreen = 1000;

// The last screen update, with the cursor hidden; afterwards only the stops
// write, straight, where the cursor stands.
void finishScreen() {
    if (!session.drawing) return;
    Screen& screen = session.screen;
    screen.cursorVisible = false;
    // The console's cursor stands in the last column, not past it.
    screen.cursorColumn = std::min(screen.cursorColumn, screen.width);
    presentScreen();
    session.drawing = false;
}

} // namespace

void openConsole() {
    session = Session{};
    session.standardOutput.reserve(outputBufferSize);
    DeviceStart device = openDevice();
    session.fromStandardInput = !device.inputIsConsole;
    session.toStandardOutput = !device.outputIsConsole;
    session.lineDialogue = device.lineDialogue;
    session.drawing = device.drawing;
    int width = device.width > 0 ? device.width : standardScreenWidth;
    int height = device.height > 0 ? device.height : standardScreenHeight;
    resetScreen(session.screen, std::clamp(width, narrowestScreen, widestScreen),
                std::clamp(height, lowestScreen, highestScreen));
    reserveConsoleBuffers(session.screen);
    session.open = true;
}

void closeConsole() {
    if (!session.open) {
        closeDevice();
        return;
    }
    // The last row blanked, the function-key line with it, in the last update.
    Screen& screen = session.screen;
    screen.functionKeyLineShown = false;
    drawFunctionKeyLine(screen);
    if (session.drawing) {
        finishScreen();
    } else if (consoleShowsScreen()) {
        showScreen(screen);
    }
    flushStandardOutput();
    closeDevice();
}

void presentScreen() {
    if (session.drawing) {
        showScreen(session.screen);
    } else {
        markDrawn(session.screen);
    }
    flushFullOutputBlock();
}

void flushFullOutputBlock() {
    if (session.standardOutput.size() >= outputBlockSize) flushStandardOutput();
}

void flushStandardOutput() {
    if (session.standardOutput.empty()) return;
    writeStandardOutput(session.standardOutput);
    session.standardOutput.clear();
}

void appendStandardOutput(std::string_view bytes) {
    std::string& buffer = session.standardOutput;
    if (session.open && buffer.size() + bytes.size() > buffer.capacity()) {
        flushStandardOutput();
        if (bytes.size() > buffer.capacity()) {
            writeStandardOutput(bytes);
            return;
        }
    }
    buffer.append(bytes);
}

void writeStraight(std::string_view bytes) {
    if (!session.open) {
        // Before the console is open (memory ran out on the way): at once.
        writeStandardOutput(bytes);
    } else if (session.toStandardOutput) {
        appendStandardOutput(bytes);
    } else {
        finishScreen();
        writeStraightToConsole(session.screen, bytes);
    }
}

} // namespace veskaron
