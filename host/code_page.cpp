#include "host/code_page.hpp"

#include "host/host_port.hpp"

namespace quillfold::host {

LeadByteRanges ansiLeadBytes() {
    LeadByteRanges lead;
    port::CodePageInfo info;
    if (!port::codePageInfo(port::ansiCodePage(), info) || info.maxCharSize != 2) return lead;
    // Pairs up to the first pair of zeros; a range with its bytes the wrong way round is none.
    for (std::size_t at = 0; at + 1 < info.leadBytes.size(); at += 2) {
        const std::uint8_t first = info.leadBytes[at];
        const std::uint8_t last = info.leadBytes[at + 1];
        if (first == 0 && last == 0) break;
        if (first <= last) lead.ranges[lead.count++] = {first, last};
    }
    return lead;
}

}  // namespace quillfold::host
