// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/signals.hpp"

#include "platform/posix/terminal.hpp"
#include "platform/terminalPort.hpp"

#include <cerrno>
#include <csignal>
#include <cstddef>

namespace veskaron {
namespace {

// Indexed by signal number; `handled` tells which ones this run changed.
struct sigaction previousActions[NSIG];
bool handled[NSIG];

bool lineDialogue = false;
volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t windowChanged = 0;
// A stop was discarded by the system (no shell controls the job): later
// stops are discarded as well, and the terminal is left as it is.
volatile sig_atomic_t stopsDiscarded = 0;

// The handlers run on a stack of their own, so that an overflow of the
// program's stack is reported and the terminal put back like any fault.
constexpr std::size_t signalStackSize = 64 * 1024;
alignas(16) char signalStack[signalStackSize];
stack_t previousSignalStack{};
bool signalStackInstalled = false;

void changeMask(int how, int signalNumber) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    sigprocmask(how, &set, nullptr);
}

// Puts the terminal back for the end and the signal's handling as it was
// before this program. Only async-signal-safe calls.
void handBack(int signalNumber) {
    putTerminalBackForTheEnd();
    sigaction(signalNumber, &previousActions[signalNumber], nullptr);
}

// The terminal is put back, then the signal acts as it would have without
// this program's handler. Every other signal waits meanwhile.
void endBySignal(int signalNumber) {
    int savedErrno = errno;
    handBack(signalNumber);
    changeMask(SIG_UNBLOCK, signalNumber);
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

// The stop is raised with the default action while this handler holds it
// blocked, and taken when it is unblocked: the program stops there, or the
// system discards the stop. Stops that come meanwhile act the same way, and
// those that come once the handler is back wait until it has returned, so
// that it never runs inside itself. The continue waits too, and tells
// whether the program was stopped at all.
void stopBySignal(int) {
    int savedErrno = errno;
    if (stopsDiscarded == 0) {
        putTerminalBack(true);
        struct sigaction ours {};
        sigaction(SIGTSTP, &previousActions[SIGTSTP], &ours);
        raise(SIGTSTP);
        changeMask(SIG_UNBLOCK, SIGTSTP); // stops here until SIGCONT
        changeMask(SIG_BLOCK, SIGTSTP);
        sigaction(SIGTSTP, &ours, nullptr);
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGCONT) == 0) stopsDiscarded = 1;
        // Also when SIGCONT is ignored and its handler never runs.
        resumeTerminal();
    }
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

// What waits while a handler runs.
enum class Waiting {
    nothing,
    everything,    // an end: nothing may take the terminal over again meanwhile
    stopAndResume, // the stop, the continue and the window change: one at a time
};

struct sigaction actionWith(int flags, Waiting waiting) {
    struct sigaction action {};
    action.sa_flags = flags | SA_ONSTACK;
    if (waiting == Waiting::everything) {
        sigfillset(&action.sa_mask);
    } else {
        sigemptyset(&action.sa_mask);
        if (waiting == Waiting::stopAndResume) {
            sigaddset(&action.sa_mask, SIGTSTP);
            sigaddset(&action.sa_mask, SIGCONT);
            sigaddset(&action.sa_mask, SIGWINCH);
        }
    }
    return action;
}

void install(int signalNumber, void (*handler)(int), Waiting waiting, int flags = 0) {
    struct sigaction action = actionWith(flags, waiting);
    action.sa_handler = handler;
    sigaction(signalNumber, &action, nullptr);
}

void installWithInfo(int signalNumber, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action = actionWith(SA_SIGINFO, Waiting::everything);
    action.sa_sigaction = handler;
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
    stopsDiscarded = 0;
    stack_t stack{};
    stack.ss_sp = signalStack;
    stack.ss_size = signalStackSize;
    signalStackInstalled = sigaltstack(&stack, &previousSignalStack) == 0;
    for (int signalNumber : endingSignals)
        if (takeOver(signalNumber)) install(signalNumber, endBySignal, Waiting::everything);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        if (takeOver(signalNumber)) install(signalNumber, endBySignal, Waiting::everything);
    for (int signalNumber : faultSignals)
        if (takeOver(signalNumber)) installWithInfo(signalNumber, endByFault);
    // No SA_RESTART: a waiting read returns, and the break is taken.
    if (takeOver(SIGINT)) installWithInfo(SIGINT, interruptBySignal);
    if (takeOver(SIGTSTP)) install(SIGTSTP, stopBySignal, Waiting::stopAndResume);
    if (takeOver(SIGCONT)) install(SIGCONT, continueBySignal, Waiting::stopAndResume, SA_RESTART);
    if (takeOver(SIGWINCH)) install(SIGWINCH, resizeBySignal, Waiting::nothing, SA_RESTART);
}

void restoreSignalHandlers() {
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (!handled[signalNumber]) continue;
        sigaction(signalNumber, &previousActions[signalNumber], nullptr);
        handled[signalNumber] = false;
    }
    if (signalStackInstalled) sigaltstack(&previousSignalStack, nullptr);
    signalStackInstalled = false;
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
    // The screen is drawn again once the program is the foreground again.
    if (!backInTheForeground()) return false;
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
