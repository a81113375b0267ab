#pragma once

#include <cstdint>
#include <string_view>

#include "host/host_layout.hpp"

namespace quillfold::host {

// The game window's handle, followed afresh through the host's window records; null when a
// reference on the way is null.
HostAddress gameWindow();

// Composes the report (error_report_text.hpp) and shows it in a modal yes/no warning box over
// the game window, when the host's dialog gate allows it, and asks the game window to close
// unless the answer is Yes.
void reportScriptError(std::string_view text, std::int32_t eventId, std::int32_t pageId, std::int32_t lineIndex);

}  // namespace quillfold::host
