#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillfold::host {

struct LeadByteRange {
    std::uint8_t first;
    std::uint8_t last;
};

// The lead-byte ranges of a code page, in the order the system gives them.
struct LeadByteRanges {
    std::array<LeadByteRange, 6> ranges{};
    std::size_t count = 0;
};

// The lead bytes of the process's ANSI code page when the system reports it as a double-byte
// one (932, 936, 949, 950 and any other); none in a single-byte code page, or when the system
// says nothing of it. Asked once, while the module loads.
LeadByteRanges ansiLeadBytes();

}  // namespace quillfold::host
