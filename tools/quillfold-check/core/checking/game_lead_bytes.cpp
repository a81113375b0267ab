/*
 * Picks the lead-byte set for a game's code page by its name, from tables built at compile time.
 * The references handed out are to constants that live as long as the program, so a caller may
 * keep one.
 */
#include "tools/quillfold-check/core/checking/game_lead_bytes.hpp"

#include <array>
#include <string_view>

namespace quillfold::check {
namespace {

using expansion::LeadBytes;

constexpr LeadBytes leadBytes(std::initializer_list<std::array<std::uint8_t, 2>> ranges) {
    LeadBytes lead;
    for (const auto& [first, last] : ranges) lead.addRange(first, last);
    return lead;
}

struct DoubleByteCodePage {
    std::string_view name;  // canonical
    LeadBytes leadBytes;
};

// Windows' double-byte ANSI code pages: 932, 936, 950 and 949.
constexpr std::array doubleByteCodePages{
    DoubleByteCodePage{"shift_jis", leadBytes({{0x81, 0x9F}, {0xE0, 0xFC}})},
    DoubleByteCodePage{"gbk", leadBytes({{0x81, 0xFE}})},
    DoubleByteCodePage{"big5", leadBytes({{0x81, 0xFE}})},
    DoubleByteCodePage{"euc-kr", leadBytes({{0x81, 0xFE}})},
};

constexpr LeadBytes singleByte;

}  // namespace

const LeadBytes& gameLeadBytes(const TextEncoding& game) {
    for (const DoubleByteCodePage& codePage : doubleByteCodePages) {
        // The match is exact, so name() has to give the table's spelling.
        if (codePage.name == game.name()) return codePage.leadBytes;
    }
    // With no lead bytes, each byte is read as a character of its own.
    return singleByte;
}

}  // namespace quillfold::check
