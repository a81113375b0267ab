#include "plugin/exports.hpp"

#include "plugin/message_hook.hpp"

extern "C" {

const std::uint32_t linkVersion = 2;

bool onEventCommand(quillfold::host::HostAddress line, quillfold::host::HostAddress script, std::int32_t eventId,
                    std::int32_t pageId, std::int32_t lineIndex) {
    // The host has no handler for the module's exceptions: none may unwind into its frames.
    try {
        quillfold::plugin::handleEventCommand(line, script, eventId, pageId, lineIndex);
    } catch (...) {
    }
    return true;
}
}
