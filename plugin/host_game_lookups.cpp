/*
 * Forwards each lookup of the expansion to the host function of the same name, turning a catalog
 * enumerator into the host location that function needs. Ids pass through unchecked, so an id out
 * of range is left to the host function.
 */
#include "plugin/host_game_lookups.hpp"

#include "host/game_state_lookups.hpp"

namespace quillfold::plugin {
namespace {

host::HostAddress catalogLocation(expansion::Catalog catalog) {
    switch (catalog) {
        case expansion::Catalog::catalogA: return host::location::catalogA;
        case expansion::Catalog::catalogI: return host::location::catalogI;
        case expansion::Catalog::catalogF: return host::location::catalogF;
    }
    // Reached by a value that no case names; it falls back to catalogA, so the caller still gets a
    // location.
    return host::location::catalogA;
}

}  // namespace

std::int32_t HostGameLookups::variableValue(std::int32_t id) { return host::variableValue(id); }
std::uint8_t HostGameLookups::switchValue(std::int32_t id) { return host::switchValue(id); }
std::string HostGameLookups::actorName(std::int32_t id) { return host::actorName(id); }
std::string HostGameLookups::actorTitle(std::int32_t id) { return host::actorTitle(id); }
std::string HostGameLookups::mapEventName(std::int32_t id) { return host::mapEventName(id); }

// For catalogI and id 5 this calls host::catalogName(host::location::catalogI, 5).
std::string HostGameLookups::catalogName(expansion::Catalog catalog, std::int32_t id) {
    return host::catalogName(catalogLocation(catalog), id);
}

std::string HostGameLookups::catalogDescription(expansion::Catalog catalog, std::int32_t id) {
    return host::catalogDescription(catalogLocation(catalog), id);
}

}  // namespace quillfold::plugin
