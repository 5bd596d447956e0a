// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal.hpp"

#include "console/screen.hpp"
#include "platform/display.hpp"
#include "platform/keyboard.hpp"
#include "platform/signals.hpp"
#include "platform/streams.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace veskaron {

Terminal terminal;

namespace {

constexpr int standardWidth = 80;
constexpr int standardHeight = 25;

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

// Writes to the terminal. Its hangup while the keys come from it ends the
// run through the keyboard, which sees it too; a standard output that is a
// terminal the keys do not come from is a broken output like any other.
void writeToTerminal(const char* data, std::size_t size) {
    if (terminal.gone) return;
    if (writeAll(terminal.screenFd, data, size) != WriteOutcome::broken) return;
    if (terminal.keyboardFd < 0) endOnBrokenOutput();
    terminal.gone = true;
}

// Async-signal-safe: no end of the run here, whatever the write gives.
void writeRestoreSequence() {
    const RestoreBytes& restore = restoreSequences[cursorShapeChanged != 0 ? 1 : 0];
    if (!terminal.gone) writeAll(terminal.screenFd, restore.bytes, restore.length);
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

void enterRawMode() {
    termios raw = terminal.savedMode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(terminal.modeFd, TCSADRAIN, &raw) != 0) return;
    terminal.modeChanged = true;
    // What was typed before now was typed in the terminal's own mode.
    int waiting = 0;
    if (terminal.keyboardFd >= 0 && ioctl(terminal.keyboardFd, FIONREAD, &waiting) == 0)
        typedAhead = waiting;
}

void readWindowSize(int fd, int& width, int& height) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) return;
    if (size.ws_col > 0) width = size.ws_col;
    if (size.ws_row > 0) height = size.ws_row;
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

// After a change of the window: its new size, and nothing known of what it shows.
bool forgetViewIfWindowChanged() {
    if (!takeWindowChange()) return false;
    TerminalView fresh;
    fresh.windowWidth = terminal.view.windowWidth;
    fresh.windowHeight = terminal.view.windowHeight;
    readWindowSize(terminal.screenFd, fresh.windowWidth, fresh.windowHeight);
    terminal.view = fresh;
    return true;
}

} // namespace

void openConsole() {
    openStandardDescriptors();
    console = Console{};
    resetKeyboard();
    bool inputIsTerminal = isatty(STDIN_FILENO) == 1;
    bool outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    if ((inputIsTerminal || outputIsTerminal) && cannotAddressCursor()) {
        // A plain line dialogue, as if both streams were redirected; the
        // terminal keeps its own mode, echo and line editing.
        console.lineDialogue = inputIsTerminal;
        inputIsTerminal = false;
        outputIsTerminal = false;
    }
    console.fromStandardInput = !inputIsTerminal;
    console.toStandardOutput = !outputIsTerminal;

    if (outputIsTerminal) {
        terminal.screenFd = STDOUT_FILENO;
    } else if (inputIsTerminal) {
        terminal.screenFd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        terminal.ownsScreenFd = terminal.screenFd >= 0;
    }
    if (inputIsTerminal) terminal.keyboardFd = STDIN_FILENO;

    // The screen keeps the size read now; the text area needs a row and the
    // function-key line one field.
    int width = standardWidth;
    int height = standardHeight;
    if (terminal.screenFd >= 0) {
        readWindowSize(terminal.screenFd, width, height);
        terminal.view.windowWidth = width;
        terminal.view.windowHeight = height;
    }
    terminal.drawing = terminal.screenFd >= 0;
    resetScreen(console.screen, std::max(width, 8), std::max(height, 2));

    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    terminal.style.utf8 = localeIsUtf8();
    terminal.style.colour = noColour == nullptr || noColour[0] == '\0';
    terminal.style.linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    for (int shape = 0; shape < 2; ++shape) {
        std::string restore = terminalRestoreSequence(terminal.style, shape == 1);
        RestoreBytes& bytes = restoreSequences[shape];
        bytes.length = std::min(restore.size(), sizeof bytes.bytes);
        std::memcpy(bytes.bytes, restore.data(), bytes.length);
    }
    cursorShapeChanged = 0;
    typedAhead = 0;

    terminal.modeFd = inputIsTerminal ? STDIN_FILENO : terminal.screenFd;
    installSignalHandlers();
    if (terminal.modeFd >= 0 && tcgetattr(terminal.modeFd, &terminal.savedMode) == 0) {
        typedAheadTranslated =
            (terminal.savedMode.c_iflag & ICRNL) != 0 && (terminal.savedMode.c_iflag & IGNCR) == 0;
        enterRawMode();
    }
    if (inputIsTerminal) {
        terminal.decoder.settings.eraseCharacter =
            terminal.modeChanged ? terminal.savedMode.c_cc[VERASE] : std::uint8_t{127};
        terminal.decoder.settings.utf8 = terminal.style.utf8;
    }
}

void finishScreen() {
    if (!terminal.drawing) return;
    Screen& screen = console.screen;
    screen.cursorVisible = false;
    // The terminal's cursor stands in the last column, not past it.
    screen.cursorColumn = std::min(screen.cursorColumn, screen.width);
    presentScreen();
    terminal.drawing = false;
}

void closeConsole() {
    // The last row blanked, the function-key line with it, in the last update.
    Screen& screen = console.screen;
    screen.functionKeyLineShown = false;
    drawFunctionKeyLine(screen);
    if (terminal.drawing) {
        finishScreen();
    } else if (terminal.view.known) {
        drawScreen();
    }
    flushStandardOutput();
    putTerminalBack(terminal.screenFd >= 0 && terminal.view.known);
    terminal.modeChanged = false;
    if (terminal.ownsScreenFd) ::close(terminal.screenFd);
    terminal = Terminal{};
    restoreSignalHandlers();
}

void putTerminalBack(bool display) {
    TerminalStopsBlocked stopsBlocked;
    if (terminal.gone || !inForeground()) return;
    if (display && terminal.screenFd >= 0) writeRestoreSequence();
    if (terminal.modeChanged) tcsetattr(terminal.modeFd, TCSADRAIN, &terminal.savedMode);
}

void resumeTerminal() {
    if (terminal.screenFd < 0 || terminal.gone) return;
    TerminalStopsBlocked stopsBlocked;
    if (!inForeground()) return;
    if (terminal.modeChanged) enterRawMode();
    noteWindowChange();
}

void endOnBrokenOutput() {
    putTerminalBack(true);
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

void drawScreen() {
    forgetViewIfWindowChanged();
    writeTerminal(renderScreen(console.screen, terminal.view, terminal.style));
}

void redrawAfterWindowChange() {
    if (terminal.screenFd < 0 || !terminal.view.known) return;
    if (forgetViewIfWindowChanged())
        writeTerminal(renderScreen(console.screen, terminal.view, terminal.style));
}

void undoTypedAheadTranslation(char* bytes, std::size_t count) {
    std::size_t ahead = static_cast<std::size_t>(typedAhead);
    std::size_t taken = std::min(ahead, count);
    if (typedAheadTranslated) std::replace(bytes, bytes + taken, '\n', '\r');
    typedAhead = static_cast<sig_atomic_t>(ahead - taken);
}

void forgetTypedAhead() {
    typedAhead = 0;
}

void writeTerminal(std::string_view bytes) {
    if (terminal.screenFd < 0 || bytes.empty()) return;
    writeToTerminal(bytes.data(), bytes.size());
    if (terminal.view.cursorShape != -1) cursorShapeChanged = 1;
}

void writeStandardOutputNow(std::string_view bytes) {
    if (bytes.empty()) return;
    if (STDOUT_FILENO == terminal.screenFd) {
        writeToTerminal(bytes.data(), bytes.size());
    } else if (writeAll(STDOUT_FILENO, bytes.data(), bytes.size()) == WriteOutcome::broken) {
        endOnBrokenOutput();
    }
}

void writeStraightToTerminal(std::string_view bytes) {
    Screen& screen = console.screen;
    bool windowChanged = forgetViewIfWindowChanged();
    followStraightBytes(screen, bytes);
    if (windowChanged || !terminal.view.known || !windowFitsExactly(screen, terminal.view)) {
        // Drawn from the screen, which the window does not show as it is.
        writeTerminal(renderScreen(screen, terminal.view, terminal.style));
        return;
    }
    writeTerminal(bytes);
    viewFollowsStraightBytes(screen, terminal.view);
}

} // namespace veskaron
