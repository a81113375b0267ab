#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_layout.hpp"
#include "plugin/saved_lines.hpp"

namespace quillfold::plugin {

// The module's only state between callbacks.
SavedLines& savedLines();

// Writes back the texts saved from `script` into their own lines.
void restoreSavedLines(host::HostAddress script, std::int32_t lineIndex);

// Expands the message that starts at `line` (index `lineIndex` of `script`): its own line,
// then each directly following continuation line. Each text is saved before it is expanded.
// An EscapeError passes out unchanged, leaving the failing line and those after it as they were.
void expandMessage(host::HostAddress line, host::HostAddress script, std::int32_t lineIndex);

// The dialog text for an escape error: a fixed lead, a lone line feed, then the error's
// own text between the guillemets 0xBB and 0xAB.
std::string wrapErrorText(std::string_view errorText);

// The common case of a callback: nothing held for `script` and a command that is not a
// message. It reads only the command code and cannot throw.
bool nothingToDo(host::HostAddress line, host::HostAddress script);

// One announced command: restore, then expand a message and report its error.
void handleEventCommand(host::HostAddress line, host::HostAddress script, std::int32_t eventId, std::int32_t pageId,
                        std::int32_t lineIndex);

}  // namespace quillfold::plugin
