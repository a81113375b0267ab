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

// `pattern` as often as it fits in `length` bytes, the rest filled with dots: the cut never
// leaves a broken escape or character at the end.
inline std::string repeatedToLength(std::string_view pattern, std::size_t length) {
    std::string line;
    while (line.size() + pattern.size() <= length) line += pattern;
    line.append(length - line.size(), '.');
    return line;
}

// Ordinary message text with an escape every few words, repeated to `length` bytes.
inline std::string ordinaryLine(std::size_t length) {
    return repeatedToLength("The hero \\N[1] has \\V[12] gold and \\V[3] keys. ", length);
}

// The same in Japanese (Shift-JIS): characters of two bytes between the escapes, none ending in
// 0x5C or 0x5D, so that the line reads the same byte by byte and in characters.
inline std::string japaneseLine(std::size_t length) {
    return repeatedToLength(
        "\x97\x45\x8E\xD2 \\N[1] \x82\xCD \\V[12] \x83\x53\x81\x5B\x83\x8B\x83\x68\x82\xC6 \\V[3] "
        "\x96\x7B\x82\xCC\x8C\xAE\x82\xF0\x8E\x9D\x82\xC2\x81\x42 ",
        length);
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
