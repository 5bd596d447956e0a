// SPDX-License-Identifier: GPL-3.0-or-later
// Long redirected input: one line of 10 MB and of 100 MB with no line end,
// against 10 MB of ordinary answers. A byte of a line that only joins the
// type-ahead batch must cost next to nothing, and the time must grow with
// the input, not with its square.
#include "bench/childProcess.hpp"
#include "bench/redirectedRun.hpp"
#include "bench/sessionScript.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <unistd.h>

namespace veskaron::bench {
namespace {

constexpr std::size_t megabyte = 1'000'000;
constexpr double lineOverAnswersTarget = 0.25; // a 10 MB line over 10 MB of answers
constexpr double longOverShortTarget = 10;     // the 100 MB line over the 10 MB one
// What a redirected input that ends in the middle of a line ends with.
constexpr std::string_view endOfInputReport = "Input past end of file";

std::string verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The mean wall times, for the ratios of the later rows.
double answersSeconds = 0;
double tenMegabyteLineSeconds = 0;

enum class Input { answers, line10, line100 };

struct InputCase {
    const char* name;
    Input input;
};

std::string inputText(Input input) {
    switch (input) {
    case Input::answers: return answerScript(answersInBytes(10 * megabyte)).text;
    case Input::line10: return std::string(10 * megabyte, '1');
    case Input::line100: return std::string(100 * megabyte, '1');
    }
    return {};
}

void longInput(benchmark::State& state, const InputCase* c) {
    const std::string text = inputText(c->input);
    int inputFd = memoryFile(text);
    if (inputFd < 0) {
        state.SkipWithError("no memory file for the input");
        return;
    }
    SharedCounts shared;
    std::vector<std::string> environment = {"LANG=C.UTF-8", "TERM=xterm"};
    for (const std::string& entry : shared.preloadEntries()) environment.push_back(entry);
    const RedirectedSetup setup{calculatorPath(), inputFd, environment, -1};
    double wallTotal = 0;
    double cpuTotal = 0;
    for (auto _ : state) {
        const RedirectedRun run = runRedirected(setup, shared);
        const bool properEnd = c->input == Input::answers
                                   ? run.tail.ends_with(properEnding)
                                   : run.tail.find(endOfInputReport) != std::string::npos;
        if (!run.ended || !properEnd) {
            state.SkipWithError("the input did not end as it should");
            break;
        }
        state.SetIterationTime(run.wall);
        wallTotal += run.wall;
        cpuTotal += run.cpu;
    }
    close(inputFd);
    if (state.iterations() == 0) return;
    const auto runs = static_cast<double>(state.iterations());
    const double wall = wallTotal / runs;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["cpuSeconds"] = cpuTotal / runs;
    switch (c->input) {
    case Input::answers: answersSeconds = wall; break;
    case Input::line10:
        tenMegabyteLineSeconds = wall;
        if (answersSeconds > 0) {
            state.counters["overAnswers"] = wall / answersSeconds;
            state.SetLabel("over 10 MB of answers <= 0.25: " +
                           verdict(wall / answersSeconds <= lineOverAnswersTarget));
        }
        break;
    case Input::line100:
        if (tenMegabyteLineSeconds > 0) {
            state.counters["overTenMegabytes"] = wall / tenMegabyteLineSeconds;
            state.SetLabel("over the 10 MB line <= 10: " +
                           verdict(wall / tenMegabyteLineSeconds <= longOverShortTarget));
        }
        break;
    }
}

// In this order: each row's ratio takes the one before.
[[maybe_unused]] const bool inputsRegistered = [] {
    static const InputCase cases[] = {{"answers10MB", Input::answers},
                                      {"line10MB", Input::line10},
                                      {"line100MB", Input::line100}};
    for (const InputCase& c : cases)
        benchmark::RegisterBenchmark((std::string("longInput/") + c.name).c_str(), longInput, &c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return true;
}();

} // namespace
} // namespace veskaron::bench
