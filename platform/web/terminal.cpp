// SPDX-License-Identifier: GPL-3.0-or-later
// The console on the web page: the terminal widget is the screen and the
// keyboard, always a UTF-8 terminal of the standard screen's size (80 by 25)
// with cursor addressing; nothing is redirected and there are no signals or
// terminal modes.
#include "platform/terminalPort.hpp"
#include "platform/web/pageTerminal.hpp"

#include <string>

namespace veskaron {
namespace {

constexpr std::uint8_t pageEraseCharacter = deleteCharacter; // what the widget's Backspace sends

std::string restoreSequences[2];
bool shapeChanged = false;

} // namespace

TerminalStart findTerminal() {
    TerminalStart start;
    start.device = DeviceStart{.inputIsConsole = true,
                               .outputIsConsole = true,
                               .lineDialogue = false,
                               .drawing = true,
                               .width = standardScreenWidth,
                               .height = standardScreenHeight};
    start.hasScreen = true;
    start.style = RenderStyle{.utf8 = true, .colour = true, .linuxConsole = false};
    // The widget's keys are the same in either keypad mode.
    start.style.capabilities.keypadTransmit.clear();
    start.style.capabilities.keypadLocal.clear();
    start.utf8Keys = true;
    return start;
}

std::uint8_t takeTerminalOver(std::string_view restore, std::string_view restoreShape) {
    restoreSequences[0] = restore;
    restoreSequences[1] = restoreShape;
    shapeChanged = false;
    return pageEraseCharacter;
}

void giveTerminalBack(bool display) {
    if (display) pageWrite(restoreSequences[shapeChanged ? 1 : 0]);
}

void writeTerminal(std::string_view bytes) {
    pageWrite(bytes);
}

void noteCursorShapeChanged() {
    shapeChanged = true;
}

TerminalRead readTerminal(char* buffer, std::size_t size, std::size_t& count, int timeout) {
    const int capacity = static_cast<int>(size);
    int n = pageTakeInput(buffer, capacity);
    if (n == 0 && timeout != 0 && pageAwaitInput(timeout)) n = pageTakeInput(buffer, capacity);
    if (n <= 0) return TerminalRead::timedOut;
    count = static_cast<std::size_t>(n);
    return TerminalRead::bytes;
}

// The widget keeps its size.
bool takeWindowChange() {
    return false;
}

void readWindowSize(int&, int&) {}

void discardTerminalInput() {
    pageDiscardInput();
}

bool takeTerminalInterrupt() {
    return false;
}

// The keys come from the widget: standard input is never read. Standard
// output is the widget too.
InputRead readStandardInput(char*, std::size_t, std::size_t&) {
    return InputRead::ended;
}

void writeStandardOutput(std::string_view bytes) {
    pageWrite(bytes);
}

} // namespace veskaron
