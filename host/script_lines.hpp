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
void setLineText(HostAddress line, std::string_view text);

// A line's text together with the HostString it was read from (0 for an empty slot).
struct LineContent {
    HostAddress string;
    std::string text;
};
LineContent lineContent(HostAddress line);

// The HostString that the line's text slot holds (0: none).
HostAddress lineString(HostAddress line);

// Whether the line's text slot holds the HostString `string` and it holds exactly `text`;
// compared in place, no copy made.
bool lineHolds(HostAddress line, HostAddress string, std::string_view text);

}  // namespace quillfold::host
