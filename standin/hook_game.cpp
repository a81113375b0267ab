/*
 * Keeps one constant table of game data and turns such a table into host records through
 * GameBuilder. hookGame supplies the table, and installGame walks it kind by kind, collecting the
 * address of each record it makes. The walk sets the current map before adding events, since a new
 * map starts with an empty event list.
 */
#include "standin/hook_game.hpp"

#include "host/host_records.hpp"

namespace quillfold::standin {

const GameTable& hookGame() {
    using expansion::Catalog;
    static const GameTable game = [] {
        GameTable table;
        // Ids count from 1, so variable 3 is 2 and variable 12 is 350, which the names of actors 6
        // and 7 refer to; inserting an entry would shift every later id. The smallest 32-bit value
        // is written as a subtraction because 2147483648 does not fit an int.
        table.variables = {0, 9, 2, 0, 0, 0, -15, 0, 0, 0, 0, 350, -2147483647 - 1, 2147483647, 1, 5};
        table.switches = {0, 0, 0, 1, 0, 1, 7, 255};
        table.actors = {
            {1, {"Alex", "Knight"}},
            {2, {"Mia", ""}},
            {3, {"A\\V[2]", "\\D[3]"}},                 // the title names itself
            {4, {"ABCDEFG\\V[2]", "\\n\\n"}},
            {5, {"\\N[5]", "\\[oops"}},                 // self-reference; a title that fails
            {6, {"\\N[\\V[3]]\\N[\\V[3]]", "\\V[0]"}},  // doubles; a title that fails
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

// The maps iterate in key order, so each address list follows ascending keys, and eventData[i]
// belongs to mapEvents[i].
InstalledGame installGame(GameBuilder& game, const GameTable& table) {
    InstalledGame installed;
    installed.gameState = game.setGameState(table.variables, table.switches);
    for (const auto& [id, actor] : table.actors) {
        installed.actors.push_back(game.addActor({id, actor.name, actor.title, std::nullopt}));
    }
    installed.currentMap = game.setCurrentMap();
    for (const auto& [id, name] : table.mapEvents) {
        const HostAddress event = game.addMapEvent(id, name);
        installed.mapEvents.push_back(event);
        installed.eventData.push_back(game.memory().word(event + host::offset::mapEventData));
    }
    for (const auto& [key, entry] : table.catalogEntries) {
        installed.catalogEntries.push_back(game.addCatalogEntry(key.first, key.second, entry.name, entry.description));
    }
    return installed;
}

}  // namespace quillfold::standin
