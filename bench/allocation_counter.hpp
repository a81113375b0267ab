#pragma once

#include <cstddef>

namespace quillfold::bench {

// Number of global operator new calls so far in this program (all threads).
std::size_t allocationsSoFar() noexcept;

}  // namespace quillfold::bench
