// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal.hpp"

#include "console/screen.hpp"
#include "platform/display.hpp"
#include "platform/keyboard.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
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

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // refused writes are not reported
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The restore bytes, made before any handler can need them, in two forms:
// before and after this run changed the cursor shape.
struct RestoreBytes {
    char bytes[64];
    std::size_t length = 0;
};
RestoreBytes restoreSequences[2];
volatile sig_atomic_t cursorShapeChanged = 0;

void writeRestoreSequence() {
    const RestoreBytes& restore = restoreSequences[cursorShapeChanged != 0 ? 1 : 0];
    writeAll(terminal.screenFd, restore.bytes, restore.length);
}

void restoreMode() {
    if (terminal.modeChanged) tcsetattr(terminal.modeFd, TCSADRAIN, &terminal.savedMode);
}

void enterRawMode() {
    termios raw = terminal.savedMode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(terminal.modeFd, TCSADRAIN, &raw) == 0) terminal.modeChanged = true;
}

// The signals whose handling this run changes, and what it was before: the
// signals from outside, and the faults of a crash, so that even then the
// terminal is put back.
constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGPIPE,
                                  SIGSEGV, SIGBUS, SIGILL, SIGFPE,  SIGABRT};
struct sigaction previousActions[std::size(handledSignals)];

const struct sigaction* previousActionOf(int signalNumber) {
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        if (handledSignals[i] == signalNumber) return &previousActions[i];
    return nullptr;
}

// Puts the terminal back and the signal's handling as it was before this
// program. Only async-signal-safe calls.
void handBack(int signalNumber) {
    if (terminal.screenFd >= 0) writeRestoreSequence();
    restoreMode();
    sigaction(signalNumber, previousActionOf(signalNumber), nullptr);
}

// The terminal is put back, then the signal acts as it would have without
// this program's handler.
void endBySignal(int signalNumber) {
    int savedErrno = errno;
    handBack(signalNumber);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signalNumber);
    errno = savedErrno;
}

// A crash: the terminal is put back and the fault handed on. A fault of the
// processor comes again when its instruction runs again, now to whoever
// handled it before (the default, or a checker such as a sanitizer), which
// sees it where it happened; one sent by a process is raised again.
void endByFault(int signalNumber, siginfo_t* info, void*) {
    if (info != nullptr && info->si_code > 0 && signalNumber != SIGABRT) {
        handBack(signalNumber);
        return;
    }
    endBySignal(signalNumber);
}

volatile sig_atomic_t continued = 0;

void stopBySignal(int signalNumber) {
    int savedErrno = errno;
    endBySignal(signalNumber); // stops here until SIGCONT
    // Continued: raw mode again; the screen is drawn anew at the next key wait.
    struct sigaction action {};
    action.sa_handler = stopBySignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    if (terminal.modeChanged) {
        terminal.modeChanged = false;
        enterRawMode();
    }
    continued = 1;
    errno = savedErrno;
}

// In a plain line dialogue the terminal keeps its own mode, so its interrupt
// key arrives as SIGINT from the kernel: that is the break key, taken at the
// next read of a key. A SIGINT sent by a process ends the program as usual.
volatile sig_atomic_t interrupted = 0;

void interruptBySignal(int signalNumber, siginfo_t* info, void*) {
    if (console.lineDialogue && info != nullptr && info->si_code == SI_KERNEL) {
        interrupted = 1;
        return;
    }
    endBySignal(signalNumber);
}

void installHandlers() {
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        int signalNumber = handledSignals[i];
        sigaction(signalNumber, nullptr, &previousActions[i]);
        // A signal ignored by whoever started the program (nohup) stays ignored.
        if (previousActions[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        if (signalNumber == SIGINT) {
            // No SA_RESTART: a waiting read returns, and the break is taken.
            action.sa_sigaction = interruptBySignal;
            action.sa_flags = SA_SIGINFO;
        } else if (signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGILL ||
                   signalNumber == SIGFPE || signalNumber == SIGABRT) {
            action.sa_sigaction = endByFault;
            action.sa_flags = SA_SIGINFO;
        } else {
            action.sa_handler = signalNumber == SIGPIPE   ? SIG_IGN
                                : signalNumber == SIGTSTP ? stopBySignal
                                                          : endBySignal;
        }
        sigaction(signalNumber, &action, nullptr);
    }
}

void restoreHandlers() {
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        sigaction(handledSignals[i], &previousActions[i], nullptr);
}

bool localeIsUtf8() {
    setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    setlocale(LC_CTYPE, "C");
    return utf8;
}

void readSize(int fd, int& width, int& height) {
    width = standardWidth;
    height = standardHeight;
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0) {
        if (size.ws_col > 0) width = size.ws_col;
        if (size.ws_row > 0) height = size.ws_row;
    }
    // The text area needs a row and the function-key line one field.
    if (height < 2) height = 2;
    if (width < 8) width = 8;
}

// A terminal that cannot address the cursor, as in an editor's shell buffer.
bool cannotAddressCursor() {
    const char* term = std::getenv("TERM");
    return term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0;
}

} // namespace

void openConsole() {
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

    int width = standardWidth;
    int height = standardHeight;
    if (terminal.screenFd >= 0) readSize(terminal.screenFd, width, height);
    terminal.drawing = terminal.screenFd >= 0;
    resetScreen(console.screen, width, height);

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
    interrupted = 0;

    terminal.modeFd = inputIsTerminal ? STDIN_FILENO : terminal.screenFd;
    installHandlers();
    if (terminal.modeFd >= 0 && tcgetattr(terminal.modeFd, &terminal.savedMode) == 0) {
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
    if (screen.functionKeyLineShown) {
        screen.functionKeyLineShown = false;
        drawFunctionKeyLine(screen);
    }
    screen.cursorVisible = false;
    presentScreen();
    terminal.drawing = false;
}

void closeConsole() {
    finishScreen();
    flushStandardOutput();
    if (terminal.screenFd >= 0 && terminal.view.known) writeRestoreSequence();
    restoreMode();
    terminal.modeChanged = false;
    if (terminal.ownsScreenFd) ::close(terminal.screenFd);
    terminal = Terminal{};
    restoreHandlers();
}

bool consumeInterrupt() {
    if (interrupted == 0) return false;
    interrupted = 0;
    return true;
}

bool consumeContinued() {
    if (continued == 0) return false;
    continued = 0;
    return true;
}

void resumeConsole() {
    terminal.view = TerminalView{};
    presentScreen();
}

void writeTerminal(std::string_view bytes) {
    if (terminal.screenFd < 0 || bytes.empty()) return;
    writeAll(terminal.screenFd, bytes.data(), bytes.size());
    if (terminal.view.cursorShape != -1) cursorShapeChanged = 1;
}

void writeStandardOutputNow(std::string_view bytes) {
    writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

} // namespace veskaron
