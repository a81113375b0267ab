// Each allocation of the module in a callback made to fail in turn, on the simulated host
// (standin/allocation_sweep.hpp): the same cases as in the real DLL, with this program's
// operator new failing where the module allocates.

#include <gmock/gmock.h>

#include <cstdio>
#include <memory>
#include <string>

#include "failing_allocator.hpp"
#include "plugin/exports.hpp"
#include "plugin/message_hook.hpp"
#include "simhost/access_allow_list.hpp"
#include "simhost/simulated_host.hpp"
#include "standin/allocation_sweep.hpp"

namespace quillfold::testing {
namespace {

using ::testing::IsEmpty;

class SimulatedStandIn final : public standin::FaultableStandIn {
public:
    ~SimulatedStandIn() override { plugin::savedLines().clear(); }

    standin::GameBuilder& game() override { return host_.game; }
    standin::ScriptedWindows& windows() override { return host_.windows; }
    standin::HostCallLog& calls() override { return host_.calls; }

    // As the module is when it has just been loaded: no text held, and no storage kept from
    // an earlier run, so that the allocations that make it are among those that fail.
    void loadModule() override {
        plugin::savedLines().clear();
        plugin::attachToHost();
    }

    std::uint8_t announce(host::HostAddress line, host::HostAddress script, std::int32_t eventId,
                          std::int32_t pageId, std::int32_t lineIndex) override {
        return onEventCommand(line, script, eventId, pageId, lineIndex) ? 1 : 0;
    }

    void injectAllocationFailure(standin::AllocationFailure failure) override {
        testing::injectAllocationFailure(failure.first, failure.persistent);
    }
    std::size_t endAllocationFailure() override { return testing::endAllocationFailure(); }

    [[nodiscard]] std::vector<std::string> hostComplaints() const override {
        std::vector<std::string> complaints = host_.routines.misuses();
        if (!host_.memory.faults().empty()) {
            complaints.push_back("accesses to unmapped memory: " + simhost::describe(host_.memory.faults()));
        }
        if (host_.memory.word(simhost::SimulatedHost::moduleSlotAddress) != 0)
            complaints.push_back("the module's own slot left holding a string");
        return complaints;
    }

private:
    simhost::SimulatedHost host_;
};

struct Sweep {
    const standin::AllocationCase* allocationCase;
    bool persistent;
};

void PrintTo(const Sweep& sweep, std::ostream* out) {
    *out << sweep.allocationCase->name << (sweep.persistent ? ", persistent" : "");
}

std::vector<Sweep> sweeps() {
    std::vector<Sweep> all;
    for (const bool persistent : {false, true}) {
        for (const auto& allocationCase : standin::allocationCases()) all.push_back({&allocationCase, persistent});
    }
    return all;
}

standin::SweepOutcome sweep(const Sweep& sweep) {
    return standin::sweepAllocationFailures(*sweep.allocationCase, sweep.persistent,
                                            [] { return std::make_unique<SimulatedStandIn>(); });
}

class AllocationFailure : public ::testing::TestWithParam<Sweep> {};

TEST_P(AllocationFailure, LeavesEveryLineWholeAndTheNextMessageAsWithoutFailure) {
    const standin::SweepOutcome outcome = sweep(GetParam());
    std::printf("%s: %zu allocations, %zu runs\n", GetParam().allocationCase->name, outcome.allocations, outcome.runs);
    EXPECT_THAT(outcome.failures, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, AllocationFailure, ::testing::ValuesIn(sweeps()), [](const auto& test) {
    std::string name = std::string(test.param.allocationCase->name) + (test.param.persistent ? "_persistent" : "");
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
});

// The zero allocations of a case would test nothing: a message must be seen to allocate.
TEST(AllocationFailureSweep, SeesTheAllocationsOfAMessage) {
    EXPECT_GT(sweep({&standin::allocationCases().front(), false}).allocations, 0u);
}

}  // namespace
}  // namespace quillfold::testing
