#pragma once

#include <cstdint>
#include <string>

#include "expansion/game_lookups.hpp"

namespace quillfold::host {

// The largest id up to which a lookup grows the variable or the switch store. An escape can
// name any id up to 2147483647; growing the stores that far would ask the host for blocks
// whose byte count overflows. Beyond the cap a store is not grown and the value reads as 0.
inline constexpr std::int32_t maxGrownStoreId = 1'000'000;

// The expansion's lookups answered from the host's records. Ids are at least 1 and handed to
// host lists unchanged; a record that does not exist gives empty text. It holds nothing: every
// lookup reads the current objects through the host references.
class GameStateLookups final : public expansion::GameLookups {
public:
    std::int32_t variableValue(std::int32_t id) override;
    std::uint8_t switchValue(std::int32_t id) override;
    std::string actorName(std::int32_t id) override;
    std::string actorTitle(std::int32_t id) override;
    std::string mapEventName(std::int32_t id) override;
    std::string catalogName(expansion::Catalog catalog, std::int32_t id) override;
    std::string catalogDescription(expansion::Catalog catalog, std::int32_t id) override;
};

}  // namespace quillfold::host
