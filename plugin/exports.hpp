#pragma once

#include <cstdint>

#include "host/host_layout.hpp"

// The module's exported boundary, C calling convention. In the 32-bit host a pointer is a
// 32-bit word, so the host's ScriptLine and EventScript pointers arrive as host addresses.
extern "C" {

// Called by the host's plug-in loader before each script command; always returns true.
bool onEventCommand(quillfold::host::HostAddress line, quillfold::host::HostAddress script, std::int32_t eventId,
                    std::int32_t pageId, std::int32_t lineIndex);

// The interface version the loader reads: the four bytes 02 00 00 00.
extern const std::uint32_t linkVersion;
}

namespace quillfold::plugin {

// Binds the module to the host while it loads, before any callback. In a process without the
// host's image the module stays inert: each callback returns true and touches nothing.
void attachToHost();

}  // namespace quillfold::plugin
