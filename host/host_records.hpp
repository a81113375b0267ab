#pragma once

// The host's records, each described once: the fields the module touches at their byte offsets,
// what lies between them as padding. Every field is a little-endian 32-bit word (a reference is
// a host address, 0 meaning none), so each struct has the same layout in the 32-bit module and
// in the 64-bit test build; the static_asserts below prove it in both and are the layout's tests.
//
// The binding reaches a field as `record + offset::name`: an offset is a type of its own and can
// only be added to the address of the record it belongs to.

#include <cstddef>
#include <cstdint>

#include "host/host_layout.hpp"

namespace quillfold::host {

// A byte offset inside a host record.
struct FieldOffset {
    std::uint32_t bytes;
};

constexpr HostAddress operator+(HostAddress record, FieldOffset field) noexcept { return record + field.bytes; }

namespace record {

using Word = std::uint32_t;  // a field the module never reads

// Any host object: its first word is the address of its class's method table.
struct HostObject {
    HostAddress methodTable;  // 0x00
};

struct ActorMethodTable {
    Word unknown00[9];          // 0x00
    HostAddress hostActorName;  // 0x24: the actor's name method
};

// The object held by the gameState variable.
struct GameState {
    Word unknown00[7];           // 0x00
    std::int32_t switchCount;    // 0x1C
    HostAddress switchStore;     // 0x20: bytes; switch n is entry n - 1
    std::int32_t variableCount;  // 0x24
    HostAddress variableStore;   // 0x28: int32 values; variable n is entry n - 1
};

// An entry of the actorList.
struct Actor {
    HostAddress methodTable;  // 0x00: its name method is hostActorName
    std::int32_t actorId;     // 0x04: the key of its record in databaseActors
    Word unknown08[53];       // 0x08
    HostAddress title;        // 0xDC: HostString slot; titleMarker means the default title
};

// An entry of databaseActors.
struct DefaultActor {
    Word unknown00[3];         // 0x00
    HostAddress defaultTitle;  // 0x0C: HostString slot
};

// The object held by the currentMap variable.
struct Map {
    Word unknown00[6];      // 0x00
    HostAddress eventList;  // 0x18: host list of the map's events
};

// An entry of a map's event list that is a map event.
struct MapEvent {
    HostAddress classIdentity;  // 0x00: mapEventClass for a map event
    Word unknown04[37];         // 0x04
    HostAddress data;           // 0x98: the event's data record
};

struct EventData {
    Word unknown00[2];  // 0x00
    HostAddress name;   // 0x08: HostString slot
};

// An entry of catalogA, catalogI or catalogF.
struct CatalogEntry {
    Word unknown00[2];        // 0x00
    HostAddress name;         // 0x08: HostString slot
    HostAddress description;  // 0x0C: HostString slot
};

// EventScript -> line holder -> line list -> array of ScriptLine references.
struct EventScript {
    Word unknown00[5];       // 0x00
    HostAddress lineHolder;  // 0x14
};

struct LineHolder {
    Word unknown00;        // 0x00
    HostAddress lineList;  // 0x04
};

struct LineList {
    Word unknown00;          // 0x00
    HostAddress lines;       // 0x04: one ScriptLine reference per line, in script order
    std::int32_t lineCount;  // 0x08
};

struct ScriptLine {
    Word unknown00;            // 0x00
    std::int32_t commandCode;  // 0x04
    Word unknown08;            // 0x08
    HostAddress text;          // 0x0C: HostString slot, the line's text parameter
};

// The game window chain: the first window record, held by the variable at
// location::gameWindow, leads to a second record that holds the window's handle.
struct FirstWindow {
    Word unknown00[25];        // 0x00
    HostAddress secondRecord;  // 0x64
};

struct SecondWindow {
    Word unknown00[96];  // 0x00
    HostAddress handle;  // 0x180
};

// The word in front of a HostString's first byte.
struct HostStringHeader {
    std::int32_t length;  // signed byte count of the text that follows
};

static_assert(offsetof(HostObject, methodTable) == 0x00 && sizeof(HostObject) == 0x04);
static_assert(offsetof(ActorMethodTable, hostActorName) == 0x24 && sizeof(ActorMethodTable) == 0x28);
static_assert(offsetof(GameState, switchCount) == 0x1C && offsetof(GameState, switchStore) == 0x20 &&
              offsetof(GameState, variableCount) == 0x24 && offsetof(GameState, variableStore) == 0x28 &&
              sizeof(GameState) == 0x2C);
static_assert(offsetof(Actor, methodTable) == 0x00 && offsetof(Actor, actorId) == 0x04 &&
              offsetof(Actor, title) == 0xDC && sizeof(Actor) == 0xE0);
static_assert(offsetof(DefaultActor, defaultTitle) == 0x0C && sizeof(DefaultActor) == 0x10);
static_assert(offsetof(Map, eventList) == 0x18 && sizeof(Map) == 0x1C);
static_assert(offsetof(MapEvent, classIdentity) == 0x00 && offsetof(MapEvent, data) == 0x98 &&
              sizeof(MapEvent) == 0x9C);
static_assert(offsetof(EventData, name) == 0x08 && sizeof(EventData) == 0x0C);
static_assert(offsetof(CatalogEntry, name) == 0x08 && offsetof(CatalogEntry, description) == 0x0C &&
              sizeof(CatalogEntry) == 0x10);
static_assert(offsetof(EventScript, lineHolder) == 0x14 && sizeof(EventScript) == 0x18);
static_assert(offsetof(LineHolder, lineList) == 0x04 && sizeof(LineHolder) == 0x08);
static_assert(offsetof(LineList, lines) == 0x04 && offsetof(LineList, lineCount) == 0x08 && sizeof(LineList) == 0x0C);
static_assert(offsetof(ScriptLine, commandCode) == 0x04 && offsetof(ScriptLine, text) == 0x0C &&
              sizeof(ScriptLine) == 0x10);
static_assert(offsetof(FirstWindow, secondRecord) == 0x64 && sizeof(FirstWindow) == 0x68);
static_assert(offsetof(SecondWindow, handle) == 0x180 && sizeof(SecondWindow) == 0x184);
static_assert(sizeof(HostStringHeader) == 0x04);

}  // namespace record

// The fields, by the names the binding uses.
namespace offset {
inline constexpr FieldOffset methodTable{offsetof(record::HostObject, methodTable)};
inline constexpr FieldOffset methodHostActorName{offsetof(record::ActorMethodTable, hostActorName)};

inline constexpr FieldOffset switchCount{offsetof(record::GameState, switchCount)};
inline constexpr FieldOffset switchStore{offsetof(record::GameState, switchStore)};
inline constexpr FieldOffset variableCount{offsetof(record::GameState, variableCount)};
inline constexpr FieldOffset variableStore{offsetof(record::GameState, variableStore)};

inline constexpr FieldOffset actorId{offsetof(record::Actor, actorId)};
inline constexpr FieldOffset actorTitle{offsetof(record::Actor, title)};
inline constexpr FieldOffset defaultActorTitle{offsetof(record::DefaultActor, defaultTitle)};

inline constexpr FieldOffset mapEventList{offsetof(record::Map, eventList)};
inline constexpr FieldOffset mapEventData{offsetof(record::MapEvent, data)};
inline constexpr FieldOffset eventDataName{offsetof(record::EventData, name)};

inline constexpr FieldOffset catalogEntryName{offsetof(record::CatalogEntry, name)};
inline constexpr FieldOffset catalogEntryDescription{offsetof(record::CatalogEntry, description)};

inline constexpr FieldOffset scriptLineHolder{offsetof(record::EventScript, lineHolder)};
inline constexpr FieldOffset lineHolderList{offsetof(record::LineHolder, lineList)};
inline constexpr FieldOffset lineListArray{offsetof(record::LineList, lines)};
inline constexpr FieldOffset lineListCount{offsetof(record::LineList, lineCount)};

inline constexpr FieldOffset lineCommandCode{offsetof(record::ScriptLine, commandCode)};
inline constexpr FieldOffset lineText{offsetof(record::ScriptLine, text)};

inline constexpr FieldOffset windowSecondRecord{offsetof(record::FirstWindow, secondRecord)};
inline constexpr FieldOffset windowHandle{offsetof(record::SecondWindow, handle)};
}  // namespace offset

// Entry strides of the host's arrays.
namespace stride {
inline constexpr std::uint32_t switchEntry = 1;    // one byte per switch
inline constexpr std::uint32_t variableEntry = 4;  // one int32 per variable
inline constexpr std::uint32_t lineEntry = 4;      // one ScriptLine reference per line
}  // namespace stride

// The address of entry `index` of an array of `stride`-byte entries.
constexpr HostAddress entryAt(HostAddress array, std::uint32_t index, std::uint32_t entryStride) noexcept {
    return array + index * entryStride;
}

// A HostString: `firstByte` is what its slot holds; the length word stands in front of it.
inline constexpr std::uint32_t hostStringHeaderBytes = sizeof(record::HostStringHeader);

constexpr HostAddress hostStringLengthField(HostAddress firstByte) noexcept {
    return firstByte - hostStringHeaderBytes;
}

}  // namespace quillfold::host
