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

// What this run knows of its terminal.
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
std::optional<TerminalState> device;

// The bells an update can take without growing its buffer.
constexpr int reservedBells = 256;

void writeView(std::string_view bytes) {
    if (!device->hasScreen || bytes.empty()) return;
    writeTerminal(bytes);
    if (device->view.cursorShape != -1 && !device->shapeNoted) {
        device->shapeNoted = true;
        noteCursorShapeChanged();
    }
}

// Draws the screen's changes, or all of it where the view knows nothing.
void drawScreen(Screen& screen) {
    device->rendered.clear();
    renderScreen(screen, device->view, device->style, device->rendered);
    writeView(device->rendered);
}

// After a change of the window: its new size, and nothing known of what it
// shows; the room for its cells is kept.
bool forgetViewIfWindowChanged() {
    if (!takeWindowChange()) return false;
    TerminalView& view = device->view;
    TerminalView fresh;
    fresh.windowWidth = view.windowWidth;
    fresh.windowHeight = view.windowHeight;
    readWindowSize(fresh.windowWidth, fresh.windowHeight);
    fresh.cells = std::move(view.cells);
    view = std::move(fresh);
    return true;
}

void redrawAfterWindowChange(Screen& screen) {
    if (!device->hasScreen || !device->view.known) return;
    if (forgetViewIfWindowChanged()) drawScreen(screen);
}

// Reads what the terminal has, waiting up to `timeout` ms (-1: for ever);
// false when nothing came in time or the terminal is gone.
bool readKeys(Screen& screen, int timeout) {
    while (!device->gone) {
        // A change of the window that comes after the redraw cuts the wait short.
        redrawAfterWindowChange(screen);
        char bytes[readSize];
        std::size_t count = 0;
        switch (readTerminal(bytes, sizeof bytes, count, timeout)) {
        case TerminalRead::windowChanged: continue;
        case TerminalRead::timedOut: return false;
        case TerminalRead::gone: device->gone = true; return false;
        case TerminalRead::bytes:
            decodeBytes(device->decoder, std::string_view(bytes, count));
            return true;
        }
    }
    return false;
}

// Waits until the decoder holds a key; false when the terminal is gone.
bool awaitKey(Screen& screen) {
    constexpr int noTimeout = -1;
    while (device->decoder.keys.empty()) {
        if (device->gone) return false;
        if (hasPartialSequence(device->decoder)) {
            if (!readKeys(screen, sequenceTimeoutMilliseconds)) decodeTimeout(device->decoder);
        } else {
            readKeys(screen, noTimeout);
        }
    }
    return true;
}

// The straight bytes as written: a line feed on the last row scrolls a row in,
// which the terminal paints in the current colours, so the terminal's own
// come back first and the shell's lines after the end come in them. They are
// put into the update buffer, which has room for them.
std::string_view straightBytes(Screen& screen, std::string_view bytes) {
    std::string& out = device->rendered;
    out.clear();
    for (char byte : bytes) {
        if (byte == '\n' && screen.cursorRow == screen.height && device->view.attributeSet &&
            drawsColour(device->style)) {
            out += "\x1b[0m";
            device->view.attributeSet = false;
        }
        out += byte;
        followStraightBytes(screen, std::string_view(&byte, 1));
    }
    return out;
}

} // namespace

DeviceStart openDevice() {
    device.emplace();
    device->decoder.pending.reserve(maximumSequenceLength + readSize);
    TerminalStart start = findTerminal();
    device->hasScreen = start.hasScreen;
    device->style = start.style;
    device->view.windowWidth = start.device.width;
    device->view.windowHeight = start.device.height;
    std::string restore = terminalRestoreSequence(device->style, false);
    std::string restoreShape = terminalRestoreSequence(device->style, true);
    std::uint8_t erase = takeTerminalOver(restore, restoreShape);
    if (start.device.inputIsConsole) {
        device->decoder.settings = KeyDecoderSettings{.eraseCharacter = erase,
                                                      .utf8 = start.utf8Keys,
                                                      .keys = device->style.capabilities.keys};
        // The keys as the terminal's description lists them.
        writeView(device->style.capabilities.keypadTransmit);
    }
    return start.device;
}

void reserveConsoleBuffers(const Screen& screen) {
    if (!device->hasScreen) return;
    device->rendered.reserve(renderedSizeBound(screen, reservedBells));
    device->view.cells.reserve(screen.cells.size());
}

void closeDevice() {
    if (!device) return;
    giveTerminalBack(consoleShowsScreen());
    device.reset();
}

bool consoleShowsScreen() {
    return device->hasScreen && device->view.known;
}

void showScreen(Screen& screen) {
    forgetViewIfWindowChanged();
    drawScreen(screen);
}

void writeStraightToConsole(Screen& screen, std::string_view bytes) {
    bool windowChanged = forgetViewIfWindowChanged();
    if (!windowChanged && device->view.known && windowFitsExactly(screen, device->view)) {
        writeView(straightBytes(screen, bytes));
        viewFollowsStraightBytes(screen, device->view);
        return;
    }
    // Drawn from the screen, which the window does not show as it is.
    followStraightBytes(screen, bytes);
    drawScreen(screen);
}

bool takeConsoleBreak() {
    return takeTerminalInterrupt();
}

std::optional<Key> waitForConsoleKey(Screen& screen) {
    if (!awaitKey(screen)) return std::nullopt;
    Key key = device->decoder.keys.front();
    device->decoder.keys.pop_front();
    return key;
}

bool consoleKeyWaiting(Screen& screen) {
    if (device->decoder.keys.empty()) readKeys(screen, 0);
    return !device->decoder.keys.empty();
}

void discardConsoleKeys() {
    device->decoder.keys.clear();
    device->decoder.pending.clear();
    device->decoder.discarding = false;
    device->decoder.discardingString = false;
    discardTerminalInput();
}

} // namespace veskaron
