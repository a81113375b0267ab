#pragma once

// The host runtime's interface for the one host build the module binds to: fixed locations
// in its image, record offsets, routine addresses and codes. Nothing else in the tree spells
// a host address or offset. References are 32-bit words so the same layout serves the 32-bit
// module and the 64-bit test build.

#include <cstdint>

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

// Byte offsets inside host records; only the fields the binding touches.
namespace offset {
// HostString: the signed byte length sits in the four bytes before the first byte.
inline constexpr HostAddress hostStringLength = 4;  // subtracted from the first byte's address

// Any host object: its first word is the method table.
inline constexpr HostAddress methodTable = 0x00;
inline constexpr HostAddress methodHostActorName = 0x24;  // entry of an actor's method table

// Game state.
inline constexpr HostAddress switchCount = 0x1C;
inline constexpr HostAddress switchStore = 0x20;  // bytes; switch n is entry n - 1
inline constexpr HostAddress variableCount = 0x24;
inline constexpr HostAddress variableStore = 0x28;  // int32 values; variable n is entry n - 1

// Actor and default actor record.
inline constexpr HostAddress actorId = 0x04;
inline constexpr HostAddress actorTitle = 0xDC;
inline constexpr HostAddress defaultActorTitle = 0x0C;

// Current map, map event and its data record.
inline constexpr HostAddress mapEventList = 0x18;
inline constexpr HostAddress mapEventData = 0x98;
inline constexpr HostAddress eventDataName = 0x08;

// Catalogue entry.
inline constexpr HostAddress catalogEntryName = 0x08;
inline constexpr HostAddress catalogEntryDescription = 0x0C;

// EventScript -> line holder -> line list -> array of ScriptLine references.
inline constexpr HostAddress scriptLineHolder = 0x14;
inline constexpr HostAddress lineHolderList = 0x04;
inline constexpr HostAddress lineListArray = 0x04;
inline constexpr HostAddress lineListCount = 0x08;

// ScriptLine.
inline constexpr HostAddress lineCommandCode = 0x04;
inline constexpr HostAddress lineText = 0x0C;

// Game window chain: first window record -> second record -> window handle.
inline constexpr HostAddress windowSecondRecord = 0x64;
inline constexpr HostAddress windowHandle = 0x180;
}  // namespace offset

// Command codes of script lines.
inline constexpr std::int32_t codeShowMessage = 10110;  // first line of a message
inline constexpr std::int32_t codeMessageLine = 20110;  // each further line of the same message

// An actor title that is exactly this one byte means that the default title applies.
inline constexpr char titleMarker = '\x01';

}  // namespace quillfold::host
