#include "plugin/exports.hpp"

#include "plugin/message_hook.hpp"

extern "C" {

const std::uint32_t linkVersion = 2;

namespace {

// The host has no handler for the module's exceptions: none may unwind into its frames.
// Out of line and marked as the rare path, so that the common case below stays a handful of
// instructions with nothing saved or set up for this call.
[[gnu::noinline, gnu::cold]] void handleGuarded(quillfold::host::HostAddress line,
                                                quillfold::host::HostAddress script, std::int32_t eventId,
                                                std::int32_t pageId, std::int32_t lineIndex) noexcept {
    try {
        quillfold::plugin::handleEventCommand(line, script, eventId, pageId, lineIndex);
    } catch (...) {
    }
}

}  // namespace

bool onEventCommand(quillfold::host::HostAddress line, quillfold::host::HostAddress script, std::int32_t eventId,
                    std::int32_t pageId, std::int32_t lineIndex) {
    // Runs before every host command, so the common case leaves at once.
    if (!quillfold::plugin::nothingToDo(line, script)) handleGuarded(line, script, eventId, pageId, lineIndex);
    return true;
}
}
