#pragma once

// The game the fuzzers expand against: TableGame answers the expansion's lookups straight
// from the table that standin::installGame() builds in a stand-in host, so the expected
// expansion of a line in the host can be computed without the host.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "expansion/game_lookups.hpp"
#include "standin/hook_game.hpp"

namespace quillfold::fuzz {

using standin::GameTable;

// The hook scenarios' game (standin/hook_game.hpp).
inline const GameTable& fuzzGame() { return standin::hookGame(); }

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

}  // namespace quillfold::fuzz
