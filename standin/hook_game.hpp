#pragma once

// The game the hook scenarios run in, defined once as a table, and the same game built by the
// GameBuilder in any stand-in. Many values hold escapes of their own, so that inserted values
// are re-scanned, nest, refer to themselves, fail, and grow the line.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "expansion/game_lookups.hpp"
#include "host/host_layout.hpp"
#include "standin/game_builder.hpp"

namespace quillfold::standin {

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

[[nodiscard]] const GameTable& hookGame();

// The host records installGame() made, for checks of what the module may touch.
struct InstalledGame {
    HostAddress gameState = 0;
    std::vector<HostAddress> actors;
    std::vector<HostAddress> mapEvents;  // map-event objects
    std::vector<HostAddress> eventData;  // their data records
    std::vector<HostAddress> catalogEntries;
    HostAddress currentMap = 0;
};

InstalledGame installGame(GameBuilder& game, const GameTable& table);

}  // namespace quillfold::standin
