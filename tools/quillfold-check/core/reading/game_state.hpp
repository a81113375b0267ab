#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expansion/game_lookups.hpp"

namespace quillfold::check {

class TextEncoding;

// The game values a preview shows, with texts in the game's code page. What is not listed
// does not exist: a variable or switch reads 0, a text is empty.
struct GameState {
    struct Actor {
        std::string name;
        std::string title;
    };
    struct Entry {
        std::string name;
        std::string description;
    };
    std::map<std::int32_t, std::int32_t> variables;
    std::map<std::int32_t, std::uint8_t> switches;
    std::map<std::int32_t, Actor> actors;
    std::map<std::int32_t, std::string> mapEvents;
    std::map<std::pair<expansion::Catalog, std::int32_t>, Entry> catalogEntries;

    // A character of a text that the game's code page lacks: the text holds '?' in its place,
    // as Windows converts such a character. Each is named once a text, where it first occurs.
    struct MissingCharacter {
        std::string where;  // the text's member path, such as actors.1.name
        char32_t codePoint = 0;
        std::size_t offset = std::string::npos;  // of its first byte in the JSON text, if found
    };
    std::vector<MissingCharacter> missingCharacters;
};

// A game-state file that is no JSON or does not have the expected shape.
class GameStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a game state written as JSON (texts in UTF-8, converted to `encoding`; a character it
// lacks is one of missingCharacters):
//   {"variables": {"12": 350}, "switches": {"4": true},
//    "actors": {"1": {"name": "Alex", "title": "Knight"}}, "mapEvents": {"5": "Old Well"},
//    "catalogues": {"A": {"2": {"name": "Potion", "description": "Heals 50 HP"}}, "I": {}, "F": {}}}
// Raises GameStateError naming what is wrong.
GameState readGameState(std::string_view json, const TextEncoding& encoding);

// One lookup that an evaluation made, with the value it gave.
struct Lookup {
    enum class Kind { variable, switchState, actorName, actorTitle, mapEventName, catalogName, catalogDescription };
    Kind kind = Kind::variable;
    std::int32_t id = 0;
    std::string value;  // as the expansion splices it in: numbers in decimal
};

// The checker's answers to the expansion's lookups: from a game state, or without one from
// neutral placeholders (1 for numbers, a plain word for texts) that hold no escape of their
// own and nest like real values. Records the last lookup for the observer of the scan.
class CheckLookups final : public expansion::GameLookups {
public:
    explicit CheckLookups(const GameState* state) : state_(state) {}

    [[nodiscard]] bool hasState() const { return state_ != nullptr; }
    // The lookup made since the last call, if any.
    std::optional<Lookup> takeLookup() { return std::exchange(last_, std::nullopt); }

    std::int32_t variableValue(std::int32_t id) override;
    std::uint8_t switchValue(std::int32_t id) override;
    std::string actorName(std::int32_t id) override;
    std::string actorTitle(std::int32_t id) override;
    std::string mapEventName(std::int32_t id) override;
    std::string catalogName(expansion::Catalog catalog, std::int32_t id) override;
    std::string catalogDescription(expansion::Catalog catalog, std::int32_t id) override;

private:
    std::string record(Lookup::Kind kind, std::int32_t id, std::string value);

    const GameState* state_;
    std::optional<Lookup> last_;
};

}  // namespace quillfold::check
