// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/terminal.hpp"

#include "platform/posix/signals.hpp"
#include "platform/posix/streams.hpp"
#include "platform/posix/terminfo.hpp"
#include "platform/terminalPort.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace veskaron {
namespace {

// The terminal this run draws on and reads keys from.
struct PosixTerminal {
    int screenFd = -1; // where the screen is drawn; -1: the screen is invisible
    bool ownsScreenFd = false;
    bool gone = false;   // the terminal hung up: nothing more is written to it
    int keyboardFd = -1; // standard input when it is the terminal; -1: redirected
    int modeFd = -1;     // the terminal whose mode this run changed
    termios savedMode{};
    bool modeChanged = false; // raw mode is this run's, also while it is stopped
    bool lineDialogue = false;
};

PosixTerminal terminal;

// The restore bytes, made before any handler can need them, in two forms:
// before and after this run changed the cursor shape.
struct RestoreBytes {
    char bytes[64];
    std::size_t length = 0;
};
RestoreBytes restoreSequences[2];
volatile sig_atomic_t cursorShapeChanged = 0;

// The bytes that were waiting in the terminal's input when raw mode began,
// and whether the mode they were typed in turned CR into LF.
volatile sig_atomic_t typedAhead = 0;
bool typedAheadTranslated = false;

// The run is ending: the terminal has been put back, or is being put back,
// for good.
volatile sig_atomic_t ending = 0;

// Continued while another process group had the terminal: raw mode and the
// screen wait until this program is the foreground again.
volatile sig_atomic_t resumeWaiting = 0;

// How often a program continued in the background looks whether it is the
// foreground again: a shell's fg of a running job sends no signal.
constexpr int foregroundCheckMilliseconds = 100;

// How long the restore bytes may wait for a terminal that takes no output.
constexpr int restoreWriteMilliseconds = 250;

// Standard output was a terminal at start, also when it is not drawn on.
bool standardOutputIsTerminal = false;

// A terminal that hangs up gives EIO (or EPIPE); a pipe without reader EPIPE.
bool isHangup(int error, bool onTerminal) {
    return error == EPIPE || (error == EIO && onTerminal);
}

// Writes to the terminal. Its hangup while the keys come from it ends the
// run through the keyboard, which sees it too; a standard output that is a
// terminal the keys do not come from is a broken output like any other.
void writeToTerminal(const char* data, std::size_t size) {
    if (terminal.gone) return;
    if (writeAll(terminal.screenFd, data, size)) return;
    if (!isHangup(errno, true)) endOnWriteError(errno);
    if (terminal.keyboardFd < 0) endOnBrokenOutput();
    terminal.gone = true;
}

// Async-signal-safe: no end of the run here, whatever the write gives.
void writeRestoreSequence() {
    const RestoreBytes& restore = restoreSequences[cursorShapeChanged != 0 ? 1 : 0];
    if (!terminal.gone)
        writeBriefly(terminal.screenFd, restore.bytes, restore.length, restoreWriteMilliseconds);
}

void keepRestoreSequence(RestoreBytes& kept, std::string_view bytes) {
    kept.length = std::min(bytes.size(), sizeof kept.bytes);
    std::memcpy(kept.bytes, bytes.data(), kept.length);
}

// True unless another process group has the terminal in the foreground. A
// terminal that is not this process's controlling terminal counts too.
bool inForeground() {
    int fd = terminal.modeFd >= 0 ? terminal.modeFd : terminal.screenFd;
    if (fd < 0) return false;
    pid_t group = tcgetpgrp(fd);
    return group < 0 || group == getpgrp();
}

// SIGTTOU blocked, so that the terminal calls of a process in the
// background fail or act instead of stopping it.
struct TerminalStopsBlocked {
    sigset_t previous;
    TerminalStopsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTTOU);
        sigprocmask(SIG_BLOCK, &set, &previous);
    }
    ~TerminalStopsBlocked() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

// The output flags stay as they are, so the change need not wait for the
// output to drain. A read never waits: ppoll does, so that a read cut short
// by a stop never blocks the redraw that follows the continue.
void enterRawMode() {
    termios raw = terminal.savedMode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(terminal.modeFd, TCSANOW, &raw) != 0) return;
    terminal.modeChanged = true;
    // What was typed before now was typed in the terminal's own mode.
    int waiting = 0;
    if (terminal.keyboardFd >= 0 && ioctl(terminal.keyboardFd, FIONREAD, &waiting) == 0)
        typedAhead = waiting;
}

// Takes back the line discipline's CR-to-LF translation for bytes that were
// waiting when raw mode began: their LF was typed as Enter.
void undoTypedAheadTranslation(char* bytes, std::size_t count) {
    std::size_t ahead = static_cast<std::size_t>(typedAhead);
    std::size_t taken = std::min(ahead, count);
    if (typedAheadTranslated) std::replace(bytes, bytes + taken, '\n', '\r');
    typedAhead = static_cast<sig_atomic_t>(ahead - taken);
}

bool localeIsUtf8() {
    setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    setlocale(LC_CTYPE, "C");
    return utf8;
}

// A terminal that cannot address the cursor, as in an editor's shell buffer.
bool cannotAddressCursor() {
    const char* term = std::getenv("TERM");
    return term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0;
}

// Signals that change what the screen must show wait while it is drawn, so
// that one coming after the redraw cuts the wait short.
struct WindowSignalsBlocked {
    sigset_t previous;
    WindowSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGWINCH);
        sigaddset(&set, SIGCONT);
        sigprocmask(SIG_BLOCK, &set, &previous);
    }
    ~WindowSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

} // namespace

TerminalStart findTerminal() {
    openStandardDescriptors();
    terminal = PosixTerminal{};
    ending = 0;
    resumeWaiting = 0;
    bool inputIsTerminal = isatty(STDIN_FILENO) == 1;
    bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    standardOutputIsTerminal = outputIsTerminal;
    TerminalStart start;
    if ((inputIsTerminal || outputIsTerminal) && cannotAddressCursor()) {
        // A plain line dialogue, as if both streams were redirected; the
        // terminal keeps its own mode, echo and line editing.
        start.device.lineDialogue = inputIsTerminal;
        terminal.lineDialogue = inputIsTerminal;
        inputIsTerminal = false;
        outputIsTerminal = false;
    }
    start.device.inputIsConsole = inputIsTerminal;
    start.device.outputIsConsole = outputIsTerminal;

    if (outputIsTerminal) {
        terminal.screenFd = STDOUT_FILENO;
    } else if (inputIsTerminal) {
        terminal.screenFd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        terminal.ownsScreenFd = terminal.screenFd >= 0;
    }
    if (inputIsTerminal) terminal.keyboardFd = STDIN_FILENO;
    terminal.modeFd = inputIsTerminal ? STDIN_FILENO : terminal.screenFd;

    start.hasScreen = terminal.screenFd >= 0;
    start.device.drawing = start.hasScreen;
    if (start.hasScreen) {
        start.device.width = standardScreenWidth;
        start.device.height = standardScreenHeight;
        readWindowSize(start.device.width, start.device.height);
    }

    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    start.style.utf8 = localeIsUtf8();
    start.style.colour = noColour == nullptr || noColour[0] == '\0';
    start.style.linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    // Only a terminal drawn on or read from needs its description.
    if (start.hasScreen || start.device.inputIsConsole)
        start.style.capabilities = readCapabilities(term);
    start.utf8Keys = start.style.utf8;
    return start;
}

std::uint8_t takeTerminalOver(std::string_view restore, std::string_view restoreShape) {
    keepRestoreSequence(restoreSequences[0], restore);
    keepRestoreSequence(restoreSequences[1], restoreShape);
    cursorShapeChanged = 0;
    typedAhead = 0;
    installSignalHandlers(terminal.lineDialogue);
    if (terminal.modeFd >= 0 && tcgetattr(terminal.modeFd, &terminal.savedMode) == 0) {
        typedAheadTranslated =
            (terminal.savedMode.c_iflag & ICRNL) != 0 && (terminal.savedMode.c_iflag & IGNCR) == 0;
        enterRawMode();
    }
    return terminal.modeChanged ? terminal.savedMode.c_cc[VERASE] : deleteCharacter;
}

void giveTerminalBack(bool display) {
    ending = 1;
    putTerminalBack(terminal.screenFd >= 0 && display);
    terminal.modeChanged = false;
    if (terminal.ownsScreenFd) ::close(terminal.screenFd);
    terminal = PosixTerminal{};
    restoreSignalHandlers();
}

void writeTerminal(std::string_view bytes) {
    if (terminal.screenFd < 0 || bytes.empty()) return;
    writeToTerminal(bytes.data(), bytes.size());
}

void noteCursorShapeChanged() {
    cursorShapeChanged = 1;
}

TerminalRead readTerminal(char* buffer, std::size_t size, std::size_t& count, int timeout) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long deadline = millisecondsOf(now) + timeout;
    while (!terminal.gone) {
        WindowSignalsBlocked windowSignals;
        // In the background the keys are the foreground's: none is read, the
        // screen is not drawn, and the wait is cut into short ones, each
        // ended by a look whether this program is the foreground again.
        const bool background = resumeWaiting != 0;
        // Keys that have come are taken before a change of the window, so
        // that a storm of changes cannot hold them up.
        const bool windowChanged = !background && windowChangeWaiting();
        int wait = windowChanged ? 0 : timeout;
        if (wait > 0) {
            clock_gettime(CLOCK_MONOTONIC, &now);
            wait = static_cast<int>(std::max(0LL, deadline - millisecondsOf(now)));
        }
        if (background && (wait < 0 || wait > foregroundCheckMilliseconds))
            wait = foregroundCheckMilliseconds;
        pollfd wanted{background ? -1 : terminal.keyboardFd, POLLIN, 0};
        timespec waitTime{wait / 1000, (wait % 1000) * 1000000L};
        int ready = ::ppoll(&wanted, 1, wait < 0 ? nullptr : &waitTime, &windowSignals.previous);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            terminal.gone = true;
            break;
        }
        if (background) {
            resumeTerminal();
            clock_gettime(CLOCK_MONOTONIC, &now);
            if (resumeWaiting != 0 && timeout >= 0 && millisecondsOf(now) >= deadline)
                return TerminalRead::timedOut;
            continue;
        }
        if (ready == 0) return windowChanged ? TerminalRead::windowChanged : TerminalRead::timedOut;
        ssize_t n = ::read(terminal.keyboardFd, buffer, size);
        if (n > 0) {
            count = static_cast<std::size_t>(n);
            undoTypedAheadTranslation(buffer, count);
            return TerminalRead::bytes;
        }
        // A read from the background of a job that no shell controls.
        if (n < 0 && errno == EIO && !inForeground()) {
            resumeWaiting = 1;
            continue;
        }
        // Raw mode reads without waiting: nothing, unless the terminal hung
        // up (read gives 0 or EIO).
        bool hungUp = n == 0 ? (wanted.revents & POLLHUP) != 0 : errno != EINTR && errno != EAGAIN;
        if (hungUp) {
            terminal.gone = true;
            break;
        }
        if (windowChanged) return TerminalRead::windowChanged;
    }
    return TerminalRead::gone;
}

void readWindowSize(int& width, int& height) {
    winsize size{};
    if (terminal.screenFd < 0 || ioctl(terminal.screenFd, TIOCGWINSZ, &size) != 0) return;
    if (size.ws_col > 0) width = size.ws_col;
    if (size.ws_row > 0) height = size.ws_row;
}

void discardTerminalInput() {
    if (terminal.keyboardFd < 0) return;
    tcflush(terminal.keyboardFd, TCIFLUSH);
    typedAhead = 0;
}

void writeStandardOutput(std::string_view bytes) {
    if (bytes.empty()) return;
    if (STDOUT_FILENO == terminal.screenFd) {
        writeToTerminal(bytes.data(), bytes.size());
    } else if (!writeAll(STDOUT_FILENO, bytes.data(), bytes.size())) {
        if (isHangup(errno, standardOutputIsTerminal)) endOnBrokenOutput();
        endOnWriteError(errno);
    }
}

void putTerminalBack(bool display) {
    TerminalStopsBlocked stopsBlocked;
    if (terminal.gone || !inForeground()) return;
    if (display && terminal.screenFd >= 0) writeRestoreSequence();
    if (terminal.modeChanged) tcsetattr(terminal.modeFd, TCSANOW, &terminal.savedMode);
}

void putTerminalBackForTheEnd() {
    ending = 1;
    putTerminalBack(true);
}

void resumeTerminal() {
    if (ending != 0 || terminal.screenFd < 0 || terminal.gone) return;
    TerminalStopsBlocked stopsBlocked;
    if (!inForeground()) {
        resumeWaiting = 1;
        return;
    }
    resumeWaiting = 0;
    if (terminal.modeChanged) enterRawMode();
    noteWindowChange();
}

bool backInTheForeground() {
    if (resumeWaiting != 0) resumeTerminal();
    return resumeWaiting == 0;
}

void endOnBrokenOutput() {
    putTerminalBackForTheEnd();
    // As a write to a pipe without reader ends a program; with SIGPIPE
    // ignored by whoever started this one, a failure status instead.
    if (!brokenPipeIgnored()) {
        signal(SIGPIPE, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(SIGPIPE);
    }
    std::_Exit(1);
}

void endOnWriteError(int error) {
    putTerminalBackForTheEnd();
    // One line, composed without allocating, written once.
    char line[256];
    std::size_t length = 0;
    for (const char* part :
         {"veskaron: write error: ", static_cast<const char*>(std::strerror(error)), "\n"}) {
        std::size_t partLength = std::min(std::strlen(part), sizeof line - 1 - length);
        std::memcpy(line + length, part, partLength);
        length += partLength;
    }
    if (length > 0 && line[length - 1] != '\n') line[length++] = '\n';
    writeBriefly(STDERR_FILENO, line, length, restoreWriteMilliseconds);
    std::_Exit(1);
}

} // namespace veskaron
