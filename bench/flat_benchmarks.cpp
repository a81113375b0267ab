// The module's own cost: the callback over a host of plain memory (flat_host.hpp), where a
// port call is a bounds check and a copy, and the expansion alone over a game in plain memory.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_game.hpp"
#include "bench/bench_texts.hpp"
#include "bench/flat_host.hpp"
#include "bench/hook_benchmarks.hpp"
#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "host/host_references.hpp"
#include "host/host_records.hpp"

namespace {

using quillfold::host::HostAddress;
namespace location = quillfold::host::location;

class FlatWorld {
public:
    FlatWorld() {
        host_.setGameState(quillfold::bench::benchVariables(), quillfold::bench::benchSwitches());
        host_.setObjectOf(location::actorList, host_.newList({{1, host_.addActor("Alex", "Knight")},
                                                              {2, host_.addActor("Mia", "")}}));
        host_.setObjectOf(location::catalogA, host_.newList({{2, host_.addCatalogEntry("Potion", "Heals 50 HP")}}));
        script_ = addBenchScript();
        quillfold::host::captureHostReferences();
    }

    [[nodiscard]] HostAddress script() const { return script_; }
    [[nodiscard]] HostAddress line(std::int32_t index) const { return host_.lineOf(script_, index); }
    [[nodiscard]] HostAddress lineOf(HostAddress script, std::int32_t index) const { return host_.lineOf(script, index); }
    HostAddress addScript() { return addBenchScript(); }
    std::size_t expectedHeld = 0;
    [[nodiscard]] std::string text(HostAddress line) const { return host_.textIn(line + quillfold::host::offset::lineText); }

private:
    HostAddress addBenchScript() { return host_.addScript(quillfold::bench::benchScriptLines()); }

    quillfold::bench::FlatHost host_;
    HostAddress script_ = 0;
};

// ---- The expansion alone, by line length ----

void expandCopies(benchmark::State& state, const std::string& line) {
    quillfold::bench::PlainGame game;
    for (auto _ : state) {
        std::string text = line;
        try {
            quillfold::expansion::expandLine(text, game);
        } catch (const quillfold::expansion::EscapeError&) {
            state.SkipWithError("the benchmark line raised an escape error");
            break;
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(line.size()));
    state.SetComplexityN(static_cast<std::int64_t>(line.size()));
}

void ordinaryText(benchmark::State& state) {
    expandCopies(state, quillfold::bench::ordinaryLine(static_cast<std::size_t>(state.range(0))));
}

// Host message codes: nothing is searched for them, only the backslash.
void stayingHostCodes(benchmark::State& state) {
    expandCopies(state, quillfold::bench::repeatedEscapeLine("\\C[2]", static_cast<std::size_t>(state.range(0))));
}

// Letters without meaning: each evaluation searches the rest of the line for its ']'.
void stayingUnknownLetters(benchmark::State& state) {
    expandCopies(state, quillfold::bench::repeatedEscapeLine("\\X[1", static_cast<std::size_t>(state.range(0))));
}

// An actor that does not exist: the search for ']' and a lookup at every iteration.
void stayingEmptyValues(benchmark::State& state) {
    expandCopies(state, quillfold::bench::repeatedEscapeLine("\\N[99", static_cast<std::size_t>(state.range(0))));
}

// One escape at the start, found again from every scan position down to it.
void farEscape(benchmark::State& state) {
    expandCopies(state, quillfold::bench::farEscapeLine(static_cast<std::size_t>(state.range(0))));
}

void registerExpansionBenchmarks() {
    constexpr std::int64_t shortest = 64;
    constexpr std::int64_t longest = 64 << 10;
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> benchmarks[] = {
        {"expand/ordinary_text", ordinaryText},
        {"expand/worst/host_codes", stayingHostCodes},
        {"expand/worst/unknown_letters", stayingUnknownLetters},
        {"expand/worst/empty_values", stayingEmptyValues},
        {"expand/worst/far_escape", farEscape},
    };
    for (const auto& [name, function] : benchmarks) {
        benchmark::RegisterBenchmark(name, function)
            ->RangeMultiplier(4)
            ->Range(shortest, longest)
            ->Complexity();
    }
}

}  // namespace

int main(int argumentCount, char** arguments) {
    if (quillfold::bench::expandedFirstLine<FlatWorld>() != quillfold::bench::expectedFirstLine) {
        std::fprintf(stderr, "the flat world does not expand the typical message as it should\n");
        return EXIT_FAILURE;
    }
    quillfold::bench::registerHookBenchmarks<FlatWorld>("flat_host");
    registerExpansionBenchmarks();
    benchmark::Initialize(&argumentCount, arguments);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
