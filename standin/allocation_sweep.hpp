#pragma once

// Failed allocations inside the module, injected one by one: for a callback that allocates M
// times, the Nth allocation of the module is made to fail, for every N from 1 to M + 1 and for
// 4M (the runs past M fail nothing), in a fresh stand-in each time. Each run is held against a
// run without failure:
// - the callback returns true;
// - every line holds the text it had before the callback or the text the run without failure
//   left there, never anything else, and every text the module sets into a line is one of
//   those two;
// - no host string is left over or released twice (the stand-in's routines check that), and a
//   box, when one comes up, carries the complete report and gets the close request its answer
//   asks for;
// - the next command gives every line its text as built, and the message after that is
//   expanded as the run without failure expanded it, with its box, and restored again.
// The same cases run on every stand-in whose module's allocations can be made to fail.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standin/game_builder.hpp"
#include "standin/hook_scenario.hpp"

namespace quillfold::standin {

// Which of the module's allocations fail.
struct AllocationFailure {
    std::size_t first = 0;    // the first allocation that fails, counting from 1; 0: none fails
    bool persistent = false;  // every allocation after `first` fails too: memory has run out
};

// The count of the module's allocations during an injection, and which of them fail: what a
// stand-in's allocation hook asks at every allocation of the module.
class AllocationCount {
public:
    void inject(AllocationFailure failure) noexcept {
        counted_ = 0;
        failure_ = failure;
        injecting_ = true;
    }
    // Ends the counting; the number counted since the injection.
    std::size_t end() noexcept {
        injecting_ = false;
        return counted_;
    }
    // Counts one allocation while an injection is on; whether it is to fail.
    bool nextFails() noexcept {
        if (!injecting_) return false;
        ++counted_;
        if (failure_.first == 0) return false;
        return counted_ == failure_.first || (failure_.persistent && counted_ > failure_.first);
    }

private:
    bool injecting_ = false;
    std::size_t counted_ = 0;
    AllocationFailure failure_;
};

// A stand-in whose module's allocations can be counted and made to fail.
class FaultableStandIn : public StandIn {
public:
    // From now on the module's allocations are counted, and those of `failure` return null
    // (operator new then throws std::bad_alloc, as it does when the heap is exhausted).
    virtual void injectAllocationFailure(AllocationFailure failure) = 0;
    // Ends the counting and the failing; the number of the module's allocations counted.
    virtual std::size_t endAllocationFailure() = 0;
    // Misuses of the host routines and faulting accesses seen so far, for a stand-in that
    // records them instead of failing loudly.
    [[nodiscard]] virtual std::vector<std::string> hostComplaints() const { return {}; }
};

struct AllocationCase {
    const char* name;
    std::vector<ScriptLineSpec> lines;  // a script: a message at index 0 and a command after it
    std::int32_t nextCommand;           // the index of the command after the message
    bool failInRestore;                 // the failures hit the next command instead of the message
};

// A typical message, its restore, a message with a malformed escape (its box answered No),
// and a message of one 4 KiB line.
[[nodiscard]] const std::vector<AllocationCase>& allocationCases();

struct SweepOutcome {
    std::size_t allocations = 0;        // of the failing callback, counted in the run without failure
    std::size_t runs = 0;               // runs with a failure, those past the count included
    std::vector<std::string> failures;  // each names the case, the failing allocation and what broke
};

using StandInMaker = std::function<std::unique_ptr<FaultableStandIn>()>;

// Runs the case once without failure, then once for each allocation it counted, once for the
// one after the last and once for four times the count; with `persistent`, every allocation
// from the failing one on fails.
[[nodiscard]] SweepOutcome sweepAllocationFailures(const AllocationCase& sweep, bool persistent,
                                                   const StandInMaker& makeStandIn);

}  // namespace quillfold::standin
