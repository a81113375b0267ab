/*
 * Turns the system's ANSI code page data into lead-byte ranges.
 */
#include "host/code_page.hpp"

#include "host/host_port.hpp"

namespace quillfold::host {

LeadByteRanges ansiLeadBytes() {
    port::CodePageInfo info;
    // After a failed query `info` goes unread.
    if (!port::codePageInfo(port::ansiCodePage(), info)) return {};
    return leadByteRanges(info);
}

}  // namespace quillfold::host
