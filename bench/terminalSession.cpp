// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/terminalSession.hpp"

#include "console/screen.hpp"

#include <unistd.h>

namespace veskaron::bench {
namespace {

// Runs the calculator on a pseudo-terminal and measures what each burst of keys costs, using
// counters in memory shared with the child. start() has to succeed first: it opens the terminal,
// spawns the child with the counter preloaded and waits for its first key wait. press() then notes
// the counters, sends the keys and lets settle() collect the output until the calculator waits
// again; the differences are the cost. finish() closes the terminal and awaits the child, whether
// called by endWith() or the destructor.
constexpr double keyTimeoutSeconds = 10;

} // namespace

TerminalSession::~TerminalSession() {
    finish();
}

// Closing the master hangs up the child's terminal before the wait. Both fields become -1, so the
// destructor's call after endWith() neither closes the descriptor twice nor waits for the same
// pid.
Ending TerminalSession::finish() {
    if (terminal_.master >= 0) close(terminal_.master);
    terminal_.master = -1;
    Ending ending = awaitEnd(pid_, 5);
    pid_ = -1;
    return ending;
}

Ending TerminalSession::endWith(std::string_view keys) {
    // Read until the calculator's side of the terminal is closed.
    if (terminal_.master >= 0 &&
        write(terminal_.master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size()))
        drainToEnd(terminal_.master, keyTimeoutSeconds);
    return finish();
}

bool TerminalSession::start() {
    std::optional<PseudoTerminal> terminal =
        openPseudoTerminal(standardScreenWidth, standardScreenHeight);
    if (!terminal) {
        failure_ = "no pseudo-terminal";
        return false;
    }
    terminal_ = *terminal;

    if (!shared_.ready()) {
        failure_ = "no shared memory for the write counter";
        return false;
    }
    counts_ = &shared_.counts();

    SpawnSetup setup;
    setup.terminalPath = terminal_.slavePath;
    setup.environment = shared_.preloadEntries();
    setup.environment.push_back("TERM=xterm");
    setup.environment.push_back("LANG=C.UTF-8");
    pid_ = spawnCalculator(setup);
    if (pid_ < 0) {
        failure_ = "the calculator did not start: " + calculatorPath();
        return false;
    }
    std::string output;
    // Zero baselines fit here because the counters start at zero in fresh memory: the first key
    // wait ends the loop once all the startup output is read.
    if (!settle(0, 0, output)) return false;
    if (counts_->calls[STDOUT_FILENO].load() == 0) {
        failure_ = "the write counter counted nothing: is it preloaded?";
        return false;
    }
    return true;
}

bool TerminalSession::settle(std::uint64_t keyWaitsBefore, std::uint64_t bytesBefore,
                             std::string& output) {
    const Clock::time_point begin = Clock::now();
    while (true) {
        // The key wait is counted after the writes of the step before it.
        bool waiting = counts_->keyWaits.load() > keyWaitsBefore;
        // Must be loaded after the key wait count, or the step's last write could be missed. With
        // 40 bytes counted and 25 read, the loop goes on although the calculator already waits.
        std::uint64_t written = counts_->bytes[STDOUT_FILENO].load() - bytesBefore;
        if (waiting && output.size() >= written) return true;
        double elapsed = secondsBetween(begin, Clock::now());
        if (elapsed > keyTimeoutSeconds) {
            failure_ = "the calculator did not come back to a key wait";
            return false;
        }
        // Spin at first, where answers come quickly; then poll gently.
        if (!readAvailable(terminal_.master, output, elapsed < 0.01 ? 0 : 1)) {
            failure_ = "the calculator ended";
            return false;
        }
    }
}

KeyCost TerminalSession::press(std::string_view key) {
    KeyCost cost;
    if (counts_ == nullptr || pid_ < 0) return cost;
    // The baselines are taken before the key is sent; a quick answer would otherwise be counted in
    // them, and settle() would wait for a further key wait.
    const std::uint64_t keyWaitsBefore = counts_->keyWaits.load();
    const std::uint64_t callsBefore = counts_->calls[STDOUT_FILENO].load();
    const std::uint64_t bytesBefore = counts_->bytes[STDOUT_FILENO].load();
    const Clock::time_point begin = Clock::now();
    if (write(terminal_.master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
        failure_ = "the key could not be sent";
        return cost;
    }
    if (!settle(keyWaitsBefore, bytesBefore, cost.output)) return cost;
    cost.seconds = secondsBetween(begin, Clock::now());
    cost.writes = counts_->calls[STDOUT_FILENO].load() - callsBefore;
    cost.bytes = counts_->bytes[STDOUT_FILENO].load() - bytesBefore;
    // The sizes sit in a ring indexed by call number, so beyond logSize calls the oldest are
    // overwritten and the list stays empty. With 12 calls before and 2 writes, calls 12 and 13 are
    // read.
    if (cost.writes <= WriteCounts::logSize) {
        for (std::uint64_t call = callsBefore; call < callsBefore + cost.writes; ++call)
            cost.writeSizes.push_back(counts_->writeSizes[call % WriteCounts::logSize].load());
    }
    cost.ok = true;
    return cost;
}

bool TerminalSession::typeLine(std::string_view line) {
    for (char c : line)
        if (!press(std::string_view(&c, 1)).ok) return false;
    return press("\r").ok;
}

} // namespace veskaron::bench
