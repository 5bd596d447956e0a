// SPDX-License-Identifier: GPL-3.0-or-later
// The console on the web page: the terminal widget is the screen and the
// keyboard; nothing is redirected and there are no signals or terminal modes.
#include "platform/terminal.hpp"

#include <algorithm>

#include "console/screen.hpp"
#include "platform/display.hpp"
#include "platform/keyboard.hpp"
#include "platform/web/pageTerminal.hpp"

namespace veskaron {

PageTerminal pageTerminal;

namespace {

constexpr int pageWidth = 80;
constexpr int pageHeight = 25;
constexpr std::uint8_t pageEraseCharacter = 127; // what the widget's Backspace sends

} // namespace

void openConsole() {
    console = Console{};
    resetKeyboard();
    pageTerminal = PageTerminal{};
    resetScreen(console.screen, pageWidth, pageHeight);
    pageTerminal.drawing = true;
    pageTerminal.style = RenderStyle{.utf8 = true, .colour = true, .linuxConsole = false};
    pageTerminal.decoder.settings =
        KeyDecoderSettings{.eraseCharacter = pageEraseCharacter, .utf8 = true};
}

void finishScreen() {
    if (!pageTerminal.drawing) return;
    Screen& screen = console.screen;
    screen.cursorVisible = false;
    // The widget's cursor stands in the last column, not past it.
    screen.cursorColumn = std::min(screen.cursorColumn, screen.width);
    presentScreen();
    pageTerminal.drawing = false;
}

void closeConsole() {
    // The last row blanked, the function-key line with it, in the last update.
    Screen& screen = console.screen;
    screen.functionKeyLineShown = false;
    drawFunctionKeyLine(screen);
    if (pageTerminal.drawing) {
        finishScreen();
    } else if (pageTerminal.view.known) {
        writeTerminal(renderScreen(screen, pageTerminal.view, pageTerminal.style));
    }
    flushStandardOutput();
    if (pageTerminal.view.known)
        pageWrite(terminalRestoreSequence(pageTerminal.style, pageTerminal.shapeChanged));
    pageTerminal = PageTerminal{};
}

bool consumeInterrupt() {
    return false;
}

void writeTerminal(std::string_view bytes) {
    pageWrite(bytes);
    if (pageTerminal.view.cursorShape != -1) pageTerminal.shapeChanged = true;
}

// Standard output is the widget too.
void writeStandardOutputNow(std::string_view bytes) {
    pageWrite(bytes);
}

} // namespace veskaron
