#include "plugin/exports.hpp"

#include "host/host_references.hpp"
#include "plugin/message_hook.hpp"

namespace quillfold::plugin {
namespace {

// Set while the module loads, when the process holds no host image to bind to.
bool inert = false;

}  // namespace

void attachToHost() {
    inert = !host::captureHostReferences();
    if (!inert) captureCodePage();
    // The common path then finds every script perhaps holding texts and leaves each callback
    // to the guarded path, which an inert module leaves at once: the common path itself needs
    // no test of its own for it.
    if (inert) savedLines().sendEveryScriptToTheGuardedPath();
}

}  // namespace quillfold::plugin

extern "C" {

const std::uint32_t linkVersion = 2;

namespace {

// The host has no handler for the module's exceptions: none may unwind into its frames.
// Out of line, so that the common case below needs no registers saved for it. Not marked
// cold: the expansion inlined into it would then be optimised for size, a fifth slower.
[[gnu::noinline]] void handleGuarded(quillfold::host::HostAddress line, quillfold::host::HostAddress script,
                                     std::int32_t eventId, std::int32_t pageId, std::int32_t lineIndex) noexcept {
    // Inert, the module reads not even the command code.
    if (quillfold::plugin::inert) return;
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
