// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboard.hpp"
#include "platform/keyDecoder.hpp"

#include "console/screen.hpp"
#include "platform/display.hpp"
#include "platform/streams.hpp"
#include "platform/terminal.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace veskaron {
namespace {

struct RedirectedInput {
    std::array<char, 64 * 1024> buffer;
    std::size_t position = 0;
    std::size_t length = 0;
    bool ended = false;
    bool afterCarriageReturn = false;
};

RedirectedInput redirected;

// Reads more of a redirected standard input; false at its end, or when the
// interrupt key cut the wait short.
bool fillRedirected() {
    if (redirected.ended) return false;
    flushStandardOutput(); // a program on the other side sees the prompt it answers
    while (true) {
        // Only a real end ends the input: a non-blocking one is waited for.
        ssize_t n = readWaiting(STDIN_FILENO, redirected.buffer.data(), redirected.buffer.size());
        if (n < 0 && errno == EINTR) {
            if (console.lineDialogue) return false;
            continue;
        }
        if (n <= 0) {
            redirected.ended = true;
            return false;
        }
        redirected.position = 0;
        redirected.length = static_cast<std::size_t>(n);
        return true;
    }
}

std::optional<Key> nextRedirectedKey() {
    constexpr std::uint8_t breakKey = 3;
    while (true) {
        if (consumeInterrupt()) return Key::character(breakKey);
        if (redirected.position == redirected.length && !fillRedirected()) {
            if (redirected.ended) return std::nullopt;
            continue; // interrupted
        }
        auto byte = static_cast<std::uint8_t>(redirected.buffer[redirected.position++]);
        bool afterCarriageReturn = redirected.afterCarriageReturn;
        redirected.afterCarriageReturn = byte == '\r';
        if (byte == '\n') {
            // CR LF is one line end; a line feed alone ends the line too.
            if (afterCarriageReturn) continue;
            return Key::character('\r');
        }
        return Key::character(byte);
    }
}

// Reads what the terminal has, waiting up to `timeout` ms (-1: for ever);
// false when nothing came in time or the terminal is gone.
bool readTerminal(int timeout) {
    while (!terminal.gone) {
        // A change of the window, or a continue, that comes after the redraw
        // cuts the wait short: their signals wait while the screen is drawn.
        sigset_t windowSignals;
        sigset_t previous;
        sigemptyset(&windowSignals);
        sigaddset(&windowSignals, SIGWINCH);
        sigaddset(&windowSignals, SIGCONT);
        sigprocmask(SIG_BLOCK, &windowSignals, &previous);
        redrawAfterWindowChange();
        pollfd wanted{terminal.keyboardFd, POLLIN, 0};
        timespec wait{timeout / 1000, (timeout % 1000) * 1000000L};
        int ready = ::ppoll(&wanted, 1, timeout < 0 ? nullptr : &wait, &previous);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            if (ready < 0) terminal.gone = true;
            return false;
        }
        char bytes[256];
        ssize_t n = ::read(terminal.keyboardFd, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            terminal.gone = true; // hangup: read gives 0 or EIO
            return false;
        }
        auto count = static_cast<std::size_t>(n);
        undoTypedAheadTranslation(bytes, count);
        decodeBytes(terminal.decoder, std::string_view(bytes, count));
        return true;
    }
    return false;
}

// Waits until the decoder holds a key; false when the terminal is gone.
bool awaitTerminalKey() {
    while (terminal.decoder.keys.empty()) {
        if (terminal.gone) return false;
        if (hasPartialSequence(terminal.decoder)) {
            if (!readTerminal(sequenceTimeoutMilliseconds)) decodeTimeout(terminal.decoder);
        } else {
            readTerminal(-1);
        }
    }
    return true;
}

} // namespace

void resetKeyboard() {
    redirected.position = 0;
    redirected.length = 0;
    redirected.ended = false;
    redirected.afterCarriageReturn = false;
}

bool keyWaiting() {
    if (console.fromStandardInput) {
        return redirected.position < redirected.length || fillRedirected();
    }
    if (!terminal.decoder.keys.empty()) return true;
    readTerminal(0);
    return !terminal.decoder.keys.empty();
}

std::optional<Key> waitForKey() {
    if (console.fromStandardInput) return nextRedirectedKey();
    flushStandardOutput();
    if (!awaitTerminalKey()) return std::nullopt;
    Key key = terminal.decoder.keys.front();
    terminal.decoder.keys.pop_front();
    return key;
}

void discardTypeAhead() {
    if (console.fromStandardInput || terminal.keyboardFd < 0) return;
    terminal.decoder.keys.clear();
    terminal.decoder.pending.clear();
    tcflush(terminal.keyboardFd, TCIFLUSH);
    forgetTypedAhead();
}

void waitForKeyPress() {
    if (terminal.keyboardFd < 0) return;
    awaitTerminalKey();
    // The rest of a key's sequence must not reach the shell afterwards.
    discardTypeAhead();
}

} // namespace veskaron
