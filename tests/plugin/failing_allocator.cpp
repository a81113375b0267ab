// Counts the module's allocations through the program's replaced operators
// (replaced_operators.hpp) and makes the chosen ones fail.

#include "failing_allocator.hpp"

#include "replaced_operators.hpp"
#include "simhost/host_work.hpp"

namespace quillfold::testing {
namespace {

bool injecting = false;
std::size_t counted = 0;
std::size_t firstFailing = 0;
bool failingPersists = false;

}  // namespace

bool allocationFails() noexcept {
    if (!injecting || simhost::hostAtWork()) return false;
    ++counted;
    if (firstFailing == 0) return false;
    return counted == firstFailing || (failingPersists && counted > firstFailing);
}

void injectAllocationFailure(std::size_t first, bool persistent) noexcept {
    counted = 0;
    firstFailing = first;
    failingPersists = persistent;
    injecting = true;
}

std::size_t endAllocationFailure() noexcept {
    injecting = false;
    return counted;
}

}  // namespace quillfold::testing

