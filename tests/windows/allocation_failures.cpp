// The module's allocations made to fail, one by one, in the real DLL: one case per run, named
// on the command line (standin/allocation_sweep.hpp), first with the Nth allocation failing
// alone, then with every allocation from the Nth on failing. Each run of a case has a new
// stand-in host and a freshly loaded module, its allocation and user-interface imports routed
// to this program. A DLL named after the case (another runtime, as another plug-in brings it)
// is loaded before everything else. Exit code 0 when every expectation held; a misuse of a
// host routine or a crash ends the process with another code, naming the run.

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "standin/allocation_sweep.hpp"
#include "winhost/allocation_imports.hpp"
#include "winhost/dll_stand_in.hpp"
#include "winhost/plugin_module.hpp"
#include "winhost/user_interface_imports.hpp"
#include "winhost/windows_host.hpp"

namespace quillfold::windows_tests {
namespace {

// The run under way, named when the process ends in the middle of it.
std::string runUnderWay;

void nameTheRun(const char* ending) {
    if (runUnderWay.empty()) return;
    std::fprintf(stderr, "allocation failures: %s while running %s\n", ending, runUnderWay.c_str());
}

void nameTheRunOnExit() { nameTheRun("the process ended"); }

// abort(), from the module's runtime or this program's, ends the process with code 3.
extern "C" void nameTheRunOnAbort(int) {
    nameTheRun("aborted");
    std::_Exit(3);
}

// The module's allocation imports routed to this program as soon as it is loaded.
class DllStandIn final : public winhost::DllStandIn<standin::FaultableStandIn> {
public:
    DllStandIn(const char* caseName, bool persistent) : caseName_(caseName), persistent_(persistent) {}

    void loadModule() override {
        winhost::DllStandIn<standin::FaultableStandIn>::loadModule();
        winhost::routeAllocationsOf(moduleHandle());
    }

    void injectAllocationFailure(standin::AllocationFailure failure) override {
        runUnderWay = std::string(caseName_) + ", allocation " + std::to_string(failure.first) + " failing" +
                      (persistent_ ? " with all after it" : "");
        winhost::injectAllocationFailure(failure.first, failure.persistent);
    }

    std::size_t endAllocationFailure() override { return winhost::endAllocationFailure(); }

private:
    const char* caseName_;
    bool persistent_;
};

int run(const standin::AllocationCase& sweep) {
    std::atexit(nameTheRunOnExit);
    std::signal(SIGABRT, nameTheRunOnAbort);
    int failures = 0;
    for (const bool persistent : {false, true}) {
        const standin::SweepOutcome outcome = standin::sweepAllocationFailures(
            sweep, persistent, [&] { return std::make_unique<DllStandIn>(sweep.name, persistent); });
        runUnderWay.clear();
        std::printf("%s: %zu allocations; %zu runs with %s\n", sweep.name, outcome.allocations, outcome.runs,
                    persistent ? "every allocation from the Nth on failing" : "the Nth allocation failing");
        for (std::size_t i = 0; i < outcome.failures.size() && i < 20; ++i) {
            std::fprintf(stderr, "FAILED: %s\n", outcome.failures[i].c_str());
        }
        if (outcome.failures.size() > 20) std::fprintf(stderr, "... %zu failures in all\n", outcome.failures.size());
        failures += static_cast<int>(outcome.failures.size());
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quillfold::windows_tests

int main(int argc, char** argv) {
    // Another runtime in the process first, as another plug-in brings it.
    if (argc == 3 && LoadLibraryExA(argv[2], nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) == nullptr) {
        std::fprintf(stderr, "cannot load %s: error %lu\n", argv[2], GetLastError());
        return 2;
    }
    for (const auto& sweep : quillfold::standin::allocationCases()) {
        if ((argc == 2 || argc == 3) && std::strcmp(sweep.name, argv[1]) == 0) {
            return quillfold::windows_tests::run(sweep);
        }
    }
    std::fprintf(stderr, "usage: quillfold_allocation_failures <case> [<DLL loaded before the module>]; cases:");
    for (const auto& sweep : quillfold::standin::allocationCases()) std::fprintf(stderr, " %s", sweep.name);
    std::fprintf(stderr, "\n");
    return 2;
}
