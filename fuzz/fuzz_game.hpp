#pragma once

// The game the fuzzers expand against, defined once as a table: TableGame answers the
// expansion's lookups from it directly, and installGame() builds the same records in a
// simulated host, so the expected expansion of a line in the host can be computed without
// the host. Many values hold escapes of their own, so that inserted values are re-scanned,
// nest, refer to themselves, fail, and grow the line.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "expansion/game_lookups.hpp"
#include "host/game_state_lookups.hpp"
#include "host/host_layout.hpp"
#include "simhost/simulated_host.hpp"
#include "host/host_records.hpp"

namespace quillfold::fuzz {

struct GameTable {
    std::vector<std::int32_t> variables;  // variable n is entry n - 1
    std::vector<std::uint8_t> switches;   // switch n is entry n - 1
    struct Actor {
        std::string name;
        std::string title;
    };
    std::map<std::int32_t, Actor> actors;
    std::map<std::int32_t, std::string> mapEvents;
    struct Entry {
        std::string name;
        std::string description;
    };
    std::map<std::pair<expansion::Catalog, std::int32_t>, Entry> catalogEntries;
};

inline const GameTable& fuzzGame() {
    using expansion::Catalog;
    static const GameTable game = [] {
        GameTable table;
        table.variables = {0, 9, 2, 0, 0, 0, -15, 0, 0, 0, 0, 350, -2147483647 - 1, 2147483647, 1, 5};
        table.switches = {0, 0, 0, 1, 0, 1, 7, 255};
        table.actors = {
            {1, {"Alex", "Knight"}},
            {2, {"Mia", ""}},
            {3, {"A\\V[2]", "\\D[3]"}},                     // the title names itself
            {4, {"ABCDEFG\\V[2]", "\\n\\n"}},
            {5, {"\\N[5]", "\\[oops"}},                     // self-reference; a title that fails
            {6, {"\\N[\\V[3]]\\N[\\V[3]]", "\\V[0]"}},      // doubles; a title that fails
            {7, {std::string(200, 'x') + "\\V[12]", "\\C[2]\\X[1]"}},
            {8, {"\\", "]]]"}},
        };
        table.mapEvents = {{1, "Door \\E[2]"}, {2, "Gate"}, {3, "\\E[3]\\E[3]"}, {4, "\\V[3"}};
        table.catalogEntries = {
            {{Catalog::catalogA, 2}, {"Potion", "Heals 50 HP"}},
            {{Catalog::catalogA, 3}, {"\\a[2]s", "\\A[2] twice: \\A[2]"}},
            {{Catalog::catalogI, 1}, {"Key", "Opens \\E[1]"}},
            {{Catalog::catalogI, 2}, {"\\i[1]\\n", "\\I[1]\\I[1]\\I[1]"}},
            {{Catalog::catalogF, 1}, {"Fire \\b[4]", "never shown"}},
            {{Catalog::catalogF, 2}, {"\\F[1]\\F[1]", ""}},
        };
        return table;
    }();
    return game;
}

// Answers from the table the way the host binding answers from the host: a variable or
// switch beyond the store reads 0, and so does one beyond the store's growth bound.
class TableGame final : public expansion::GameLookups {
public:
    explicit TableGame(const GameTable& table) : table_(table) {}

    std::int32_t variableValue(std::int32_t id) override { return entry(table_.variables, id); }
    std::uint8_t switchValue(std::int32_t id) override { return entry(table_.switches, id); }
    std::string actorName(std::int32_t id) override { return found(table_.actors, id).name; }
    std::string actorTitle(std::int32_t id) override { return found(table_.actors, id).title; }
    std::string mapEventName(std::int32_t id) override { return found(table_.mapEvents, id); }
    std::string catalogName(expansion::Catalog catalog, std::int32_t id) override {
        return found(table_.catalogEntries, std::pair{catalog, id}).name;
    }
    std::string catalogDescription(expansion::Catalog catalog, std::int32_t id) override {
        return found(table_.catalogEntries, std::pair{catalog, id}).description;
    }

private:
    template <typename Value>
    static Value entry(const std::vector<Value>& store, std::int32_t id) {
        return id >= 1 && static_cast<std::size_t>(id) <= store.size() ? store[static_cast<std::size_t>(id) - 1]
                                                                       : Value{};
    }
    template <typename Map, typename Key>
    static typename Map::mapped_type found(const Map& map, const Key& key) {
        const auto at = map.find(key);
        return at == map.end() ? typename Map::mapped_type{} : at->second;
    }

    const GameTable& table_;
};

// The host records that installGame() made, for the fuzzers' access allow lists.
struct InstalledGame {
    host::HostAddress gameState = 0;
    std::vector<host::HostAddress> actors;
    std::vector<host::HostAddress> mapEvents;      // map-event objects
    std::vector<host::HostAddress> eventData;      // their data records
    std::vector<host::HostAddress> catalogEntries;
    host::HostAddress currentMap = 0;
};

inline InstalledGame installGame(simhost::SimulatedHost& simulated, const GameTable& table) {
    InstalledGame installed;
    installed.gameState = simulated.setGameState(table.variables, table.switches);
    for (const auto& [id, actor] : table.actors) {
        installed.actors.push_back(simulated.addActor({id, actor.name, actor.title, std::nullopt}));
    }
    installed.currentMap = simulated.setCurrentMap();
    for (const auto& [id, name] : table.mapEvents) {
        const host::HostAddress event = simulated.addMapEvent(id, name);
        installed.mapEvents.push_back(event);
        installed.eventData.push_back(simulated.peekWord(event + host::offset::mapEventData));
    }
    for (const auto& [key, entry] : table.catalogEntries) {
        const host::HostAddress location = key.first == expansion::Catalog::catalogA   ? host::location::catalogA
                                     : key.first == expansion::Catalog::catalogI ? host::location::catalogI
                                                                                 : host::location::catalogF;
        installed.catalogEntries.push_back(simulated.addCatalogEntry(location, key.second, entry.name, entry.description));
    }
    return installed;
}

}  // namespace quillfold::fuzz
