#pragma once

// The texts and the game the benchmarks share.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "expansion/game_lookups.hpp"

namespace quillfold::bench {

// A typical message: four lines with three escapes each, looking up variables, a switch,
// actor names and titles, and catalogue entries.
inline constexpr std::array<std::string_view, 4> typicalMessage{
    "Gold: \\V[12]  Keys: \\V[3]  Door open: \\b[4]",
    "\\N[1] the \\D[1] meets \\N[2] at the gate.",
    "Found \\a[2]: \\A[2] (\\V[7] left)",
    "\\N[2] says: take \\V[12] coins and \\a[2].",
};

// Ordinary message text with an escape every few words, repeated to `length` bytes; the cut
// may leave a broken escape at the end, so the text is closed with a plain sentence end.
inline std::string ordinaryLine(std::size_t length) {
    constexpr std::string_view pattern = "The hero \\N[1] has \\V[12] gold and \\V[3] keys. ";
    std::string line;
    while (line.size() + pattern.size() <= length) line += pattern;
    line.append(length - line.size(), '.');
    return line;
}

// Escapes that stay in the line and are evaluated again at every iteration below them, with
// the one closing bracket at the very end: each evaluation of a letter that needs a bracket
// searches the rest of the line for it.
inline std::string repeatedEscapeLine(std::string_view escape, std::size_t length) {
    std::string line;
    while (line.size() + escape.size() + 1 <= length) line += escape;
    line.append(length - line.size() - 1, ' ');
    line += ']';
    return line;
}

// One escape that stays, at the very start, then plain text and the closing bracket: every
// iteration searches back from its scan position to the start to find the same backslash.
inline std::string farEscapeLine(std::size_t length) {
    std::string line = "\\X[1";
    line.append(length - line.size() - 1, ' ');
    line += ']';
    return line;
}

// The game of the benchmarks as plain memory, for measuring the expansion alone.
class PlainGame final : public expansion::GameLookups {
public:
    std::int32_t variableValue(std::int32_t id) override { return id == 12 ? 350 : id == 7 ? -15 : id; }
    std::uint8_t switchValue(std::int32_t id) override { return id == 4 ? 1 : 0; }
    std::string actorName(std::int32_t id) override { return id == 1 ? "Alex" : id == 2 ? "Mia" : ""; }
    std::string actorTitle(std::int32_t id) override { return id == 1 ? "Knight" : ""; }
    std::string mapEventName(std::int32_t id) override { return id == 1 ? "Door" : ""; }
    std::string catalogName(expansion::Catalog, std::int32_t id) override { return id == 2 ? "Potion" : ""; }
    std::string catalogDescription(expansion::Catalog, std::int32_t id) override {
        return id == 2 ? "Heals 50 HP" : "";
    }
};

}  // namespace quillfold::bench
