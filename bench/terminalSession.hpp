// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/childProcess.hpp"
#include "bench/sharedCounts.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veskaron::bench {

// What one key cost, from the moment it was sent until the calculator waited
// for the next one.
struct KeyCost {
    bool ok = false;
    std::uint64_t writes = 0; // write() calls to the terminal
    std::uint64_t bytes = 0;  // bytes those calls wrote
    std::vector<std::uint32_t> writeSizes;
    std::string output; // the same bytes as read from the terminal's other side
    double seconds = 0;
};

// The calculator on a pseudo-terminal of 80 x 25 with TERM=xterm and
// LANG=C.UTF-8, its write() calls counted by the preloaded write counter.
class TerminalSession {
public:
    TerminalSession() = default;
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Starts the calculator and waits for its first key wait; false on failure.
    bool start();

    // Sends the bytes of one key and waits until the calculator waits again.
    KeyCost press(std::string_view key);

    // Types each character of the line as its own key, then Enter.
    bool typeLine(std::string_view line);

    // Sends the last keys, after which the calculator ends by itself, and
    // waits for its end.
    Ending endWith(std::string_view keys);

    // Hangs the terminal up, which ends the calculator, and waits for it.
    Ending finish();

    // The calculator's peak memory, known once it has ended normally.
    std::uint64_t peakKiB() { return shared_.counts().peakKiB.load(); }

    const std::string& failure() const { return failure_; }

private:
    bool settle(std::uint64_t keyWaitsBefore, std::uint64_t bytesBefore, std::string& output);

    PseudoTerminal terminal_;
    pid_t pid_ = -1;
    SharedCounts shared_;
    WriteCounts* counts_ = nullptr;
    std::string failure_;
};

} // namespace veskaron::bench
