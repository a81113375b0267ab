/*
 * Lets the expansion ask for game values through its own interface, without knowing host
 * locations. The class adds no fields, so it keeps no answer between calls and an instance needs
 * no setup.
 */
#pragma once

#include "expansion/game_lookups.hpp"

namespace quillfold::plugin {

// Answers the expansion's lookups from the host's game state.
class HostGameLookups final : public expansion::GameLookups {
public:
    std::int32_t variableValue(std::int32_t id) override;
    std::uint8_t switchValue(std::int32_t id) override;
    std::string actorName(std::int32_t id) override;
    std::string actorTitle(std::int32_t id) override;
    std::string mapEventName(std::int32_t id) override;
    std::string catalogName(expansion::Catalog catalog, std::int32_t id) override;
    std::string catalogDescription(expansion::Catalog catalog, std::int32_t id) override;
};

}  // namespace quillfold::plugin
