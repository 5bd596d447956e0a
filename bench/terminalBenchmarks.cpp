// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator on a pseudo-terminal: the bytes and write() calls that a key
// costs, counted by the preloaded write counter. Each key is sent alone and
// the calculator is let come back to its key wait before the next, so each
// is its own screen update. The time is from sending the key to that wait.
#include "bench/terminalSession.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

namespace veskaron::bench {
namespace {

constexpr std::string_view backspace = "\x08";
constexpr std::string_view homeKey = "\x1b[H";
constexpr std::string_view insertKey = "\x1b[2~";
constexpr std::string_view clearSequence = "\x1b[2J";
constexpr std::uint64_t endKeyByteTarget = 32;

std::string verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The figures of the measured keys of one benchmark.
struct KeyFigures {
    std::uint64_t keys = 0;
    std::uint64_t bytes = 0;
    std::uint64_t writes = 0;
    std::uint64_t worstBytes = 0;
    std::uint64_t mostWrites = 0;
    std::uint64_t largestWrite = 0;

    void add(const KeyCost& cost) {
        ++keys;
        bytes += cost.bytes;
        writes += cost.writes;
        worstBytes = std::max(worstBytes, cost.bytes);
        mostWrites = std::max(mostWrites, cost.writes);
        for (std::uint32_t size : cost.writeSizes)
            largestWrite = std::max<std::uint64_t>(largestWrite, size);
    }

    void report(benchmark::State& state) const {
        if (keys == 0) return;
        const auto count = static_cast<double>(keys);
        state.counters["bytes"] = static_cast<double>(bytes) / count;
        state.counters["writes"] = static_cast<double>(writes) / count;
        state.counters["worstBytes"] = static_cast<double>(worstBytes);
        state.counters["mostWrites"] = static_cast<double>(mostWrites);
        state.counters["largestWrite"] = static_cast<double>(largestWrite);
    }
};

// The bytes read from the terminal must be the bytes the calls wrote.
bool consistent(const KeyCost& cost) {
    std::uint64_t logged = 0;
    for (std::uint32_t size : cost.writeSizes) logged += size;
    return cost.ok && cost.output.size() == cost.bytes && logged == cost.bytes;
}

bool started(benchmark::State& state, TerminalSession& session) {
    if (session.start()) return true;
    state.SkipWithError(session.failure().c_str());
    return false;
}

bool prepared(benchmark::State& state, TerminalSession& session, bool done) {
    if (done) return true;
    state.SkipWithError(("setting up: " + session.failure()).c_str());
    return false;
}

// Measures `key` again and again; `undo` puts the line back after each.
void measureKey(benchmark::State& state, TerminalSession& session, std::string_view key,
                std::string_view undo, KeyFigures& figures) {
    for (auto _ : state) {
        KeyCost cost = session.press(key);
        if (!consistent(cost) || !session.press(undo).ok) {
            state.SkipWithError(("measuring: " + session.failure()).c_str());
            return;
        }
        state.SetIterationTime(cost.seconds);
        figures.add(cost);
    }
}

// A character typed at the end of the line at the choice prompt.
void keyAtLineEnd(benchmark::State& state) {
    TerminalSession session;
    if (!started(state, session)) return;
    if (!prepared(state, session, session.press("1").ok && session.press("2").ok)) return;
    KeyFigures figures;
    measureKey(state, session, "x", backspace, figures);
    figures.report(state);
    state.SetLabel("< 32 bytes: " + verdict(figures.worstBytes < endKeyByteTarget) +
                   ", one write: " + verdict(figures.mostWrites == 1));
}
BENCHMARK(keyAtLineEnd)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One edit of the line, measured again and again: the keys that set it up
// once, those before each measured key and those that put the line back
// after it, each press one burst. `floor` is the fewest bytes that give the
// same screen and cursor with ECMA-48's own sequences.
struct EditCase {
    const char* name;
    std::uint64_t floor;
    std::vector<std::string> setUp;
    std::vector<std::string> before;
    std::string key;
    std::vector<std::string> after;
};

constexpr std::string_view deleteKey = "\x1b[3~";
constexpr std::string_view escapeKey = "\x1b";

// Every edit within 1.5 times its floor, and 4 bytes.
bool nearFloor(std::uint64_t bytes, std::uint64_t floor) {
    return static_cast<double>(bytes) <= 1.5 * static_cast<double>(floor) + 4;
}

std::string digits(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + i % 10);
    return text;
}

const std::vector<EditCase>& editCases() {
    static const std::string line200 = digits(200);
    // Seven wrong choices bring the choice prompt to row 24, the last of the
    // text area; 51 characters fill that row up to its last column, and the
    // next one scrolls. Enter refuses the line and asks again on row 24.
    static std::vector<std::string> toBottom;
    if (toBottom.empty())
        for (int i = 0; i < 7; ++i) toBottom.insert(toBottom.end(), {"5", "\r"});
    static const std::vector<EditCase> cases = {
        {"insertAtLineStart",
         24,
         {line200, std::string(homeKey), std::string(insertKey)},
         {},
         "x",
         {std::string(backspace)}},
        {"deleteAtLineStart",
         33,
         {line200, std::string(homeKey)},
         {},
         std::string(deleteKey),
         {std::string(insertKey), "0", std::string(homeKey)}},
        {"escapeOnLine", 22, {line200}, {}, std::string(escapeKey), {line200}},
        {"tabInsertedAtLineStart",
         40,
         {line200, std::string(homeKey), std::string(insertKey)},
         {},
         "\t",
         {std::string(8, '\b')}},
        {"characterThatScrolls", 5, toBottom, {std::string(51, 'a')}, "x", {"\r"}},
    };
    return cases;
}

bool pressAll(TerminalSession& session, const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        if (!session.press(key).ok) return false;
    return true;
}

void edit(benchmark::State& state, const EditCase* c) {
    TerminalSession session;
    if (!started(state, session)) return;
    if (!prepared(state, session, pressAll(session, c->setUp))) return;
    KeyFigures figures;
    for (auto _ : state) {
        if (!pressAll(session, c->before)) {
            state.SkipWithError(("before the key: " + session.failure()).c_str());
            return;
        }
        KeyCost cost = session.press(c->key);
        if (!consistent(cost) || !pressAll(session, c->after)) {
            state.SkipWithError(("measuring: " + session.failure()).c_str());
            return;
        }
        state.SetIterationTime(cost.seconds);
        figures.add(cost);
    }
    figures.report(state);
    state.counters["floorBytes"] = static_cast<double>(c->floor);
    if (figures.keys > 0)
        state.counters["overFloor"] =
            static_cast<double>(figures.worstBytes) / static_cast<double>(c->floor);
    state.SetLabel("within 1.5 x " + std::to_string(c->floor) +
                   " + 4 bytes: " + verdict(nearFloor(figures.worstBytes, c->floor)) +
                   ", one write: " + verdict(figures.mostWrites == 1));
}

[[maybe_unused]] const bool editsRegistered = [] {
    for (const EditCase& c : editCases())
        benchmark::RegisterBenchmark((std::string("edit/") + c.name).c_str(), edit, &c)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(50);
    return true;
}();

// Enter on the gauge of option 1: the line end, the clear screen, the result
// line, its empty line and the next prompt, drawn in one update. The clear
// screen is the write that holds the erase sequence.
void clearScreen(benchmark::State& state) {
    TerminalSession session;
    if (!started(state, session)) return;
    if (!prepared(state, session, session.typeLine("1"))) return;
    KeyFigures enter;
    std::uint64_t clearBytes = 0;
    std::uint64_t clears = 0;
    bool clearInOneWrite = true;
    for (auto _ : state) {
        if (!session.press("1").ok || !session.press("2").ok) {
            state.SkipWithError(("typing the gauge: " + session.failure()).c_str());
            return;
        }
        KeyCost cost = session.press("\r");
        if (!consistent(cost) || !session.typeLine("y")) {
            state.SkipWithError(("measuring: " + session.failure()).c_str());
            return;
        }
        state.SetIterationTime(cost.seconds);
        enter.add(cost);
        // The output cut into its writes: exactly one holds the erase, whole.
        std::size_t at = 0;
        int holding = 0;
        for (std::uint32_t size : cost.writeSizes) {
            std::string_view piece = std::string_view(cost.output).substr(at, size);
            if (piece.find(clearSequence) != std::string_view::npos) {
                ++holding;
                clearBytes += size;
            }
            at += size;
        }
        ++clears;
        std::size_t inWhole = 0;
        for (std::size_t p = cost.output.find(clearSequence); p != std::string::npos;
             p = cost.output.find(clearSequence, p + 1))
            ++inWhole;
        clearInOneWrite = clearInOneWrite && holding == 1 && inWhole == 1;
    }
    enter.report(state);
    if (clears > 0)
        state.counters["clearBytes"] =
            static_cast<double>(clearBytes) / static_cast<double>(clears);
    state.SetLabel("clear in one write: " + verdict(clearInOneWrite));
}
BENCHMARK(clearScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Enter on the gauge of option 2 (pitch 1, 100 microhenries, gauge 20): the
// whole report of the three coils down to the next prompt.
void option2Report(benchmark::State& state) {
    TerminalSession session;
    if (!started(state, session)) return;
    if (!prepared(state, session, session.typeLine("2"))) return;
    KeyFigures figures;
    for (auto _ : state) {
        if (!session.typeLine("1") || !session.typeLine("100") || !session.press("2").ok ||
            !session.press("0").ok) {
            state.SkipWithError(("answering: " + session.failure()).c_str());
            return;
        }
        KeyCost cost = session.press("\r");
        if (!consistent(cost) || !session.typeLine("y")) {
            state.SkipWithError(("measuring: " + session.failure()).c_str());
            return;
        }
        state.SetIterationTime(cost.seconds);
        figures.add(cost);
    }
    figures.report(state);
    // One more report, and the closing questions answered n and n: the peak
    // memory of the whole run on the terminal.
    if (state.iterations() == 0 || !session.typeLine("1") || !session.typeLine("100") ||
        !session.typeLine("20") || !session.typeLine("n") || !session.press("n").ok)
        return;
    Ending ending = session.endWith("\r");
    if (ending.exited) state.counters["peakKiB"] = static_cast<double>(session.peakKiB());
}
BENCHMARK(option2Report)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace veskaron::bench
