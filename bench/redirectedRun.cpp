// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/redirectedRun.hpp"

#include "bench/childProcess.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace veskaron::bench {
namespace {

// A calculator that has not ended by then is taken for hung.
constexpr double giveUpSeconds = 60;

// Adds user and system time, each turned from whole seconds plus microseconds into seconds: 1 s
// and 250000 us give 1.25.
double cpuSeconds(const rusage& usage) {
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

RedirectedRun runRedirected(const RedirectedSetup& setup, SharedCounts& shared) {
    RedirectedRun run;
    // The offset belongs to the open file, so after an earlier run has read the input it stands at
    // the end; without the rewind the next child would read nothing.
    lseek(setup.input, 0, SEEK_SET);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    SpawnSetup spawn;
    spawn.program = setup.program;
    spawn.input = setup.input;
    spawn.output = out[1];
    spawn.environment = setup.environment;
    spawn.cpu = setup.cpu;
    // The call count runs on across runs, so this run's share is a difference, whereas the peak is
    // set to zero before each spawn.
    const std::uint64_t writesBefore = shared.counts().calls[STDOUT_FILENO].load();
    shared.counts().peakKiB.store(0);
    const Clock::time_point begin = Clock::now();
    pid_t pid = spawnCalculator(spawn);
    // While the parent holds a write end, the pipe cannot reach end of file, even after the child
    // has ended.
    close(out[1]);
    // The output is drained as it comes; only its end is kept.
    std::string chunk;
    while (readAvailable(out[0], chunk, 100) &&
           secondsBetween(begin, Clock::now()) < giveUpSeconds) {
        run.outputBytes += chunk.size();
        run.tail += chunk;
        // With 4000 bytes held, a chunk of 200 makes 4200, and the first 3944 go, leaving 256.
        if (run.tail.size() > 4096) run.tail.erase(0, run.tail.size() - 256);
        chunk.clear();
    }
    close(out[0]);
    Ending ending = awaitEnd(pid, giveUpSeconds);
    run.wall = secondsBetween(begin, Clock::now());
    run.ended = shared.ready() && pid >= 0 && ending.exited;
    run.cpu = cpuSeconds(ending.usage);
    run.peakKiB = shared.counts().peakKiB.load();
    run.writes = shared.counts().calls[STDOUT_FILENO].load() - writesBefore;
    return run;
}

} // namespace veskaron::bench
