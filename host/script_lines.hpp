#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_layout.hpp"

namespace quillfold::host {

// Access to the host's event-script records. `script` is an EventScript, `line` a ScriptLine
// that exists: callers test the result of lineAt first.
std::int32_t lineCount(HostAddress script);
HostAddress lineAt(HostAddress script, std::int32_t index);  // 0 (none) outside 0 .. lineCount - 1
std::int32_t commandCode(HostAddress line);
std::string lineText(HostAddress line);
bool lineTextIs(HostAddress line, std::string_view text);  // compared in place, no copy made
void setLineText(HostAddress line, std::string_view text);

}  // namespace quillfold::host
