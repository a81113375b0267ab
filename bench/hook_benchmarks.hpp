#pragma once

// The callback's benchmarks, written once over a World: a host with the benchmarks' game and
// one script whose lines 0 to 3 are the typical message and whose lines 4 and 5 are other
// commands. Each program registers them for its own host.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bench/allocation_counter.hpp"
#include "bench/bench_texts.hpp"
#include "host/host_layout.hpp"
#include "host/script_lines.hpp"
#include "plugin/exports.hpp"
#include "plugin/message_hook.hpp"

namespace quillfold::bench {

inline constexpr std::int32_t otherCommandIndex = 5;
inline constexpr std::int32_t commandAfterMessage = 4;

// What the callback would be if it did nothing but what the host needs of it: one read of
// the command code through the same port, and true.
inline bool baselineBody(host::HostAddress line, host::HostAddress, std::int32_t, std::int32_t, std::int32_t) {
    benchmark::DoNotOptimize(host::commandCode(line));
    return true;
}

using Callback = bool (*)(host::HostAddress, host::HostAddress, std::int32_t, std::int32_t, std::int32_t);

// The host calls the module through a pointer, so both are called that way here: neither can
// be inlined into the benchmark loop or hoisted out of it.
inline Callback volatile moduleCallback = onEventCommand;
inline Callback volatile baselineCallbackPointer = baselineBody;

inline bool callback(host::HostAddress line, host::HostAddress script, std::int32_t eventId, std::int32_t pageId,
                     std::int32_t lineIndex) {
    return moduleCallback(line, script, eventId, pageId, lineIndex);
}

inline bool baselineCallback(host::HostAddress line, host::HostAddress script, std::int32_t eventId,
                             std::int32_t pageId, std::int32_t lineIndex) {
    return baselineCallbackPointer(line, script, eventId, pageId, lineIndex);
}

template <typename World>
void commonCase(benchmark::State& state) {
    World world;
    plugin::savedLines().clear();
    const host::HostAddress line = world.line(otherCommandIndex);
    const std::size_t allocationsBefore = allocationsSoFar();
    for (auto _ : state) {
        benchmark::DoNotOptimize(callback(line, world.script(), 1, 0, otherCommandIndex));
    }
    state.counters["allocations/call"] = benchmark::Counter(
        static_cast<double>(allocationsSoFar() - allocationsBefore) / static_cast<double>(state.iterations()));
}

template <typename World>
void commonCaseBaseline(benchmark::State& state) {
    World world;
    const host::HostAddress line = world.line(otherCommandIndex);
    for (auto _ : state) {
        benchmark::DoNotOptimize(baselineCallback(line, world.script(), 1, 0, otherCommandIndex));
    }
}

// Texts held for other scripts: event scripts that ended on a message and never came back,
// as after a map change. Each holds the four texts of the typical message.
inline constexpr int scriptsHeldElsewhere = 64;

template <typename World>
void holdMessagesOfOtherScripts(World& world, int scripts) {
    for (int made = 0; made < scripts; ++made) {
        const host::HostAddress script = world.addScript();
        callback(world.lineOf(script, 0), script, 1, 0, 0);
    }
}

// A command that is not a message, of a script with nothing held, and its baseline in
// alternating batches of 1000 calls, after `prepare` has set the held texts up, so that both
// see the same machine state. The reported time is that of one batch of callbacks;
// `callback_ns` and `baseline_ns` are per call, `ratio` is callback time over baseline time,
// and `allocations/call` counts the callback's allocations.
template <typename World, void (*prepare)(World&)>
void plainCommandRatio(benchmark::State& state) {
    World world;
    plugin::savedLines().clear();
    prepare(world);
    const host::HostAddress line = world.line(otherCommandIndex);
    const host::HostAddress script = world.script();
    constexpr int batch = 1000;
    using Clock = std::chrono::steady_clock;
    Clock::duration callbackTime{}, baselineTime{};
    std::size_t allocations = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int call = 0; call < batch; ++call) {
            benchmark::DoNotOptimize(baselineCallback(line, script, 1, 0, otherCommandIndex));
        }
        const auto middle = Clock::now();
        const std::size_t allocationsBefore = allocationsSoFar();
        for (int call = 0; call < batch; ++call) {
            benchmark::DoNotOptimize(callback(line, script, 1, 0, otherCommandIndex));
        }
        const auto end = Clock::now();
        allocations += allocationsSoFar() - allocationsBefore;
        baselineTime += middle - start;
        callbackTime += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
    }
    const double calls = static_cast<double>(state.iterations()) * batch;
    const auto perCall = [calls](Clock::duration total) {
        return std::chrono::duration<double, std::nano>(total).count() / calls;
    };
    state.counters["callback_ns"] = benchmark::Counter(perCall(callbackTime));
    state.counters["baseline_ns"] = benchmark::Counter(perCall(baselineTime));
    state.counters["ratio"] = benchmark::Counter(perCall(callbackTime) / perCall(baselineTime));
    state.counters["allocations/call"] = benchmark::Counter(static_cast<double>(allocations) / calls);
    if (plugin::savedLines().heldTextCount() != world.expectedHeld) state.SkipWithError("the held texts changed");
    plugin::savedLines().clear();
}

template <typename World>
void nothingHeld(World& world) {
    world.expectedHeld = 0;
}

template <typename World>
void messagesHeldElsewhere(World& world) {
    holdMessagesOfOtherScripts(world, scriptsHeldElsewhere);
    world.expectedHeld = static_cast<std::size_t>(scriptsHeldElsewhere) * typicalMessage.size();
}

// The message announced, expanded and shown, then the next command, which writes the four
// unexpanded texts back: one showing of a typical message, while `heldElsewhere` other scripts
// hold the texts of theirs.
template <typename World, std::size_t heldElsewhere = 0>
void typicalMessageShowing(benchmark::State& state) {
    World world;
    plugin::savedLines().clear();
    holdMessagesOfOtherScripts(world, static_cast<int>(heldElsewhere));
    const host::HostAddress message = world.line(0);
    const host::HostAddress next = world.line(commandAfterMessage);
    const std::size_t allocationsBefore = allocationsSoFar();
    for (auto _ : state) {
        callback(message, world.script(), 1, 0, 0);
        callback(next, world.script(), 1, 0, commandAfterMessage);
    }
    state.counters["allocations/message"] = benchmark::Counter(
        static_cast<double>(allocationsSoFar() - allocationsBefore) / static_cast<double>(state.iterations()));
    if (world.text(message) != typicalMessage[0]) state.SkipWithError("the message was not restored");
}

// The same, stopped after the message is shown, to check what the module made of it.
template <typename World>
std::string expandedFirstLine() {
    World world;
    plugin::savedLines().clear();
    onEventCommand(world.line(0), world.script(), 1, 0, 0);
    std::string text = world.text(world.line(0));
    onEventCommand(world.line(commandAfterMessage), world.script(), 1, 0, commandAfterMessage);
    return text;
}

template <typename World>
void registerHookBenchmarks(const std::string& host) {
    benchmark::RegisterBenchmark(("common_case/baseline/" + host).c_str(), commonCaseBaseline<World>);
    benchmark::RegisterBenchmark(("common_case/callback/" + host).c_str(), commonCase<World>);
    benchmark::RegisterBenchmark(("common_case/ratio/" + host).c_str(), plainCommandRatio<World, nothingHeld<World>>)
        ->UseManualTime();
    benchmark::RegisterBenchmark(("typical_message/" + host).c_str(), typicalMessageShowing<World>);
    // The restore takes the message's own texts only, however many other scripts hold theirs.
    benchmark::RegisterBenchmark(("typical_message/4095_scripts_held_elsewhere/" + host).c_str(),
                                 typicalMessageShowing<World, plugin::SavedLines::heldScriptLimit - 1>);
    benchmark::RegisterBenchmark(("plain_command/nothing_held/" + host).c_str(),
                                 plainCommandRatio<World, nothingHeld<World>>)
        ->UseManualTime();
    benchmark::RegisterBenchmark(("plain_command/64_scripts_held_elsewhere/" + host).c_str(),
                                 plainCommandRatio<World, messagesHeldElsewhere<World>>)
        ->UseManualTime();
}

}  // namespace quillfold::bench
