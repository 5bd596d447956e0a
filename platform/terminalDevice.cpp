// SPDX-License-Identifier: GPL-3.0-or-later
// The console on a terminal that speaks escape sequences: the screen drawn by
// the renderer, the keys decoded from the bytes, over what the platform's
// terminal port supplies.
#include "console/device.hpp"
#include "platform/terminalPort.hpp"

#include <optional>
#include <string>

namespace veskaron {
namespace {

// What this run knows of its terminal->
struct TerminalState {
    bool hasScreen = false;
    bool gone = false; // the keyboard hung up
    bool shapeNoted = false;
    RenderStyle style;
    TerminalView view;
    KeyDecoder decoder;
    std::string rendered; // the bytes of the last update, room reserved for any
};

// The most bytes taken from the terminal at once.
constexpr std::size_t readSize = 256;

// Made when the device opens: nothing is allocated before the program runs.
std::optional<TerminalState> terminal;

// The bells an update can take without growing its buffer.
constexpr int reservedBells = 256;

void writeView(std::string_view bytes) {
    if (!terminal->hasScreen || bytes.empty()) return;
    writeTerminal(bytes);
    if (terminal->view.cursorShape != -1 && !terminal->shapeNoted) {
        terminal->shapeNoted = true;
        noteCursorShapeChanged();
    }
}

// Draws the screen's changes, or all of it where the view knows nothing.
void drawScreen(Screen& screen) {
    terminal->rendered.clear();
    renderScreen(screen, terminal->view, terminal->style, terminal->rendered);
    writeView(terminal->rendered);
}

// After a change of the window: its new size, and nothing known of what it
// shows; the room for its cells is kept.
bool forgetViewIfWindowChanged() {
    if (!takeWindowChange()) return false;
    TerminalView& view = terminal->view;
    TerminalView fresh;
    fresh.windowWidth = view.windowWidth;
    fresh.windowHeight = view.windowHeight;
    readWindowSize(fresh.windowWidth, fresh.windowHeight);
    fresh.cells = std::move(view.cells);
    view = std::move(fresh);
    return true;
}

void redrawAfterWindowChange(Screen& screen) {
    if (!terminal->hasScreen || !terminal->view.known) return;
    if (forgetViewIfWindowChanged()) drawScreen(screen);
}

// Reads what the terminal has, waiting up to `timeout` ms (-1: for ever);
// false when nothing came in time or the terminal is gone.
bool readKeys(Screen& screen, int timeout) {
    while (!terminal->gone) {
        // A change of the window that comes after the redraw cuts the wait short.
        redrawAfterWindowChange(screen);
        char bytes[readSize];
        std::size_t count = 0;
        switch (readTerminal(bytes, sizeof bytes, count, timeout)) {
        case TerminalRead::windowChanged: continue;
        case TerminalRead::timedOut: return false;
        case TerminalRead::gone: terminal->gone = true; return false;
        case TerminalRead::bytes:
            decodeBytes(terminal->decoder, std::string_view(bytes, count));
            return true;
        }
    }
    return false;
}

// Waits until the decoder holds a key; false when the terminal is gone.
bool awaitKey(Screen& screen) {
    constexpr int noTimeout = -1;
    while (terminal->decoder.keys.empty()) {
        if (terminal->gone) return false;
        if (hasPartialSequence(terminal->decoder)) {
            if (!readKeys(screen, sequenceTimeoutMilliseconds)) decodeTimeout(terminal->decoder);
        } else {
            readKeys(screen, noTimeout);
        }
    }
    return true;
}

} // namespace

DeviceStart openDevice() {
    terminal.emplace();
    terminal->decoder.pending.reserve(maximumSequenceLength + readSize);
    TerminalStart start = findTerminal();
    terminal->hasScreen = start.hasScreen;
    terminal->style = start.style;
    terminal->view.windowWidth = start.device.width;
    terminal->view.windowHeight = start.device.height;
    std::string restore = terminalRestoreSequence(terminal->style, false);
    std::string restoreShape = terminalRestoreSequence(terminal->style, true);
    std::uint8_t erase = takeTerminalOver(restore, restoreShape);
    if (start.device.inputIsConsole)
        terminal->decoder.settings =
            KeyDecoderSettings{.eraseCharacter = erase, .utf8 = start.utf8Keys};
    return start.device;
}

void reserveConsoleBuffers(const Screen& screen) {
    if (!terminal->hasScreen) return;
    terminal->rendered.reserve(renderedSizeBound(screen, reservedBells));
    terminal->view.cells.reserve(screen.cells.size());
}

void closeDevice() {
    if (!terminal) return;
    giveTerminalBack(consoleShowsScreen());
    terminal.reset();
}

bool consoleShowsScreen() {
    return terminal->hasScreen && terminal->view.known;
}

void showScreen(Screen& screen) {
    forgetViewIfWindowChanged();
    drawScreen(screen);
}

void writeStraightToConsole(Screen& screen, std::string_view bytes) {
    bool windowChanged = forgetViewIfWindowChanged();
    followStraightBytes(screen, bytes);
    if (windowChanged || !terminal->view.known || !windowFitsExactly(screen, terminal->view)) {
        // Drawn from the screen, which the window does not show as it is.
        drawScreen(screen);
        return;
    }
    writeView(bytes);
    viewFollowsStraightBytes(screen, terminal->view);
}

bool takeConsoleBreak() {
    return takeTerminalInterrupt();
}

std::optional<Key> waitForConsoleKey(Screen& screen) {
    if (!awaitKey(screen)) return std::nullopt;
    Key key = terminal->decoder.keys.front();
    terminal->decoder.keys.pop_front();
    return key;
}

bool consoleKeyWaiting(Screen& screen) {
    if (terminal->decoder.keys.empty()) readKeys(screen, 0);
    return !terminal->decoder.keys.empty();
}

void discardConsoleKeys() {
    terminal->decoder.keys.clear();
    terminal->decoder.pending.clear();
    terminal->decoder.discarding = false;
    terminal->decoder.discardingString = false;
    discardTerminalInput();
}

} // namespace veskaron
