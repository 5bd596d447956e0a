// SPDX-License-Identifier: GPL-3.0-or-later
// The pure pieces in-process: the number format, the number scanner, the line
// editor and the screen model. Time per call.
#include "console/formatNumber.hpp"
#include "console/key.hpp"
#include "console/lineModel.hpp"
#include "console/output.hpp"
#include "console/scanNumber.hpp"
#include "console/screen.hpp"
#include "console/session.hpp"
#include "runtime/reals.hpp"
#include "terminal/renderer.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

namespace veskaron::bench {
namespace {

struct NumberCase {
    const char* name;
    float value;
};

constexpr NumberCase numberCases[] = {
    {"integer", 12.0f},          {"fraction", 2.051f},      {"negative", -0.5f},
    {"sevenDigits", 1234567.0f}, {"exponent", 12345678.0f}, {"tiny", 1.0e-8f},
    {"largest", 3.4028235e38f},
};

void formatOne(benchmark::State& state, float value) {
    const Real real(value);
    for (auto _ : state) {
        NumberText text = numberText(real);
        benchmark::DoNotOptimize(text);
    }
}

struct LineCase {
    const char* name;
    const char* line;
};

constexpr LineCase lineCases[] = {
    {"integer", "12"},    {"blanks", "  3.5  "},       {"innerBlank", "1 000"},
    {"exponent", "1E3"},  {"largest", "3.4028235E38"}, {"hex", "&HFF"},
    {"refused", "12abc"}, {"overflow", "1E39"},        {"typeCharacter", "40000&"},
};

void scanOne(benchmark::State& state, const char* line) {
    const std::string_view text(line);
    for (auto _ : state) {
        NumberScan scan = scanNumber(text);
        benchmark::DoNotOptimize(scan);
    }
}

// One keystroke of a character, alone: into the batch, and the batch into
// the line since no further key waits. The line starts again at 200.
void editorCharacterAtEnd(benchmark::State& state) {
    LineModel model;
    startLine(model);
    for (auto _ : state) {
        if (model.line.size() >= 200) startLine(model);
        EditOutcome added = addToBatch(model, '7');
        EditOutcome put = putBatch(model);
        benchmark::DoNotOptimize(added);
        benchmark::DoNotOptimize(put);
    }
}
BENCHMARK(editorCharacterAtEnd);

// A 200-character line in insert mode with the cursor at its start.
LineModel lineAtStart() {
    LineModel model;
    startLine(model);
    for (int i = 0; i < 200; ++i) {
        addToBatch(model, static_cast<std::uint8_t>('0' + i % 10));
        putBatch(model);
    }
    applyKey(model, Key::named(SpecialKey::home));
    applyKey(model, Key::named(SpecialKey::insert));
    return model;
}

// Per key: a character inserted at the start of a 200-character line, then
// Backspace, which puts the line back.
void editorInsertAtStart(benchmark::State& state) {
    LineModel model = lineAtStart();
    const Key backspace = Key::character(ControlCode::backspace);
    for (auto _ : state) {
        addToBatch(model, 'x');
        EditOutcome put = putBatch(model);
        EditOutcome erased = applyKey(model, backspace);
        benchmark::DoNotOptimize(put);
        benchmark::DoNotOptimize(erased);
    }
    state.counters["perKey"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(editorInsertAtStart);

// Per key: End and Home on a 200-character line.
void editorCursorKeys(benchmark::State& state) {
    LineModel model = lineAtStart();
    const Key end = Key::named(SpecialKey::end);
    const Key home = Key::named(SpecialKey::home);
    for (auto _ : state) {
        EditOutcome toEnd = applyKey(model, end);
        EditOutcome toHome = applyKey(model, home);
        benchmark::DoNotOptimize(toEnd);
        benchmark::DoNotOptimize(toHome);
    }
    state.counters["perKey"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(editorCursorKeys);

// Per key: 16 characters typed ahead and put into the line as one batch.
void editorTypedAhead(benchmark::State& state) {
    LineModel model;
    startLine(model);
    for (auto _ : state) {
        if (model.line.size() >= 192) startLine(model);
        for (int i = 0; i < 16; ++i) addToBatch(model, '5');
        EditOutcome put = putBatch(model);
        benchmark::DoNotOptimize(put);
    }
    state.counters["perKey"] = benchmark::Counter(
        16, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(editorTypedAhead);

// The items of a coil report as the calculator prints them: texts and number
// texts, the last of each line with its line end. Past the first screenful
// every line end scrolls the text area.
struct Item {
    std::string text;
    bool lineEnd;
};

const std::vector<Item>& reportItems() {
    static const std::vector<Item> items = {
        {"Inductance = ", false},
        {formatNumber(Real(100.0f)) + ' ', false},
        {"microhenries", true},
        {"Coil length =", false},
        {formatNumber(Real(1.18f)) + ' ', false},
        {"inches or ", false},
        {formatNumber(Real(30.0f)) + ' ', false},
        {"millimeters", true},
        {"Number of turns =", false},
        {formatNumber(Real(37.0f)) + ' ', true},
        {"Wire length required =", false},
        {formatNumber(Real(25.4f)) + ' ', false},
        {"feet or ", false},
        {formatNumber(Real(7.7f)) + ' ', false},
        {"meters", true},
    };
    return items;
}

void freshConsole() {
    session = Session{};
    resetScreen(session.screen, standardScreenWidth, standardScreenHeight);
}

void screenPrintItem(benchmark::State& state) {
    freshConsole();
    const std::vector<Item>& items = reportItems();
    std::size_t next = 0;
    for (auto _ : state) {
        const Item& item = items[next];
        printText(item.text, item.lineEnd);
        next = next + 1 == items.size() ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(session.screen.cells.data());
}
BENCHMARK(screenPrintItem);

// A printed item and the terminal update that draws it.
void screenPrintItemAndRender(benchmark::State& state) {
    freshConsole();
    TerminalView view;
    const RenderStyle style;
    renderScreen(session.screen, view, style);
    const std::vector<Item>& items = reportItems();
    std::size_t next = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Item& item = items[next];
        printText(item.text, item.lineEnd);
        std::string out = renderScreen(session.screen, view, style);
        bytes += out.size();
        benchmark::DoNotOptimize(out);
        next = next + 1 == items.size() ? 0 : next + 1;
    }
    state.counters["bytesPerItem"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(screenPrintItemAndRender);

void screenClear(benchmark::State& state) {
    freshConsole();
    for (auto _ : state) {
        clearScreen();
        benchmark::DoNotOptimize(session.screen.cells.data());
    }
}
BENCHMARK(screenClear);

void screenEndLine(benchmark::State& state) {
    freshConsole();
    for (auto _ : state) {
        endLine();
        benchmark::DoNotOptimize(session.screen.cells.data());
    }
}
BENCHMARK(screenEndLine);

// The arithmetic settings of a run, and the named cases, before the
// benchmarks run.
[[maybe_unused]] const bool registered = [] {
    setArithmeticSettings();
    for (const NumberCase& c : numberCases)
        benchmark::RegisterBenchmark((std::string("formatNumber/") + c.name).c_str(), formatOne,
                                     c.value);
    for (const LineCase& c : lineCases)
        benchmark::RegisterBenchmark((std::string("scanNumber/") + c.name).c_str(), scanOne,
                                     c.line);
    return true;
}();

} // namespace
} // namespace veskaron::bench
