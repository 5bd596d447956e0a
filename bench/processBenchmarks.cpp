// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator as a whole process: a long redirected session, and the
// start-up to the first prompt on a pipe and on a pseudo-terminal.
#include "bench/childProcess.hpp"
#include "bench/sessionScript.hpp"
#include "bench/sharedCounts.hpp"
#include "console/screen.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace veskaron::bench {
namespace {

constexpr std::size_t sessionAnswers = 100'000;
constexpr std::string_view firstPrompt = "Select Option 1 through 4   ";
// On the terminal trailing blanks are not drawn over blank cells.
constexpr std::string_view firstPromptOnTerminal = "Select Option 1 through 4";
constexpr double sessionTarget = 1.0;                // seconds
constexpr double routeRatioTarget = 1.5;             // software session over x87 session
constexpr double startUpTarget = 0.005;              // seconds
constexpr std::uint64_t peakMemoryTarget = 4 * 1024; // KiB
// A calculator that has not come this far by then is taken for hung.
constexpr double giveUpSeconds = 30;

const std::vector<std::string> pipeEnvironment = {"LANG=C.UTF-8", "TERM=xterm"};

double cpuSeconds(const rusage& usage) {
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string verdict(bool met) {
    return met ? "met" : "MISSED";
}

// A calculator whose session is timed: the default build, the x87 build, and
// the x87 build with NO87 set, which selects the software route for the run.
enum class Role { software, x87, other };
struct SessionRoute {
    const char* name;
    std::string program;
    std::vector<std::string> environment;
    Role role;
};

struct SessionTimes {
    double wall = 0;
    double cpu = 0;
};

// The software route's mean times, by oneCore, for the x87 route's ratio.
SessionTimes softwareSession[2];

std::string sessionVerdicts(const SessionRoute& route, bool oneCore, SessionTimes mean,
                            std::uint64_t peakMemory) {
    std::string label = "wall < 1 s: " + verdict(mean.wall < sessionTarget) +
                        ", peak < 4 MiB: " + verdict(peakMemory < peakMemoryTarget);
    if (route.role == Role::software) softwareSession[oneCore] = mean;
    const SessionTimes software = softwareSession[oneCore];
    if (route.role == Role::x87 && software.wall > 0 && mean.cpu > 0) {
        const double ratio = software.wall / mean.wall;
        char text[96];
        std::snprintf(text, sizeof text, ", software / x87: %.2f wall, %.2f CPU, < %.1f: ", ratio,
                      software.cpu / mean.cpu, routeRatioTarget);
        label += text + verdict(ratio < routeRatioTarget);
    }
    return label;
}

// The whole session from the spawn to the end of the calculator, its
// dialogue drained from a pipe.
void wholeSession(benchmark::State& state, const SessionRoute* route) {
    static const SessionScript script = answerScript(sessionAnswers);
    int scriptFd = memoryFile(script.text);
    if (scriptFd < 0) {
        state.SkipWithError("no memory file for the script");
        return;
    }
    // With oneCore the calculator gets the first processor, and the benchmark,
    // which drains the dialogue, the others.
    std::vector<int> cpus = allowedProcessors();
    const bool oneCore = state.range(0) == 1 && cpus.size() > 1;
    const int childCpu = oneCore ? cpus.front() : -1;
    ProcessorPin benchmarkSide(oneCore ? std::vector<int>(cpus.begin() + 1, cpus.end())
                                       : std::vector<int>{});
    double wallTotal = 0;
    double wallWorst = 0;
    double cpuTotal = 0;
    std::uint64_t peakMemory = 0;
    std::size_t outputBytes = 0;
    std::uint64_t writes = 0;
    // The write counter records the peak memory as the calculator exits.
    SharedCounts shared;
    std::vector<std::string> environment = pipeEnvironment;
    for (const std::string& entry : shared.preloadEntries()) environment.push_back(entry);
    environment.insert(environment.end(), route->environment.begin(), route->environment.end());

    for (auto _ : state) {
        lseek(scriptFd, 0, SEEK_SET);
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        SpawnSetup setup;
        setup.program = route->program;
        setup.input = scriptFd;
        setup.output = out[1];
        setup.environment = environment;
        setup.cpu = childCpu;
        const std::uint64_t writesBefore = shared.counts().calls[STDOUT_FILENO].load();
        shared.counts().peakKiB.store(0);
        const Clock::time_point begin = Clock::now();
        pid_t pid = spawnCalculator(setup);
        close(out[1]);
        // The dialogue is drained as it comes; only its end is kept.
        std::string tail;
        std::size_t bytes = 0;
        std::string chunk;
        while (readAvailable(out[0], chunk, 100) &&
               secondsBetween(begin, Clock::now()) < giveUpSeconds) {
            bytes += chunk.size();
            tail += chunk;
            if (tail.size() > 4096) tail.erase(0, tail.size() - 256);
            chunk.clear();
        }
        close(out[0]);
        Ending ending = awaitEnd(pid, giveUpSeconds);
        const double wall = secondsBetween(begin, Clock::now());
        state.SetIterationTime(wall);
        if (!shared.ready() || pid < 0 || !ending.exited || !tail.ends_with(properEnding)) {
            state.SkipWithError("the session did not end with its closing answers");
            break;
        }
        wallTotal += wall;
        wallWorst = std::max(wallWorst, wall);
        cpuTotal += cpuSeconds(ending.usage);
        peakMemory = std::max(peakMemory, shared.counts().peakKiB.load());
        outputBytes = bytes;
        writes = shared.counts().calls[STDOUT_FILENO].load() - writesBefore;
    }
    close(scriptFd);
    if (state.iterations() == 0 || wallTotal == 0) return;

    const auto runs = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(script.answers));
    state.counters["answers"] = static_cast<double>(script.answers);
    state.counters["cpuSeconds"] = cpuTotal / runs;
    state.counters["worstSeconds"] = wallWorst;
    state.counters["peakKiB"] = static_cast<double>(peakMemory);
    state.counters["outputBytes"] = static_cast<double>(outputBytes);
    state.counters["writes"] = static_cast<double>(writes);
    state.SetLabel(sessionVerdicts(*route, state.range(0) == 1, {wallTotal / runs, cpuTotal / runs},
                                   peakMemory));
}

// The default build first: the x87 rows compare with it.
[[maybe_unused]] const bool sessionsRegistered = [] {
    static std::vector<SessionRoute> routes = {{"software", calculatorPath(), {}, Role::software}};
    if (!x87CalculatorPath().empty()) {
        routes.push_back({"x87", x87CalculatorPath(), {}, Role::x87});
        routes.push_back({"x87BuildWithNO87", x87CalculatorPath(), {"NO87=1"}, Role::other});
    }
    for (const SessionRoute& route : routes)
        benchmark::RegisterBenchmark((std::string("wholeSession/") + route.name).c_str(),
                                     wholeSession, &route)
            ->ArgName("oneCore")
            ->Arg(0)
            ->Arg(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2);
    return true;
}();

// The worst start-up and the verdict on the mean.
void reportStartUp(benchmark::State& state, double total, double worst) {
    if (state.iterations() == 0) return;
    state.counters["worstMs"] = worst * 1000;
    state.SetLabel("< 5 ms: " +
                   verdict(total / static_cast<double>(state.iterations()) < startUpTarget));
}

// From the spawn to the first bytes of the choice prompt on a pipe; then the
// input is closed and the calculator ends with its end-of-input report.
void startUpOnPipe(benchmark::State& state) {
    double total = 0;
    double worst = 0;
    for (auto _ : state) {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        SpawnSetup setup;
        setup.input = in[0];
        setup.output = out[1];
        setup.environment = pipeEnvironment;
        const Clock::time_point begin = Clock::now();
        pid_t pid = spawnCalculator(setup);
        close(in[0]);
        close(out[1]);
        std::string output;
        const bool prompted = readUntil(out[0], output, firstPrompt, giveUpSeconds);
        const double seconds = secondsBetween(begin, Clock::now());
        close(in[1]);
        drainToEnd(out[0], giveUpSeconds);
        close(out[0]);
        Ending ending = awaitEnd(pid, giveUpSeconds);
        state.SetIterationTime(seconds);
        if (pid < 0 || !prompted || !ending.exited) {
            state.SkipWithError("no choice prompt on the pipe");
            break;
        }
        total += seconds;
        worst = std::max(worst, seconds);
    }
    reportStartUp(state, total, worst);
}
BENCHMARK(startUpOnPipe)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From the spawn to the choice prompt drawn on an 80 x 25 pseudo-terminal;
// then the terminal is hung up, which ends the calculator.
void startUpOnTerminal(benchmark::State& state) {
    double total = 0;
    double worst = 0;
    for (auto _ : state) {
        std::optional<PseudoTerminal> terminal =
            openPseudoTerminal(standardScreenWidth, standardScreenHeight);
        if (!terminal) {
            state.SkipWithError("no pseudo-terminal");
            break;
        }
        SpawnSetup setup;
        setup.terminalPath = terminal->slavePath;
        setup.environment = {"TERM=xterm", "LANG=C.UTF-8"};
        const Clock::time_point begin = Clock::now();
        pid_t pid = spawnCalculator(setup);
        std::string output;
        const bool prompted =
            readUntil(terminal->master, output, firstPromptOnTerminal, giveUpSeconds);
        const double seconds = secondsBetween(begin, Clock::now());
        close(terminal->master);
        awaitEnd(pid, giveUpSeconds);
        state.SetIterationTime(seconds);
        if (pid < 0 || !prompted) {
            state.SkipWithError("no choice prompt on the terminal");
            break;
        }
        total += seconds;
        worst = std::max(worst, seconds);
    }
    reportStartUp(state, total, worst);
}
BENCHMARK(startUpOnTerminal)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace veskaron::bench
