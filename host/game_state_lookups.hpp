#pragma once

#include <cstdint>
#include <string>

#include "host/host_layout.hpp"

namespace quillfold::host {

// The largest id up to which a lookup grows the variable or the switch store. An escape can
// name any id up to 2147483647; growing the stores that far would ask the host for blocks
// whose byte count overflows. Beyond the cap a store is not grown and the value reads as 0.
inline constexpr std::int32_t maxGrownStoreId = 1'000'000;

// Game-state lookups over the host's records. Ids are at least 1 and handed to host lists
// unchanged; a record that does not exist gives empty text.
std::int32_t variableValue(std::int32_t id);
std::uint8_t switchValue(std::int32_t id);
std::string actorName(std::int32_t id);
std::string actorTitle(std::int32_t id);
std::string mapEventName(std::int32_t id);

// `catalog` is the catalogue's fixed location: location::catalogA, catalogI or catalogF.
std::string catalogName(HostAddress catalog, std::int32_t id);
std::string catalogDescription(HostAddress catalog, std::int32_t id);

}  // namespace quillfold::host
