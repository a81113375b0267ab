#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/host_port.hpp"

namespace quillfold::host {

struct LeadByteRange {
    std::uint8_t first;
    std::uint8_t last;
};

// The lead-byte ranges of a code page, in the order the system gives them.
struct LeadByteRanges {
    std::array<LeadByteRange, 6> ranges{};
    std::size_t count = 0;

    [[nodiscard]] const LeadByteRange* begin() const { return ranges.data(); }
    [[nodiscard]] const LeadByteRange* end() const { return ranges.data() + count; }
};

// The lead-byte ranges of what the system says of a code page: none unless its longest
// character has two bytes.
inline LeadByteRanges leadByteRanges(const port::CodePageInfo& info) {
    LeadByteRanges lead;
    if (info.maxCharSize != 2) return lead;
    // Pairs up to the first pair of zeros; a range with its bytes the wrong way round is none.
    for (std::size_t at = 0; at + 1 < info.leadBytes.size(); at += 2) {
        const std::uint8_t first = info.leadBytes[at];
        const std::uint8_t last = info.leadBytes[at + 1];
        if (first == 0 && last == 0) break;
        if (first <= last) lead.ranges[lead.count++] = {first, last};
    }
    return lead;
}

// The lead bytes of the process's ANSI code page when the system reports it as a double-byte
// one (932, 936, 949, 950 and any other); none in a single-byte code page, or when the system
// says nothing of it. Asked once, while the module loads.
LeadByteRanges ansiLeadBytes();

}  // namespace quillfold::host
