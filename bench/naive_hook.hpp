#pragma once

// A hook written plainly from what the module must do, the way a first implementation would
// take it: the yardstick of the module's message path in the DLL benchmark. It is not the
// module and never ships.
//
// At a message command it reads the text of the command's line and of each continuation line
// after it through the host binding, keeps a copy of each in a vector, expands each with the
// plain reference scan (fuzz/reference_scan.hpp) and writes it back through the host's string
// routines. At the next command of any script it writes every kept text back and forgets them.
// An escape error leaves the failing line and those after it as they were and shows the
// error dialog.

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_layout.hpp"

namespace quillfold::bench {

// Takes the host variables and the code page's lead bytes, as the module does while it loads;
// false when this process holds no host image. The game must be built before.
bool attachNaiveHook();

// The callback, with the exported callback's arguments and calling convention.
bool naiveOnEventCommand(host::HostAddress line, host::HostAddress script, std::int32_t eventId,
                         std::int32_t pageId, std::int32_t lineIndex);

// The host's share of a message: the reads, lookups and string writes that any hook must make
// for it, without a scan. Prepared for the message at line 0 of `script` (its `texts`, the
// next command after them), it reads each line's text, makes the lookups the naive hook made
// for that line, in the same order, and writes the expansion the naive hook wrote; the next
// command writes the texts back.
void prepareHostShare(host::HostAddress script, const std::vector<std::string>& texts);
bool hostShareOnEventCommand(host::HostAddress line, host::HostAddress script, std::int32_t eventId,
                             std::int32_t pageId, std::int32_t lineIndex);

}  // namespace quillfold::bench
