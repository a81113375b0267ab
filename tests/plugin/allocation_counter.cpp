// Counts the allocations of the test program through its replaced operators
// (replaced_operators.hpp), only while counting is on; none fails.

#include "allocation_counter.hpp"

#include <atomic>

#include "replaced_operators.hpp"

namespace quillfold::testing {
namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> counted{0};

}  // namespace

bool allocationFails() noexcept {
    if (counting.load(std::memory_order_relaxed)) counted.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void startCountingAllocations() noexcept {
    counted.store(0);
    counting.store(true);
}

std::size_t stopCountingAllocations() noexcept {
    counting.store(false);
    return counted.load();
}

}  // namespace quillfold::testing
