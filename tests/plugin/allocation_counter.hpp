#pragma once

#include <cstddef>

namespace quillfold::testing {

// Counts the calls of the global operator new of this test program while counting is on. The
// replaced operators live in replaced_operators.cpp, so that every other source file of the
// program allocates through them without knowing.
void startCountingAllocations() noexcept;
std::size_t stopCountingAllocations() noexcept;  // the number counted since the start

template <typename Action>
std::size_t allocationsDuring(Action&& action) {
    startCountingAllocations();
    action();
    return stopCountingAllocations();
}

}  // namespace quillfold::testing
