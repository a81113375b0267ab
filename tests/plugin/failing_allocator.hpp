#pragma once

#include <cstddef>

namespace quillfold::testing {

// Through the replaced operators of this test program (replaced_operators.hpp), counts the
// module's allocations while an injection is on and makes some of them fail as an exhausted
// heap does. Allocations the simulated host makes for a port call are its own and are neither
// counted nor failed.

// From now on allocations are counted, from 1; allocation `firstFailing` (0: none) fails, and
// with `persistent` every one after it too.
void injectAllocationFailure(std::size_t firstFailing, bool persistent) noexcept;

// Ends the counting and the failing; the number counted since the injection.
std::size_t endAllocationFailure() noexcept;

}  // namespace quillfold::testing
