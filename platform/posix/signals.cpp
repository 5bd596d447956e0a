// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/signals.hpp"

#include "platform/posix/terminal.hpp"
#include "platform/terminalPort.hpp"

#include <cerrno>
#include <csignal>

namespace veskaron {
namespace {

// Indexed by signal number; `handled` tells which ones this run changed.
struct sigaction previousActions[NSIG];
bool handled[NSIG];

bool lineDialogue = false;
volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t windowChanged = 0;

void unblock(int signalNumber) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Puts the terminal back and the signal's handling as it was before this
// program. Only async-signal-safe calls.
void handBack(int signalNumber) {
    putTerminalBack(true);
    sigaction(signalNumber, &previousActions[signalNumber], nullptr);
}

// The terminal is put back, then the signal acts as it would have without
// this program's handler.
void endBySignal(int signalNumber) {
    int savedErrno = errno;
    handBack(signalNumber);
    unblock(signalNumber);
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

void stopBySignal(int signalNumber) {
    int savedErrno = errno;
    endBySignal(signalNumber); // stops here until SIGCONT
    struct sigaction action {};
    action.sa_handler = stopBySignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    // Also when SIGCONT is ignored and its handler never runs.
    resumeTerminal();
    errno = savedErrno;
}

// Whatever stopped the program (SIGSTOP too, which cannot be caught): the
// shell may have put the terminal back meanwhile.
void continueBySignal(int) {
    int savedErrno = errno;
    resumeTerminal();
    errno = savedErrno;
}

void resizeBySignal(int) {
    windowChanged = 1;
}

// In a plain line dialogue the terminal keeps its own mode, so its interrupt
// key arrives as SIGINT from the kernel: that is the break key, taken at the
// next read of a key. A SIGINT sent by a process ends the program as usual.
void interruptBySignal(int signalNumber, siginfo_t* info, void*) {
    if (lineDialogue && info != nullptr && info->si_code == SI_KERNEL) {
        interrupted = 1;
        return;
    }
    endBySignal(signalNumber);
}

void install(int signalNumber, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

void installWithInfo(int signalNumber, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

// The signals whose default action ends the process, besides the faults and
// the real-time signals.
constexpr int endingSignals[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Records the signal's handling; false when it is ignored and stays so.
bool takeOver(int signalNumber) {
    sigaction(signalNumber, nullptr, &previousActions[signalNumber]);
    // A signal ignored by whoever started the program (nohup) stays ignored.
    handled[signalNumber] = previousActions[signalNumber].sa_handler != SIG_IGN;
    return handled[signalNumber];
}

} // namespace

void installSignalHandlers(bool inLineDialogue) {
    lineDialogue = inLineDialogue;
    interrupted = 0;
    windowChanged = 0;
    for (int signalNumber : endingSignals)
        if (takeOver(signalNumber)) install(signalNumber, endBySignal);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        if (takeOver(signalNumber)) install(signalNumber, endBySignal);
    for (int signalNumber : faultSignals)
        if (takeOver(signalNumber)) installWithInfo(signalNumber, endByFault);
    // No SA_RESTART: a waiting read returns, and the break is taken.
    if (takeOver(SIGINT)) installWithInfo(SIGINT, interruptBySignal);
    if (takeOver(SIGTSTP)) install(SIGTSTP, stopBySignal);
    if (takeOver(SIGCONT)) install(SIGCONT, continueBySignal, SA_RESTART);
    if (takeOver(SIGWINCH)) install(SIGWINCH, resizeBySignal, SA_RESTART);
}

void restoreSignalHandlers() {
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (!handled[signalNumber]) continue;
        sigaction(signalNumber, &previousActions[signalNumber], nullptr);
        handled[signalNumber] = false;
    }
}

bool brokenPipeIgnored() {
    struct sigaction current {};
    sigaction(SIGPIPE, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

bool takeTerminalInterrupt() {
    if (interrupted == 0) return false;
    interrupted = 0;
    return true;
}

bool takeWindowChange() {
    if (windowChanged == 0) return false;
    windowChanged = 0;
    return true;
}

bool windowChangeWaiting() {
    return windowChanged != 0;
}

void noteWindowChange() {
    windowChanged = 1;
}

} // namespace veskaron
