// The stand-in game's records, built with the host's own field offsets, and the host
// variables behind the fixed locations.

#include "winhost/host_game.hpp"

#include <algorithm>
#include <array>

#include "winhost/host_memory.hpp"
#include "winhost/host_routines.hpp"
#include "host/host_records.hpp"

namespace quillfold::winhost {
namespace {

using namespace host;

// A zeroed record of the host's layout.
template <typename Record>
HostAddress makeRecord() {
    return allocateBlock(sizeof(Record));
}


// Each fixed location leads to a host variable of its own.
void publishHostVariables() {
    // Two levels: the word at the fixed address holds the address of a variable, and that variable
    // will hold the object.
    for (const FixedLocation& fixed : fixedLocations) writeWord(fixed.address, allocateBlock(sizeof(HostAddress)));
}

// Reads the fixed location to find its variable and writes the object there. The fixed location
// keeps its value, so code that has remembered the variable's address sees later changes too.
void holdIn(HostAddress fixedLocation, HostAddress object) { writeWord(readWord(fixedLocation), object); }

HostAddress catalogLocation(Catalog catalog) {
    switch (catalog) {
        case Catalog::A: return location::catalogA;
        case Catalog::I: return location::catalogI;
        case Catalog::F: return location::catalogF;
    }
    // Reached only by a value that is none of the enumerators, since every case above returns.
    fail("unknown catalogue");
}

// Grows a store of `entrySize`-byte entries to `count` entries, zero-filled like the host's own.
void growStore(HostAddress record, FieldOffset countField, FieldOffset storeField, std::uint32_t entrySize,
               std::int32_t count) {
    const auto old = static_cast<std::int32_t>(fieldWord(record, countField));
    // A store never shrinks: setting a low id after a high one leaves size and contents alone.
    if (count <= old) return;
    resizeBlock(record + storeField, count * static_cast<std::int32_t>(entrySize));
    // Read only after the resize, which was given the address of the field, so that a block that
    // moved is found at its new place.
    const HostAddress store = fieldWord(record, storeField);
    // Only the new entries are cleared. Growing 4-byte entries from 3 to 5 resizes to 20 bytes and
    // zeroes bytes 12 to 19; the first three values stay.
    for (std::int32_t i = old; i < count; ++i) {
        for (std::uint32_t b = 0; b < entrySize; ++b)
            *pointerAt<unsigned char*>(store + static_cast<HostAddress>(i) * entrySize + b) = 0;
    }
    setFieldWord(record, countField, static_cast<std::uint32_t>(count));
}

// Ids count from 1: with 4-byte entries id 1 is at offset 0 and id 5 at offset 16. Nothing is
// checked here, so the caller must first have grown the store or compared the id with its count.
HostAddress entryAddress(HostAddress record, FieldOffset storeField, std::uint32_t entrySize, std::int32_t id) {
    return fieldWord(record, storeField) + static_cast<HostAddress>(id - 1) * entrySize;
}

}  // namespace

// Read from the host record at each call, so it shows what the module has changed since the script
// was made. An index past the last line throws std::out_of_range.
std::int32_t Script::code(std::size_t index) const {
    return static_cast<std::int32_t>(fieldWord(lines.at(index), offset::lineCommandCode));
}

std::string Script::text(std::size_t index) const { return slotText(lines.at(index) + offset::lineText); }

HostGame::HostGame() {
    prepareHostImage();
    installHostRoutines();
    // Must come before the first holdIn below, which follows the fixed locations to their
    // variables.
    publishHostVariables();

    gameState_ = makeRecord<record::GameState>();
    actorList_ = makeHostList();
    databaseActors_ = makeHostList();
    eventList_ = makeHostList();
    party_ = makeParty();
    for (HostAddress& catalog : catalogs_) catalog = makeHostList();

    const HostAddress map = makeRecord<record::Map>();
    setFieldWord(map, offset::mapEventList, eventList_);
    // Only compared by address: any object of the host will do.
    playerCharacter_ = makeRecord<record::HostObject>();
    gateObject_ = makeRecord<record::HostObject>();
    firstWindowRecord_ = makeRecord<record::FirstWindow>();
    secondWindowRecord_ = makeRecord<record::SecondWindow>();
    // Links the window chain: the host variable leads to the first record, that one to the second,
    // and the second holds the handle that setGameWindow writes.
    setFieldWord(firstWindowRecord_, offset::windowSecondRecord, secondWindowRecord_);

    holdIn(location::gameState, gameState_);
    holdIn(location::actorList, actorList_);
    holdIn(location::databaseActors, databaseActors_);
    holdIn(location::currentMap, map);
    holdIn(location::playerCharacter, playerCharacter_);
    holdIn(location::party, party_);
    // The array order A, I, F matters only here; addCatalogEntry finds its list through the fixed
    // location.
    holdIn(location::catalogA, catalogs_[0]);
    holdIn(location::catalogI, catalogs_[1]);
    holdIn(location::catalogF, catalogs_[2]);
    holdIn(location::gameWindow, firstWindowRecord_);
    setDialogGate(true);
}

void HostGame::setVariable(std::int32_t id, std::int32_t value) {
    // Growing to exactly `id` entries makes the id the last valid one: on an empty game, setting
    // variable 12 creates 1 to 12, the first eleven of them 0.
    growStore(gameState_, offset::variableCount, offset::variableStore, 4, id);
    writeWord(entryAddress(gameState_, offset::variableStore, 4, id), static_cast<std::uint32_t>(value));
}

std::int32_t HostGame::variable(std::int32_t id) const {
    // Unlike setting, reading never grows the store; an id outside it ends the program.
    if (id < 1 || id > variableCount()) fail("variable " + std::to_string(id) + " is outside the store");
    return static_cast<std::int32_t>(readWord(entryAddress(gameState_, offset::variableStore, 4, id)));
}

std::int32_t HostGame::variableCount() const {
    return static_cast<std::int32_t>(fieldWord(gameState_, offset::variableCount));
}

void HostGame::setSwitch(std::int32_t id, std::uint8_t value) {
    // Same scheme as the variables, but an entry is a single byte.
    growStore(gameState_, offset::switchCount, offset::switchStore, 1, id);
    *pointerAt<std::uint8_t*>(entryAddress(gameState_, offset::switchStore, 1, id)) = value;
}

std::int32_t HostGame::switchCount() const {
    return static_cast<std::int32_t>(fieldWord(gameState_, offset::switchCount));
}

HostAddress HostGame::addActor(std::int32_t id, std::string_view name, std::string_view title) {
    const HostAddress actor = makeRecord<record::Actor>();
    setFieldWord(actor, offset::methodTable, actorMethodTable());
    setFieldWord(actor, offset::actorId, static_cast<std::uint32_t>(id));
    setSlotText(actor + offset::actorTitle, title);
    setActorName(actor, name);
    // Listed under its id only once its fields are filled. The actor does not join the party by
    // this; the returned address is what addPartyMember takes.
    setListEntry(actorList_, id, actor);
    return actor;
}

void HostGame::addDefaultActor(std::int32_t id, std::string_view defaultTitle) {
    const HostAddress record = makeRecord<record::DefaultActor>();
    setSlotText(record + offset::defaultActorTitle, defaultTitle);
    setListEntry(databaseActors_, id, record);
}

// The namespace must be spelled out, because inside the class the plain name finds this method
// itself.
void HostGame::addPartyMember(HostAddress actor) { winhost::addPartyMember(party_, actor); }

void HostGame::addMapEvent(std::int32_t id, std::string_view name) {
    // The name is not in the event but in a separate data record that the event points to.
    const HostAddress data = makeRecord<record::EventData>();
    setSlotText(data + offset::eventDataName, name);
    const HostAddress event = makeRecord<record::MapEvent>();
    setFieldWord(event, offset::methodTable, mapEventClass);
    setFieldWord(event, offset::mapEventData, data);
    setListEntry(eventList_, id, event);
}

// Lists the very record that the player's fixed location leads to, so that comparing addresses
// recognises it among the events.
void HostGame::placePlayerCharacter(std::int32_t id) { setListEntry(eventList_, id, playerCharacter_); }

void HostGame::addCatalogEntry(Catalog catalog, std::int32_t id, std::string_view name, std::string_view description) {
    const HostAddress entry = makeRecord<record::CatalogEntry>();
    setSlotText(entry + offset::catalogEntryName, name);
    setSlotText(entry + offset::catalogEntryDescription, description);
    // The inner read goes from the fixed location to its variable, the outer one from the variable
    // to the catalogue's list.
    setListEntry(readWord(readWord(catalogLocation(catalog))), id, entry);
}

// Builds the chain from its end: line records, the array of their addresses, the list with array
// and count, the holder, and last the script that points to the holder.
Script HostGame::makeScript(const std::vector<ScriptLineSpec>& lines) {
    Script made;
    const auto count = static_cast<std::uint32_t>(lines.size());
    const HostAddress array = allocateBlock(count * stride::lineEntry);
    for (std::uint32_t i = 0; i < count; ++i) {
        const HostAddress line = makeRecord<record::ScriptLine>();
        setFieldWord(line, offset::lineCommandCode, static_cast<std::uint32_t>(lines[i].code));
        setSlotText(line + offset::lineText, lines[i].text);
        // Positions count from 0 here, unlike the ids of the stores. The array and made.lines get
        // the same addresses in the same order, so lines[0] is the script's first line.
        writeWord(entryAt(array, i, stride::lineEntry), line);
        made.lines.push_back(line);
    }
    const HostAddress list = makeRecord<record::LineList>();
    setFieldWord(list, offset::lineListArray, array);
    setFieldWord(list, offset::lineListCount, count);
    const HostAddress holder = makeRecord<record::LineHolder>();
    setFieldWord(holder, offset::lineHolderList, list);
    made.script = makeRecord<record::EventScript>();
    setFieldWord(made.script, offset::scriptLineHolder, holder);
    return made;
}

// A closed gate is a null in the host variable. The gate object itself is kept, so opening again
// restores the same address.
void HostGame::setDialogGate(bool open) { holdIn(location::dialogGate, open ? gateObject_ : 0); }

void HostGame::setGameWindow(HWND window) {
    setFieldWord(secondWindowRecord_, offset::windowHandle, addressOf(window));
}

}  // namespace quillfold::winhost
