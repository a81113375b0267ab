// The callback on the simulated host of the native tests, with its access log off. Every
// port call there looks up a page in a hash map and tests its mapped bits, so these figures
// include that host's cost; flat_benchmarks.cpp measures the module over plain memory.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/bench_game.hpp"
#include "bench/hook_benchmarks.hpp"
#include "host/host_references.hpp"
#include "simhost/simulated_host.hpp"

namespace {

using quillfold::host::HostAddress;

class SimulatedWorld {
public:
    SimulatedWorld() {
        quillfold::bench::buildBenchGame(host_.game);
        script_ = addBenchScript();
        quillfold::host::captureHostReferences();
        host_.memory.recordAccesses(false);
        host_.calls.keepHistory(false);
        host_.forgetHistory();
    }

    [[nodiscard]] HostAddress script() const { return script_; }
    [[nodiscard]] HostAddress line(std::int32_t index) const { return host_.game.lineOf(script_, index); }
    [[nodiscard]] HostAddress lineOf(HostAddress script, std::int32_t index) const { return host_.game.lineOf(script, index); }
    HostAddress addScript() { return addBenchScript(); }
    std::size_t expectedHeld = 0;
    [[nodiscard]] std::string text(HostAddress line) const { return host_.game.lineText(line); }

private:
    HostAddress addBenchScript() { return host_.game.addScript(quillfold::bench::benchScriptLines()); }

    quillfold::simhost::SimulatedHost host_;
    HostAddress script_ = 0;
};

}  // namespace

int main(int argumentCount, char** arguments) {
    if (quillfold::bench::expandedFirstLine<SimulatedWorld>() != quillfold::bench::expectedFirstLine) {
        std::fprintf(stderr, "the simulated world does not expand the typical message as it should\n");
        return EXIT_FAILURE;
    }
    quillfold::bench::registerHookBenchmarks<SimulatedWorld>("simulated_host");
    benchmark::Initialize(&argumentCount, arguments);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
