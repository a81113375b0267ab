#pragma once

// The host runtime's interface for the one host build the module binds to: fixed locations in
// its image, routine addresses, class identities and codes. The records reached through them
// are described in host_records.hpp. Nothing else in the tree spells a host address. References
// are 32-bit words so the same layout serves the 32-bit module and the 64-bit test build.

#include <array>
#include <cstdint>
#include <string_view>

#include "expansion/game_lookups.hpp"

namespace quillfold::host {

using HostAddress = std::uint32_t;  // an address in the host process; 0 is null

// Fixed locations in the host's image. Each holds the address of a host variable, which in
// turn holds the current object.
namespace location {
// Read once, while the module loads.
inline constexpr HostAddress gameState = 0x4CDC7C;
inline constexpr HostAddress actorList = 0x4CDDC8;
inline constexpr HostAddress databaseActors = 0x4CDD54;
inline constexpr HostAddress currentMap = 0x4CDD74;
inline constexpr HostAddress playerCharacter = 0x4CDE54;
inline constexpr HostAddress dialogGate = 0x4CDB24;
// Read at every use.
inline constexpr HostAddress catalogA = 0x4CDBC4;
inline constexpr HostAddress catalogI = 0x4CDB14;
inline constexpr HostAddress catalogF = 0x4CDE84;
inline constexpr HostAddress party = 0x4CDB74;
inline constexpr HostAddress gameWindow = 0x4CE048;  // variable -> first window record
}  // namespace location

// Host routines, called with the host's register convention (EAX, EDX, ECX; result in EAX).
namespace routine {
inline constexpr HostAddress hostResize = 0x4027AC;
inline constexpr HostAddress hostStringRelease = 0x4044EC;
inline constexpr HostAddress hostStringSet = 0x4045DC;
inline constexpr HostAddress hostListEntry = 0x475740;
inline constexpr HostAddress hostPartyMember = 0x4A6014;
}  // namespace routine

// First word of a map-event object: the address of its class's method table.
inline constexpr HostAddress mapEventClass = 0x4AAC8C;

struct FixedLocation {
    std::string_view name;
    HostAddress address;
    bool readAtLoad;  // read once while the module loads; otherwise at every use
};

// Every fixed location the module reads, for the stand-in hosts that lay out the image.
inline constexpr std::array<FixedLocation, 11> fixedLocations{{
    {"gameState", location::gameState, true},
    {"actorList", location::actorList, true},
    {"databaseActors", location::databaseActors, true},
    {"currentMap", location::currentMap, true},
    {"playerCharacter", location::playerCharacter, true},
    {"dialogGate", location::dialogGate, true},
    {"catalogA", location::catalogA, false},
    {"catalogI", location::catalogI, false},
    {"catalogF", location::catalogF, false},
    {"party", location::party, false},
    {"gameWindow", location::gameWindow, false},
}};

struct HostRoutineAddress {
    std::string_view name;
    HostAddress address;
};

// Every host routine at a fixed address (hostActorName is reached through a method table).
inline constexpr std::array<HostRoutineAddress, 5> routineAddresses{{
    {"hostResize", routine::hostResize},
    {"hostStringRelease", routine::hostStringRelease},
    {"hostStringSet", routine::hostStringSet},
    {"hostListEntry", routine::hostListEntry},
    {"hostPartyMember", routine::hostPartyMember},
}};

// The fixed location of each database catalogue an escape can name.
constexpr HostAddress catalogLocation(expansion::Catalog catalog) noexcept {
    switch (catalog) {
        case expansion::Catalog::catalogA: return location::catalogA;
        case expansion::Catalog::catalogI: return location::catalogI;
        case expansion::Catalog::catalogF: return location::catalogF;
    }
    return location::catalogA;
}

// Command codes of script lines.
inline constexpr std::int32_t codeShowMessage = 10110;  // first line of a message
inline constexpr std::int32_t codeMessageLine = 20110;  // each further line of the same message

// An actor title that is exactly this one byte means that the default title applies.
inline constexpr char titleMarker = '\x01';

}  // namespace quillfold::host
