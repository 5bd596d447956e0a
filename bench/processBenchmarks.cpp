// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator as a whole process: a long redirected session, and the
// start-up to the first prompt on a pipe and on a pseudo-terminal.
#include "bench/childProcess.hpp"
#include "bench/redirectedRun.hpp"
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
constexpr double previousRatioTarget = 0.6;          // this build's session over the previous one
constexpr double startUpTarget = 0.005;              // seconds
constexpr std::uint64_t peakMemoryTarget = 4 * 1024; // KiB
// A calculator that has not come this far by then is taken for hung.
constexpr double giveUpSeconds = 30;

const std::vector<std::string> pipeEnvironment = {"LANG=C.UTF-8", "TERM=xterm"};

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

// What every timed session has: the script in a memory file, the
// processors (with oneCore the calculator gets the first, and the benchmark,
// which drains the dialogue, the others), the write counter, which records
// the peak memory as the calculator exits, and the environment that preloads
// it.
struct SessionBench {
    SessionBench(benchmark::State& state, const SessionScript& script)
        : scriptFd(memoryFile(script.text)), cpus(allowedProcessors()),
          oneCore(state.range(0) == 1 && cpus.size() > 1), childCpu(oneCore ? cpus.front() : -1),
          benchmarkSide(oneCore ? std::vector<int>(cpus.begin() + 1, cpus.end())
                                : std::vector<int>{}),
          environment(pipeEnvironment) {
        if (scriptFd < 0) state.SkipWithError("no memory file for the script");
        for (const std::string& entry : shared.preloadEntries()) environment.push_back(entry);
    }
    ~SessionBench() {
        if (scriptFd >= 0) close(scriptFd);
    }
    SessionBench(const SessionBench&) = delete;
    SessionBench& operator=(const SessionBench&) = delete;

    const int scriptFd;
    const std::vector<int> cpus;
    const bool oneCore;
    const int childCpu;
    ProcessorPin benchmarkSide;
    SharedCounts shared;
    std::vector<std::string> environment;
};

// The whole session from the spawn to the end of the calculator, its
// dialogue drained from a pipe.
void wholeSession(benchmark::State& state, const SessionRoute* route) {
    static const SessionScript script = answerScript(sessionAnswers);
    SessionBench bench(state, script);
    if (bench.scriptFd < 0) return;
    double wallTotal = 0;
    double wallWorst = 0;
    double cpuTotal = 0;
    std::uint64_t peakMemory = 0;
    std::size_t outputBytes = 0;
    std::uint64_t writes = 0;
    std::vector<std::string> environment = bench.environment;
    environment.insert(environment.end(), route->environment.begin(), route->environment.end());

    const RedirectedSetup setup{route->program, bench.scriptFd, environment, bench.childCpu};
    for (auto _ : state) {
        const RedirectedRun run = runRedirected(setup, bench.shared);
        state.SetIterationTime(run.wall);
        if (!run.ended || !run.tail.ends_with(properEnding)) {
            state.SkipWithError("the session did not end with its closing answers");
            break;
        }
        wallTotal += run.wall;
        wallWorst = std::max(wallWorst, run.wall);
        cpuTotal += run.cpu;
        peakMemory = std::max(peakMemory, run.peakKiB);
        outputBytes = run.outputBytes;
        writes = run.writes;
    }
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

// This build's session against a previous build's (VESKARON_PREVIOUS_BINARY),
// the two run in turn in each iteration, which one first alternating, so
// that the machine's load weighs on both alike. The time is this build's.
void sessionAgainstPrevious(benchmark::State& state) {
    static const SessionScript script = answerScript(sessionAnswers);
    SessionBench bench(state, script);
    if (bench.scriptFd < 0) return;
    const RedirectedSetup builds[2] = {
        {calculatorPath(), bench.scriptFd, bench.environment, bench.childCpu},
        {previousCalculatorPath(), bench.scriptFd, bench.environment, bench.childCpu}};
    SessionTimes totals[2];
    bool first = true;
    for (auto _ : state) {
        RedirectedRun runs[2];
        for (int turn = 0; turn < 2; ++turn) {
            const int build = first ? turn : 1 - turn;
            runs[build] = runRedirected(builds[build], bench.shared);
        }
        first = !first;
        if (!runs[0].ended || !runs[1].ended || !runs[0].tail.ends_with(properEnding) ||
            !runs[1].tail.ends_with(properEnding)) {
            state.SkipWithError("a session did not end with its closing answers");
            break;
        }
        state.SetIterationTime(runs[0].wall);
        for (int build = 0; build < 2; ++build) {
            totals[build].wall += runs[build].wall;
            totals[build].cpu += runs[build].cpu;
        }
    }
    if (state.iterations() == 0 || totals[1].wall == 0 || totals[1].cpu == 0) return;
    const auto runs = static_cast<double>(state.iterations());
    const double ratio = totals[0].wall / totals[1].wall;
    state.counters["previousMs"] = totals[1].wall / runs * 1000;
    state.counters["cpuSeconds"] = totals[0].cpu / runs;
    state.counters["previousCpuSeconds"] = totals[1].cpu / runs;
    state.counters["wallRatio"] = ratio;
    state.counters["cpuRatio"] = totals[0].cpu / totals[1].cpu;
    state.SetLabel("this / previous build <= 0.6: " + verdict(ratio <= previousRatioTarget));
}

[[maybe_unused]] const bool againstPreviousRegistered = [] {
    if (previousCalculatorPath().empty()) return false;
    benchmark::RegisterBenchmark("wholeSession/againstPrevious", sessionAgainstPrevious)
        ->ArgName("oneCore")
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(4);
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
