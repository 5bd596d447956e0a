// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/sharedCounts.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace veskaron::bench {

// One run of the calculator on redirected streams: standard input a memory
// file, standard output a pipe drained as it fills.
struct RedirectedRun {
    bool ended = false; // ended by itself in time, with exit status 0
    double wall = 0;    // from the spawn to the end of the process
    double cpu = 0;     // its user and system time
    std::uint64_t peakKiB = 0;
    std::size_t outputBytes = 0;
    std::uint64_t writes = 0;
    std::string tail; // the last bytes of its output
};

struct RedirectedSetup {
    std::string program;
    int input = -1; // read from its start
    std::vector<std::string> environment;
    int cpu = -1; // the one processor the child may run on; -1: any
};

// Runs the calculator once; `shared` is the write counter that the
// environment preloads.
RedirectedRun runRedirected(const RedirectedSetup& setup, SharedCounts& shared);

} // namespace veskaron::bench
