// Counts the module's allocations through the program's replaced operators
// (replaced_operators.hpp) and makes the chosen ones fail.

#include "failing_allocator.hpp"

#include "replaced_operators.hpp"
#include "simhost/host_work.hpp"
#include "standin/allocation_sweep.hpp"

namespace quillfold::testing {
namespace {

standin::AllocationCount allocations;

}  // namespace

bool allocationFails() noexcept { return !simhost::hostAtWork() && allocations.nextFails(); }

void injectAllocationFailure(std::size_t first, bool persistent) noexcept { allocations.inject({first, persistent}); }

std::size_t endAllocationFailure() noexcept { return allocations.end(); }

}  // namespace quillfold::testing
