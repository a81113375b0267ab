#pragma once

#include <cstdint>
#include <string>

namespace quillfold::expansion {

// The three database catalogues that escapes can name.
enum class Catalog { catalogA, catalogI, catalogF };

// The game-state values an escape can ask for. The host binding answers them in the module;
// tests, fuzzers and benchmarks answer them with a simulated game. Ids are the 1-based numbers
// written in the escape, always at least 1; an entry that does not exist gives empty text.
class GameLookups {
public:
    virtual std::int32_t variableValue(std::int32_t id) = 0;
    virtual std::uint8_t switchValue(std::int32_t id) = 0;
    virtual std::string actorName(std::int32_t id) = 0;
    virtual std::string actorTitle(std::int32_t id) = 0;
    virtual std::string mapEventName(std::int32_t id) = 0;
    virtual std::string catalogName(Catalog catalog, std::int32_t id) = 0;
    virtual std::string catalogDescription(Catalog catalog, std::int32_t id) = 0;

protected:
    GameLookups() = default;
    GameLookups(const GameLookups&) = default;
    GameLookups& operator=(const GameLookups&) = default;
    ~GameLookups() = default;
};

}  // namespace quillfold::expansion
