// SPDX-License-Identifier: GPL-3.0-or-later
// The operations of the extended format, the software route and the x87 one
// side by side: time per call over a fixed mix of operands.
#include "arithmetic/float80.hpp"
#include "bench/arithmeticOperands.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

namespace veskaron::bench {
namespace {

using Binary = Float80 (*)(Float80, Float80, unsigned&);
using Power = Float80 (*)(Float80, Float80, software::PowerFault&);
using Floor = Float80 (*)(Float80);
using Round = Float80 (*)(Float80, unsigned&);
using Store = float (*)(Float80, unsigned&);
using Compare = Ordering (*)(Float80, Float80);

struct Route {
    const char* name;
    bool hasTargets; // the software route is held to the targets; x87 is the comparison
    Binary add;
    Binary subtract;
    Binary multiply;
    Binary divide;
    Power power;
    Floor floor;
    Round round;
    Store store;
    Compare compare;
};

constexpr Route routes[] = {
    {"software", true, software::add, software::subtract, software::multiply, software::divide,
     software::power, software::floor, software::round, software::store, software::compare},
#if VESKARON_X87_AVAILABLE
    {"x87", false, x87::add, x87::subtract, x87::multiply, x87::divide, x87::power, x87::floor,
     x87::round, x87::store, x87::compare},
#endif
};

constexpr double basicTarget = 15;  // nanoseconds per operation
constexpr double powerTarget = 500; // nanoseconds per power
constexpr double noTarget = 0;

// Runs `call` on the operands in turn, one call an iteration, and gives the
// verdict on the target from the loop's own time.
template <class Call>
void timeCalls(benchmark::State& state, std::size_t count, double targetNanoseconds, Call call) {
    std::size_t i = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        call(i);
        i = (i + 1) & (count - 1);
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - begin;
    if (targetNanoseconds <= 0 || state.iterations() == 0) return;
    const double perCall = spent.count() / static_cast<double>(state.iterations());
    char label[48];
    std::snprintf(label, sizeof label, "< %.0f ns: %s", targetNanoseconds,
                  perCall < targetNanoseconds ? "met" : "MISSED");
    state.SetLabel(label);
}

void reportFaults(benchmark::State& state, bool faulted) {
    if (faulted) state.SkipWithError("an operand faulted: the mix must not");
}

void binary(benchmark::State& state, Binary operation, const std::vector<OperandPair>* pairs,
            double target) {
    unsigned faults = 0;
    timeCalls(state, pairs->size(), target, [&](std::size_t i) {
        Float80 result = operation((*pairs)[i].a, (*pairs)[i].b, faults);
        benchmark::DoNotOptimize(result);
    });
    reportFaults(state, faults != 0);
}

void power(benchmark::State& state, Power operation, const std::vector<OperandPair>* pairs,
           double target) {
    bool faulted = false;
    timeCalls(state, pairs->size(), target, [&](std::size_t i) {
        software::PowerFault fault = software::PowerFault::none;
        Float80 result = operation((*pairs)[i].a, (*pairs)[i].b, fault);
        benchmark::DoNotOptimize(result);
        faulted |= fault != software::PowerFault::none;
    });
    reportFaults(state, faulted);
}

void floorOf(benchmark::State& state, Floor operation, const std::vector<OperandPair>* pairs) {
    timeCalls(state, pairs->size(), noTarget, [&](std::size_t i) {
        Float80 result = operation((*pairs)[i].a);
        benchmark::DoNotOptimize(result);
    });
}

// round and store: one operand, and faults.
template <class Operation>
void faultingUnary(benchmark::State& state, Operation operation,
                   const std::vector<OperandPair>* pairs) {
    unsigned faults = 0;
    timeCalls(state, pairs->size(), noTarget, [&](std::size_t i) {
        auto result = operation((*pairs)[i].a, faults);
        benchmark::DoNotOptimize(result);
    });
    reportFaults(state, faults != 0);
}

void compareOf(benchmark::State& state, Compare operation, const std::vector<OperandPair>* pairs) {
    timeCalls(state, pairs->size(), noTarget, [&](std::size_t i) {
        Ordering result = operation((*pairs)[i].a, (*pairs)[i].b);
        benchmark::DoNotOptimize(result);
    });
}

const std::vector<OperandPair> calculatorMix = calculatorOperands();
const std::vector<OperandPair> randomMix = randomOperands();
const std::vector<OperandPair> calculatorPowerMix = calculatorPowers();
const std::vector<OperandPair> randomPowerMix = randomPowers();

struct Mix {
    const char* name;
    const std::vector<OperandPair>* operands;
    const std::vector<OperandPair>* powers;
};

const Mix mixes[] = {
    {"calculator", &calculatorMix, &calculatorPowerMix},
    {"random", &randomMix, &randomPowerMix},
};

std::string benchmarkName(const char* operation, const char* mix, const Route& route) {
    return std::string(operation) + "/" + mix + "/" + route.name;
}

double targetOf(const Route& route, double target) {
    return route.hasTargets ? target : noTarget;
}

// Operation by operation, each mix, the routes side by side.
[[maybe_unused]] const bool registered = [] {
#if VESKARON_X87_AVAILABLE
    x87::setSettings();
#endif
    struct NamedBinary {
        const char* name;
        Binary Route::*operation;
    };
    constexpr NamedBinary basics[] = {{"add", &Route::add},
                                      {"subtract", &Route::subtract},
                                      {"multiply", &Route::multiply},
                                      {"divide", &Route::divide}};
    for (const NamedBinary& basic : basics)
        for (const Mix& mix : mixes)
            for (const Route& route : routes)
                benchmark::RegisterBenchmark(benchmarkName(basic.name, mix.name, route).c_str(),
                                             binary, route.*basic.operation, mix.operands,
                                             targetOf(route, basicTarget));
    for (const Mix& mix : mixes)
        for (const Route& route : routes)
            benchmark::RegisterBenchmark(benchmarkName("power", mix.name, route).c_str(), power,
                                         route.power, mix.powers, targetOf(route, powerTarget));
    // The calculator's operands lie within the range of round and store.
    auto calculatorOnly = [](const char* name, auto run, auto operation) {
        for (const Route& route : routes)
            benchmark::RegisterBenchmark(benchmarkName(name, "calculator", route).c_str(), run,
                                         route.*operation, &calculatorMix);
    };
    calculatorOnly("floor", floorOf, &Route::floor);
    calculatorOnly("round", faultingUnary<Round>, &Route::round);
    calculatorOnly("store", faultingUnary<Store>, &Route::store);
    calculatorOnly("compare", compareOf, &Route::compare);
    return true;
}();

} // namespace
} // namespace veskaron::bench
