#pragma once

// The benchmarks' game in numbers, built the same on both hosts; PlainGame answers the same.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_texts.hpp"
#include "host/host_layout.hpp"
#include "standin/game_builder.hpp"

namespace quillfold::bench {

inline std::vector<std::int32_t> benchVariables() {
    std::vector<std::int32_t> variables(16, 0);
    variables[3 - 1] = 2;
    variables[7 - 1] = -15;
    variables[12 - 1] = 350;
    return variables;
}

inline std::vector<std::uint8_t> benchSwitches() {
    std::vector<std::uint8_t> switches(8, 0);
    switches[4 - 1] = 1;
    return switches;
}

// Lines 0 to 3: the typical message; lines 4 and 5: other commands.
inline std::vector<standin::ScriptLineSpec> benchScriptLines() {
    std::vector<standin::ScriptLineSpec> lines;
    for (std::size_t index = 0; index < typicalMessage.size(); ++index) {
        lines.push_back({index == 0 ? host::codeShowMessage : host::codeMessageLine, std::string(typicalMessage[index])});
    }
    lines.push_back({standin::codeOtherCommand});
    lines.push_back({standin::codeOtherCommand});
    return lines;
}

// Actors 1 and 2, entry 2 of catalogue A, and the stores.
inline void buildBenchGame(standin::GameBuilder& game) {
    game.setGameState(benchVariables(), benchSwitches());
    game.addActor({1, "Alex", "Knight", std::nullopt});
    game.addActor({2, "Mia", "", std::nullopt});
    game.addCatalogEntry(expansion::Catalog::catalogA, 2, "Potion", "Heals 50 HP");
}

inline constexpr const char* expectedFirstLine = "Gold: 350  Keys: 2  Door open: 1";

}  // namespace quillfold::bench
