// SPDX-License-Identifier: GPL-3.0-or-later
// The operations of the extended format, the software route and the x87 one
// side by side: time per call over a fixed mix of operands.
#include "arithmetic/float80.hpp"
#include "arithmetic/operations.hpp"
#include "arithmetic/software.hpp"
#include "arithmetic/x87.hpp"
#include "bench/arithmeticOperands.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

namespace veskaron::bench {
namespace {

using Binary = Float80 (*)(Float80, Float80, Faults&);
using Round = Float80 (*)(Float80, Faults&);
using Store = float (*)(Float80, Faults&);

struct Route {
    // Names the last part of each benchmark's name, after the operation and the mix.
    const char* name;
    bool hasTargets; // the software route is held to the targets; x87 is the comparison
    // Held by reference, and its function pointers are read while `registered` below is
    // initialised, before main. The table must therefore be filled by constant initialisation, as
    // the x87 one, made of plain function addresses, is.
    const Operations& operations;
};

const Route routes[] = {
    {"software", true, software::operations},
#if VESKARON_X87_AVAILABLE
    {"x87", false, x87::operations},
#endif
};

constexpr double basicTarget = 15;  // nanoseconds per operation
constexpr double powerTarget = 500; // nanoseconds per power
// Zero makes timeCalls return before it computes or labels anything.
constexpr double noTarget = 0;

// Runs `call` on the operands in turn, one call an iteration, and gives the
// verdict on the target from the loop's own time.
template <class Call>
void timeCalls(benchmark::State& state, std::size_t count, double targetNanoseconds, Call call) {
    std::size_t i = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        call(i);
        // Wraps by masking, so count must be a nonzero power of two. With 8 pairs, index 7 goes to
        // 8 & 7 = 0; with 6 the mask would be 5 and the index would alternate between 0 and 1.
        i = (i + 1) & (count - 1);
    }
    // Covers the whole loop, so the index step and the call through a pointer count towards the
    // time too.
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - begin;
    // The iteration count is the divisor below, hence the test for zero.
    if (targetNanoseconds <= 0 || state.iterations() == 0) return;
    // For example, 12,000,000 ns over 1,000,000 iterations is 12 ns a call, which meets a target
    // of 15; exactly 15 would be reported as missed.
    const double perCall = spent.count() / static_cast<double>(state.iterations());
    char label[48];
    std::snprintf(label, sizeof label, "< %.0f ns: %s", targetNanoseconds,
                  perCall < targetNanoseconds ? "met" : "MISSED");
    state.SetLabel(label);
}

void reportFaults(benchmark::State& state, bool faulted) {
    // Marks the run as failed, so a time measured on faulting operands is not taken for a normal
    // result.
    if (faulted) state.SkipWithError("an operand faulted: the mix must not");
}

void binary(benchmark::State& state, Binary operation, const std::vector<OperandPair>* pairs,
            double target) {
    // The operations add their faults to this and never clear it, so one test after the loop
    // covers every call without a branch inside the timed part.
    Faults faults = 0;
    timeCalls(state, pairs->size(), target, [&](std::size_t i) {
        Float80 result = operation((*pairs)[i].a, (*pairs)[i].b, faults);
        // Keeps the result alive for the optimiser, which could otherwise drop work whose outcome
        // is unused.
        benchmark::DoNotOptimize(result);
    });
    reportFaults(state, faults != 0);
}

void floorOf(benchmark::State& state, Float80 (*operation)(Float80),
             const std::vector<OperandPair>* pairs) {
    // floor takes no Faults, so there is nothing to report afterwards.
    timeCalls(state, pairs->size(), noTarget, [&](std::size_t i) {
        Float80 result = operation((*pairs)[i].a);
        benchmark::DoNotOptimize(result);
    });
}

// round and store: one operand, and faults.
template <class Operation>
void faultingUnary(benchmark::State& state, Operation operation,
                   const std::vector<OperandPair>* pairs) {
    Faults faults = 0;
    timeCalls(state, pairs->size(), noTarget, [&](std::size_t i) {
        // A Float80 from round, a float from store.
        auto result = operation((*pairs)[i].a, faults);
        benchmark::DoNotOptimize(result);
    });
    reportFaults(state, faults != 0);
}

void compareOf(benchmark::State& state, Ordering (*operation)(Float80, Float80),
               const std::vector<OperandPair>* pairs) {
    timeCalls(state, pairs->size(), noTarget, [&](std::size_t i) {
        Ordering result = operation((*pairs)[i].a, (*pairs)[i].b);
        benchmark::DoNotOptimize(result);
    });
}

// These four must stay above `registered`: within one source file, globals are initialised in
// order of definition. The benchmarks keep pointers to them until they run.
const std::vector<OperandPair> calculatorMix = calculatorOperands();
const std::vector<OperandPair> randomMix = randomOperands();
const std::vector<OperandPair> calculatorPowerMix = calculatorPowers();
const std::vector<OperandPair> randomPowerMix = randomPowers();

struct Mix {
    const char* name;
    const std::vector<OperandPair>* operands;
    // Power has its own pairs, as operands that add without a fault can easily overflow as base
    // and exponent.
    const std::vector<OperandPair>* powers;
};

const Mix mixes[] = {
    {"calculator", &calculatorMix, &calculatorPowerMix},
    {"random", &randomMix, &randomPowerMix},
};

std::string benchmarkName(const char* operation, const char* mix, const Route& route) {
    // Gives names such as "add/random/x87", which a benchmark filter can select by any part.
    return std::string(operation) + "/" + mix + "/" + route.name;
}

double targetOf(const Route& route, double target) {
    return route.hasTargets ? target : noTarget;
}

// Operation by operation, each mix, the routes side by side.
[[maybe_unused]] const bool registered = [] {
#if VESKARON_X87_AVAILABLE
    // Sets the control words of the current thread, which stay in force for the benchmarks it runs
    // later.
    x87::setSettings();
#endif
    struct NamedBinary {
        const char* name;
        // A pointer to member, so one entry picks the same operation out of either route's table.
        Binary Operations::*operation;
    };
    constexpr NamedBinary basics[] = {{"add", &Operations::add},
                                      {"subtract", &Operations::subtract},
                                      {"multiply", &Operations::multiply},
                                      {"divide", &Operations::divide}};
    for (const NamedBinary& basic : basics)
        for (const Mix& mix : mixes)
            for (const Route& route : routes)
                benchmark::RegisterBenchmark(benchmarkName(basic.name, mix.name, route).c_str(),
                                             binary, route.operations.*basic.operation,
                                             mix.operands, targetOf(route, basicTarget));
    // Power has the signature of the basic operations and shares their runner, with its own
    // operands and target.
    for (const Mix& mix : mixes)
        for (const Route& route : routes)
            benchmark::RegisterBenchmark(benchmarkName("power", mix.name, route).c_str(), binary,
                                         route.operations.power, mix.powers,
                                         targetOf(route, powerTarget));
    // The calculator's operands lie within the range of round and store.
    auto calculatorOnly = [](const char* name, auto run, auto operation) {
        // round, for one, raises the invalid fault outside -32768 to 32767, so an operand of 40000
        // would fail the run.
        for (const Route& route : routes)
            benchmark::RegisterBenchmark(benchmarkName(name, "calculator", route).c_str(), run,
                                         route.operations.*operation, &calculatorMix);
    };
    calculatorOnly("floor", floorOf, &Operations::floor);
    // The template argument is spelled out because an `auto` parameter cannot deduce it from the
    // template's name.
    calculatorOnly("round", faultingUnary<Round>, &Operations::round);
    calculatorOnly("store", faultingUnary<Store>, &Operations::store);
    calculatorOnly("compare", compareOf, &Operations::compare);
    // The value is unused; initialising the constant is what makes the registration run.
    return true;
}();

} // namespace
} // namespace veskaron::bench
