// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace veskaron::bench {

using Clock = std::chrono::steady_clock;

inline double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The calculator under measure: VESKARON_BINARY when set, else the one built
// beside the benchmarks.
std::string calculatorPath();

// The calculator built with the x87 route, timed beside the default one:
// VESKARON_X87_BINARY when set, else the one built here; empty where there
// is none (not an x86 machine).
std::string x87CalculatorPath();

// A previous build of the calculator, timed against this one:
// VESKARON_PREVIOUS_BINARY, empty when unset.
std::string previousCalculatorPath();

// The write counter to preload: VESKARON_WRITE_COUNTER when set, else the one
// built here.
std::string writeCounterPath();

// How the calculator is started. Either `terminalPath` is set, and the child
// opens it as standard input, output and error in a session of its own (the
// terminal becomes its controlling terminal), or `input` and `output` become
// standard input and output.
struct SpawnSetup {
    std::string program; // empty: calculatorPath()
    int input = -1;
    int output = -1;
    std::string terminalPath;
    std::vector<std::string> environment;
    int cpu = -1; // the one processor the child may run on; -1: any
};

// The child's pid, or -1.
pid_t spawnCalculator(const SpawnSetup& setup);

struct Ending {
    bool exited = false; // ended by itself in time, with exit status 0
    int status = 0;
    rusage usage{};
};

// Waits for the child; after `timeoutSeconds` it is killed.
Ending awaitEnd(pid_t pid, double timeoutSeconds);

// Reads what `fd` has, waiting up to `timeoutMilliseconds` for the first
// bytes; false at end of file or on an error (a pseudo-terminal whose other
// side is closed gives EIO).
bool readAvailable(int fd, std::string& into, int timeoutMilliseconds);

// Reads `fd` until what was read holds `wanted`; false at its end or after
// `limitSeconds`.
bool readUntil(int fd, std::string& into, std::string_view wanted, double limitSeconds);

// Reads and drops what `fd` gives until its end; false after `limitSeconds`.
bool drainToEnd(int fd, double limitSeconds);

// A pseudo-terminal of the given size: the master's descriptor and the path
// of the other side.
struct PseudoTerminal {
    int master = -1;
    std::string slavePath;
};
std::optional<PseudoTerminal> openPseudoTerminal(int width, int height);

// A file in memory holding `text`, read from its start; close-on-exec.
int memoryFile(std::string_view text);

// The processors this process may run on.
std::vector<int> allowedProcessors();

// While it lives, this process runs only on the given processors (none: no
// change).
class ProcessorPin {
public:
    explicit ProcessorPin(const std::vector<int>& cpus);
    ~ProcessorPin();
    ProcessorPin(const ProcessorPin&) = delete;
    ProcessorPin& operator=(const ProcessorPin&) = delete;

private:
    cpu_set_t saved_{};
    bool pinned_ = false;
};

} // namespace veskaron::bench
