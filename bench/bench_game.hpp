#pragma once

// The benchmarks' game in numbers, for both hosts; PlainGame answers the same.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_texts.hpp"
#include "host/host_layout.hpp"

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
inline std::vector<std::pair<std::int32_t, std::string>> benchScriptLines() {
    std::vector<std::pair<std::int32_t, std::string>> lines;
    for (std::size_t index = 0; index < typicalMessage.size(); ++index) {
        lines.emplace_back(index == 0 ? host::codeShowMessage : host::codeMessageLine, std::string(typicalMessage[index]));
    }
    lines.emplace_back(101, "");
    lines.emplace_back(0, "");
    return lines;
}

inline constexpr const char* expectedFirstLine = "Gold: 350  Keys: 2  Door open: 1";

}  // namespace quillfold::bench
