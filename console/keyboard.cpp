// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard.hpp"

#include "console/device.hpp"
#include "console/display.hpp"
#include "console/session.hpp"

namespace veskaron {
namespace {

// The interrupt key of a line dialogue reads as Ctrl+C, the break key.
constexpr Key breakKey = Key::character(ControlCode::ctrlC);

// Reads more of a redirected standard input; false at its end, or when the
// interrupt key of a line dialogue cut the wait short.
bool fillRedirected() {
    RedirectedInput& input = session.input;
    if (input.ended) return false;
    flushStandardOutput(); // a program on the other side sees the prompt it answers
    while (true) {
        std::size_t count = 0;
        InputRead read = readStandardInput(input.buffer.data(), input.buffer.size(), count);
        if (read == InputRead::interrupted) {
            if (session.lineDialogue) return false;
            continue;
        }
        if (read == InputRead::ended) {
            input.ended = true;
            return false;
        }
        input.position = 0;
        input.length = count;
        return true;
    }
}

std::optional<Key> nextRedirectedKey() {
    RedirectedInput& input = session.input;
    while (true) {
        if (takeConsoleBreak()) return breakKey;
        if (input.position == input.length && !fillRedirected()) {
            if (input.ended) return std::nullopt;
            continue; // interrupted
        }
        auto byte = static_cast<std::uint8_t>(input.buffer[input.position++]);
        bool afterCarriageReturn = input.afterCarriageReturn;
        input.afterCarriageReturn = byte == '\r';
        if (byte == '\n') {
            // CR LF is one line end; a line feed alone ends the line too.
            if (afterCarriageReturn) continue;
            return Key::character(ControlCode::enter);
        }
        return Key::character(byte);
    }
}

} // namespace

bool keyWaiting() {
    if (session.fromStandardInput) {
        return session.input.position < session.input.length || fillRedirected();
    }
    return consoleKeyWaiting(session.screen);
}

std::optional<Key> waitForKey() {
    if (session.fromStandardInput) return nextRedirectedKey();
    flushStandardOutput();
    return waitForConsoleKey(session.screen);
}

void discardTypeAhead() {
    if (session.fromStandardInput) return;
    discardConsoleKeys();
}

void waitForKeyPress() {
    if (session.fromStandardInput) return;
    waitForConsoleKey(session.screen);
    // The rest of a key's sequence must not reach the shell afterwards.
    discardConsoleKeys();
}

} // namespace veskaron
