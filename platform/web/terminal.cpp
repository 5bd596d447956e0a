// SPDX-License-Identifier: GPL-3.0-or-later
// The console on the web page: the terminal widget is the screen and the
// keyboard; nothing is redirected and there are no signals or terminal modes.
#include "platform/terminal.hpp"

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
    if (screen.functionKeyLineShown) {
        screen.functionKeyLineShown = false;
        drawFunctionKeyLine(screen);
    }
    screen.cursorVisible = false;
    presentScreen();
    pageTerminal.drawing = false;
}

void closeConsole() {
    finishScreen();
    flushStandardOutput();
    if (pageTerminal.view.known)
        pageWrite(terminalRestoreSequence(pageTerminal.style, pageTerminal.shapeChanged));
    pageTerminal = PageTerminal{};
}

bool consumeContinued() {
    return false;
}

bool consumeInterrupt() {
    return false;
}

void resumeConsole() {
    pageTerminal.view = TerminalView{};
    presentScreen();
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
