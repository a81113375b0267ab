#pragma once

#include <string>
#include <string_view>

#include "host/host_layout.hpp"

namespace quillfold::host {

// The HostString that `slot` holds: the address of its first byte, 0 for a null slot.
HostAddress hostStringIn(HostAddress slot);

// A copy of the text of the HostString in `slot`, taken by its length, zero bytes included;
// empty for a null slot.
std::string readHostString(HostAddress slot);
// The same for the HostString at `firstByte` (0: none).
std::string readHostStringAt(HostAddress firstByte);

// Whether the HostString in `slot` holds exactly `text` (a null slot holds the empty text).
// Compared in place, in small pieces, without making a copy.
bool hostStringIs(HostAddress slot, std::string_view text);
// The same for the HostString at `firstByte` (0: none).
bool hostStringAtIs(HostAddress firstByte, std::string_view text);

// Replaces the HostString in `slot`, through the host's routines: releases what the slot
// holds, then stores a copy of a non-empty text. An empty text leaves the slot null.
void writeHostString(HostAddress slot, std::string_view text);

}  // namespace quillfold::host
