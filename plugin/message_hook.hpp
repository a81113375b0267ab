#pragma once

#include <cstdint>

#include "host/host_layout.hpp"
#include "plugin/saved_lines.hpp"

namespace quillfold::plugin {

// The module's only state between callbacks.
SavedLines& savedLines();

// Takes the lead bytes of the process's ANSI code page, by which the lines of messages are
// read, while the module loads.
void captureCodePage();

// The common case of a callback: nothing held for `script` and a command that is not a
// message. It reads only the command code and cannot throw.
bool nothingToDo(host::HostAddress line, host::HostAddress script);

// One announced command: restore the texts held for `script`, then, for a message command,
// expand the message and report its escape error.
void handleEventCommand(host::HostAddress line, host::HostAddress script, std::int32_t eventId, std::int32_t pageId,
                        std::int32_t lineIndex);

}  // namespace quillfold::plugin
