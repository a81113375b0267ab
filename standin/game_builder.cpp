#include "standin/game_builder.hpp"

#include <cstdio>
#include <cstdlib>

#include "host/host_records.hpp"

namespace quillfold::standin {
namespace {

namespace location = host::location;
namespace offset = host::offset;
namespace record = host::record;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "game builder: %s\n", what.c_str());
    std::abort();
}

template <typename Record>
constexpr std::uint32_t sizeOf() {
    return static_cast<std::uint32_t>(sizeof(Record));
}

// An object only ever compared by address or read through a routine: any host object does.
constexpr std::uint32_t plainObjectSize = 16;

std::string_view nameOf(HostAddress fixed) {
    for (const host::FixedLocation& location : host::fixedLocations) {
        if (location.address == fixed) return location.name;
    }
    // fail does not return, so an address outside the table ends the program here and no value is
    // needed after the loop.
    fail("no fixed location at " + std::to_string(fixed));
}

std::string_view catalogName(expansion::Catalog catalog) { return nameOf(host::catalogLocation(catalog)); }

}  // namespace

GameBuilder::GameBuilder(HostMemory& memory, HostObjects& objects, AddressNames& names)
    : memory_(memory), objects_(objects), names_(names) {}

// ---- Host variables ----

void GameBuilder::placeHostVariables() {
    // Each location gets a variable of its own, one address wide. Objects can then be swapped by
    // writing the variable, while the fixed location keeps its value.
    for (const host::FixedLocation& fixed : host::fixedLocations) {
        const HostAddress variable = memory_.allocate(sizeof(HostAddress));
        memory_.setWord(fixed.address, variable);
        names_.add(variable, "variable " + std::string(fixed.name));
    }
    const HostAddress methods = objects_.actorMethodTable();
    names_.add(methods, "actorMethods");
    // The routine's address is read back from the method table, so the name follows whatever
    // address HostObjects put there.
    names_.add(memory_.word(methods + offset::methodHostActorName), "hostActorName");
}

HostAddress GameBuilder::variableOf(HostAddress location) const { return memory_.word(location); }

// Gives 0 both for a location without a variable and for a variable that holds null. Callers that
// must tell these apart go through setObjectOf, which fails on the first.
HostAddress GameBuilder::objectOf(HostAddress location) const {
    const HostAddress variable = variableOf(location);
    return variable == 0 ? 0 : memory_.word(variable);
}

void GameBuilder::setObjectOf(HostAddress location, HostAddress object) {
    const HostAddress variable = variableOf(location);
    // Without this check the object would be written to address 0.
    if (variable == 0) fail("the fixed location " + std::string(nameOf(location)) + " holds no variable");
    memory_.setWord(variable, object);
}

// ---- Host strings ----

std::string GameBuilder::slotText(HostAddress slot) const {
    // A slot holds the address of the first text byte, and the length field is found from that
    // address. A null slot reads as empty text.
    const HostAddress first = memory_.word(slot);
    if (first == 0) return {};
    const auto length = static_cast<std::int32_t>(memory_.word(host::hostStringLengthField(first)));
    // The length is taken as signed, so a negative one reads as empty text instead of a huge byte
    // count.
    return length <= 0 ? std::string() : memory_.bytes(first, static_cast<std::uint32_t>(length));
}

// The old string is released before the slot is overwritten, since its address is lost afterwards.
// Empty text is stored as null, not as a string of length 0. The slot must hold null or a live
// host string, in a fresh record too, or the release gets a stray address.
void GameBuilder::setSlotText(HostAddress slot, std::string_view bytes) {
    const HostAddress old = memory_.word(slot);
    if (old != 0) objects_.releaseHostString(old);
    memory_.setWord(slot, bytes.empty() ? 0 : objects_.makeHostString(bytes));
}

// ---- Records ----

HostAddress GameBuilder::newObject(std::uint32_t size, HostAddress methodTable, std::string name) {
    const HostAddress object = memory_.allocate(size);
    memory_.setWord(object + offset::methodTable, methodTable);
    // A record may be made without a name: newLine does so and lets writeLine name it.
    if (!name.empty()) names_.add(object, std::move(name));
    return object;
}

HostAddress GameBuilder::listAt(HostAddress location, std::string_view name) {
    HostAddress list = objectOf(location);
    // The list is stored in its host variable, so the next call for the same location finds it and
    // adds to it instead of starting another.
    if (list == 0) {
        list = objects_.newList();
        names_.add(list, std::string(name));
        setObjectOf(location, list);
    }
    return list;
}

// ---- Game state ----

HostAddress GameBuilder::setGameState(const std::vector<std::int32_t>& variables,
                                      const std::vector<std::uint8_t>& switches) {
    const HostAddress game = newObject(sizeOf<record::GameState>(), 0, "gameState");
    names_.add(game + offset::variableStore, "gameState.variableStore");
    names_.add(game + offset::switchStore, "gameState.switchStore");
    const auto variableEntries = static_cast<std::uint32_t>(variables.size());
    const auto switchEntries = static_cast<std::uint32_t>(switches.size());
    // No entries means a null store with count 0, not a block of size 0. growStore tests for that
    // null before it copies.
    const HostAddress variableBlock = variableEntries == 0 ? 0 : memory_.allocate(variableEntries * host::stride::variableEntry);
    const HostAddress switchBlock = switchEntries == 0 ? 0 : memory_.allocate(switchEntries * host::stride::switchEntry);
    for (std::uint32_t index = 0; index < variableEntries; ++index) {
        memory_.setWord(host::entryAt(variableBlock, index, host::stride::variableEntry),
                        static_cast<std::uint32_t>(variables[index]));
    }
    for (std::uint32_t index = 0; index < switchEntries; ++index) {
        memory_.setByte(host::entryAt(switchBlock, index, host::stride::switchEntry), switches[index]);
    }
    memory_.setWord(game + offset::variableCount, variableEntries);
    memory_.setWord(game + offset::variableStore, variableBlock);
    memory_.setWord(game + offset::switchCount, switchEntries);
    memory_.setWord(game + offset::switchStore, switchBlock);
    setObjectOf(location::gameState, game);
    return game;
}

HostAddress GameBuilder::gameStateObject() const {
    const HostAddress game = objectOf(location::gameState);
    if (game == 0) fail("there is no game state");
    return game;
}

// Makes ids 1 to count exist and never shrinks the store. Growing moves it: going from 3 variables
// to 7 allocates a block of 7, copies the first 3, releases the old block and then writes the new
// address and count.
void GameBuilder::growStore(bool variables, std::int32_t count) {
    if (objectOf(location::gameState) == 0) setGameState({}, {});
    const HostAddress game = gameStateObject();
    const host::FieldOffset countField = variables ? offset::variableCount : offset::switchCount;
    const host::FieldOffset storeField = variables ? offset::variableStore : offset::switchStore;
    const std::uint32_t stride = variables ? host::stride::variableEntry : host::stride::switchEntry;
    const auto old = static_cast<std::int32_t>(memory_.word(game + countField));
    // The store stays where it is when the id already exists, so its address changes only with
    // growth.
    if (count <= old) return;
    const HostAddress oldStore = memory_.word(game + storeField);
    const HostAddress store = memory_.allocate(static_cast<std::uint32_t>(count) * stride);
    if (oldStore != 0) {
        // Only the old entries are copied; those between them and the new id keep what the
        // allocation gave them.
        memory_.setBytes(store, memory_.bytes(oldStore, static_cast<std::uint32_t>(old) * stride));
        memory_.release(oldStore);
    }
    memory_.setWord(game + storeField, store);
    memory_.setWord(game + countField, static_cast<std::uint32_t>(count));
}

void GameBuilder::setVariable(std::int32_t id, std::int32_t value) {
    // Ids start at 1 and entries at 0, so variable 7 is entry 6. A value of -15 is stored as the
    // word 0xFFFFFFF1, and variable() casts it back to -15.
    if (id < 1) fail("variable " + std::to_string(id) + " does not exist");
    growStore(true, id);
    // The store address is fetched after growStore, which may have moved the block.
    memory_.setWord(host::entryAt(variableStore(), static_cast<std::uint32_t>(id - 1), host::stride::variableEntry),
                    static_cast<std::uint32_t>(value));
}

void GameBuilder::setSwitch(std::int32_t id, std::uint8_t value) {
    if (id < 1) fail("switch " + std::to_string(id) + " does not exist");
    growStore(false, id);
    memory_.setByte(host::entryAt(switchStore(), static_cast<std::uint32_t>(id - 1), host::stride::switchEntry), value);
}

std::int32_t GameBuilder::variable(std::int32_t id) const {
    // Reading never grows the store, unlike setVariable. With no game state at all, variableCount
    // fails before the range is compared.
    if (id < 1 || id > variableCount()) fail("variable " + std::to_string(id) + " is outside the store");
    return static_cast<std::int32_t>(
        memory_.word(host::entryAt(variableStore(), static_cast<std::uint32_t>(id - 1), host::stride::variableEntry)));
}

std::uint8_t GameBuilder::switchValue(std::int32_t id) const {
    if (id < 1 || id > switchCount()) fail("switch " + std::to_string(id) + " is outside the store");
    return memory_.byte(host::entryAt(switchStore(), static_cast<std::uint32_t>(id - 1), host::stride::switchEntry));
}

std::int32_t GameBuilder::variableCount() const {
    return static_cast<std::int32_t>(memory_.word(gameStateObject() + offset::variableCount));
}
std::int32_t GameBuilder::switchCount() const {
    return static_cast<std::int32_t>(memory_.word(gameStateObject() + offset::switchCount));
}
// Null while the store has no entries, and out of date once growStore has moved the block, so
// callers fetch it anew.
HostAddress GameBuilder::variableStore() const { return memory_.word(gameStateObject() + offset::variableStore); }
HostAddress GameBuilder::switchStore() const { return memory_.word(gameStateObject() + offset::switchStore); }

// ---- Actors ----

HostAddress GameBuilder::newActorObject(std::int32_t ownId, std::string_view name, std::string_view title) {
    const HostAddress actor =
        newObject(sizeOf<record::Actor>(), objects_.actorMethodTable(), "actor object " + std::to_string(ownId));
    memory_.setWord(actor + offset::actorId, static_cast<std::uint32_t>(ownId));
    setSlotText(actor + offset::actorTitle, title);
    // Only the title goes into a slot written here; how the actor's name is kept is left to
    // HostObjects.
    objects_.setActorName(actor, name);
    return actor;
}

// The id is the position in the actor list, while ownId is what the record says of itself. With id
// 3 and ownId 9, entry 3 holds a record whose id field is 9; without ownId both are 3.
HostAddress GameBuilder::addActor(const ActorSpec& actor) {
    const HostAddress object = newActorObject(actor.ownId.value_or(actor.id), actor.name, actor.title);
    // Replaces the name newActorObject gave, so the actor is known by its place in the list and
    // not by its own id.
    names_.add(object, "actor " + std::to_string(actor.id));
    objects_.setListEntry(listAt(location::actorList, "actorList"), actor.id, object);
    return object;
}

HostAddress GameBuilder::addDefaultActor(std::int32_t id, std::string_view defaultTitle) {
    const HostAddress entry = newObject(sizeOf<record::DefaultActor>(), 0, "defaultActor " + std::to_string(id));
    setSlotText(entry + offset::defaultActorTitle, defaultTitle);
    objects_.setListEntry(listAt(location::databaseActors, "databaseActors"), id, entry);
    return entry;
}

// ---- Map, player's character, party ----

HostAddress GameBuilder::setCurrentMap() {
    const HostAddress map = newObject(sizeOf<record::Map>(), 0, "currentMap");
    // The list is also remembered in the builder, where addMapObject finds it. Each new map starts
    // with a new list, and later objects go to that one.
    currentMapEvents_ = objects_.newList();
    names_.add(currentMapEvents_, "mapEvents");
    memory_.setWord(map + offset::mapEventList, currentMapEvents_);
    setObjectOf(location::currentMap, map);
    return map;
}

HostAddress GameBuilder::addMapObject(std::int32_t id, HostAddress object) {
    // Both are checked because they live apart: the list address in the builder, the map in its
    // host variable, which may have been set to null since.
    if (currentMapEvents_ == 0 || objectOf(location::currentMap) == 0) setCurrentMap();
    objects_.setListEntry(currentMapEvents_, id, object);
    return object;
}

// Sets the map event class but no data record; addMapEvent adds the data, with the name in it,
// afterwards.
HostAddress GameBuilder::addMapEventWithoutData(std::int32_t id) {
    return addMapObject(id, newObject(sizeOf<record::MapEvent>(), host::mapEventClass, "event " + std::to_string(id)));
}

HostAddress GameBuilder::addMapEvent(std::int32_t id, std::string_view name) {
    const HostAddress event = addMapEventWithoutData(id);
    const HostAddress data = newObject(sizeOf<record::EventData>(), 0, "event " + std::to_string(id) + " data");
    setSlotText(data + offset::eventDataName, name);
    memory_.setWord(event + offset::mapEventData, data);
    return event;
}

HostAddress GameBuilder::setPlayerCharacter() {
    // The inner object acts as the character's class: its address goes into the method table
    // field, where map events carry mapEventClass.
    const HostAddress character = newObject(plainObjectSize, newObject(plainObjectSize, 0, "player class"), "player");
    setObjectOf(location::playerCharacter, character);
    return character;
}

// Puts the very object of the player variable into the event list, so both hold the same address.
// An existing character is reused.
HostAddress GameBuilder::placePlayerCharacter(std::int32_t id) {
    HostAddress character = objectOf(location::playerCharacter);
    if (character == 0) character = setPlayerCharacter();
    return addMapObject(id, character);
}

HostAddress GameBuilder::setParty(const std::vector<HostAddress>& members) {
    const HostAddress party = objects_.newParty();
    names_.add(party, "party");
    // Members are handed over in the order given, before the new party replaces the one in the
    // host variable.
    for (const HostAddress member : members) objects_.addPartyMember(party, member);
    setObjectOf(location::party, party);
    return party;
}

void GameBuilder::addPartyMember(HostAddress actor) {
    HostAddress party = objectOf(location::party);
    if (party == 0) party = setParty({});
    objects_.addPartyMember(party, actor);
}

// ---- Catalogues ----

HostAddress GameBuilder::addCatalogEntry(expansion::Catalog catalog, std::int32_t id, std::string_view name,
                                         std::string_view description) {
    // The location's name serves twice: alone for the list, and followed by the id for the entry.
    const std::string catalogue(catalogName(catalog));
    const HostAddress entry = newObject(sizeOf<record::CatalogEntry>(), 0, catalogue + " " + std::to_string(id));
    setSlotText(entry + offset::catalogEntryName, name);
    setSlotText(entry + offset::catalogEntryDescription, description);
    objects_.setListEntry(listAt(host::catalogLocation(catalog), catalogue), id, entry);
    return entry;
}

// ---- Scripts ----

std::string GameBuilder::scriptName(HostAddress script) const {
    // Numbers exist only for scripts this builder made. Failure messages use this too, so a
    // foreign script address ends the program here with its own message.
    const auto found = scriptNumbers_.find(script);
    if (found != scriptNumbers_.end()) return "script " + std::to_string(found->second);
    fail("the script at " + std::to_string(script) + " was not made by this builder");
}

// Fills new and reused line records alike. The text slot must be null or hold a live string when
// this runs, because setSlotText releases what it finds.
void GameBuilder::writeLine(HostAddress line, const std::string& name, const ScriptLineSpec& content) {
    memory_.setWord(line + offset::lineCommandCode, static_cast<std::uint32_t>(content.code));
    setSlotText(line + offset::lineText, content.text);
    names_.add(line, name);
    names_.add(line + offset::lineText, name + " text");
}

HostAddress GameBuilder::newLine(const std::string& name, const ScriptLineSpec& line) {
    const HostAddress record = newObject(sizeOf<record::ScriptLine>());
    writeLine(record, name, line);
    return record;
}

HostAddress GameBuilder::addScriptWithoutHolder() {
    // Taken before the insertion, so the first script is number 0 and the second number 1.
    const std::size_t number = scriptNumbers_.size();
    const HostAddress script = newObject(sizeOf<record::EventScript>(), 0, "script " + std::to_string(number));
    scriptNumbers_.emplace(script, number);
    return script;
}

HostAddress GameBuilder::addScriptWithoutLineList() {
    const HostAddress script = addScriptWithoutHolder();
    const HostAddress holder = newObject(sizeOf<record::LineHolder>(), 0, scriptName(script) + " holder");
    memory_.setWord(script + offset::scriptLineHolder, holder);
    return script;
}

// Completes the chain from script to holder to line list to array to line records. With no lines
// the array is null and the count 0, but the list itself exists, which sets this apart from
// addScriptWithoutLineList.
HostAddress GameBuilder::addScript(const std::vector<ScriptLineSpec>& lines) {
    const HostAddress script = addScriptWithoutLineList();
    const std::string name = scriptName(script);
    const HostAddress list = newObject(sizeOf<record::LineList>(), 0, name + " lines");
    memory_.setWord(memory_.word(script + offset::scriptLineHolder) + offset::lineHolderList, list);

    const auto count = static_cast<std::uint32_t>(lines.size());
    const HostAddress array = count == 0 ? 0 : memory_.allocate(count * host::stride::lineEntry);
    if (array != 0) names_.add(array, name + " line array");
    for (std::uint32_t index = 0; index < count; ++index) {
        memory_.setWord(host::entryAt(array, index, host::stride::lineEntry),
                        newLine(name + " line " + std::to_string(index), lines[index]));
    }
    memory_.setWord(list + offset::lineListArray, array);
    memory_.setWord(list + offset::lineListCount, count);
    return script;
}

// Gives 0 whether the holder or its list is missing, so callers need only one test for an
// incomplete script.
HostAddress GameBuilder::lineListOf(HostAddress script) const {
    const HostAddress holder = memory_.word(script + offset::scriptLineHolder);
    return holder == 0 ? 0 : memory_.word(holder + offset::lineHolderList);
}

void GameBuilder::rebuildScript(HostAddress script, const std::vector<ScriptLineSpec>& lines, std::size_t rotation) {
    const HostAddress list = lineListOf(script);
    if (list == 0) fail("the script " + scriptName(script) + " has no line list to rebuild");
    const std::string name = scriptName(script);

    const HostAddress oldArray = memory_.word(list + offset::lineListArray);
    const std::uint32_t oldCount = memory_.word(list + offset::lineListCount);
    std::vector<HostAddress> freed;
    for (std::uint32_t index = 0; index < oldCount; ++index) {
        const HostAddress line = memory_.word(host::entryAt(oldArray, index, host::stride::lineEntry));
        // Releases the text while the slot still has its address; the zeroing of reused records
        // below would lose it.
        setSlotText(line + offset::lineText, {});
        freed.push_back(line);
    }
    const auto count = static_cast<std::uint32_t>(lines.size());
    std::vector<bool> reused(freed.size(), false);
    HostAddress array = oldArray;
    // The array is kept if the new lines fit its block, whatever the old count was: an array made
    // for 5 lines also serves 3. With no lines it is released and stays null, as addScript leaves
    // it.
    if (oldArray != 0 && (count == 0 || count * host::stride::lineEntry > memory_.blockSize(oldArray))) {
        memory_.release(oldArray);
        array = 0;
    }
    if (array == 0 && count != 0) {
        array = memory_.allocate(count * host::stride::lineEntry);
        names_.add(array, name + " line array");
    }
    // Clears the whole block, so entries past the new count read as null and not as addresses of
    // old lines.
    if (array != 0) memory_.setBytes(array, std::string(memory_.blockSize(array), '\0'));

    for (std::uint32_t index = 0; index < count; ++index) {
        const std::string lineName = name + " line " + std::to_string(index);
        HostAddress line = 0;
        // This test also keeps the modulo below from dividing by zero when there were no old
        // lines. Since the index stays under the divisor, no two new lines get the same record.
        if (index < freed.size()) {
            const std::size_t old = (index + rotation) % freed.size();
            line = freed[old];
            reused[old] = true;
            // Nothing of the old line survives, and writeLine finds a null text slot.
            memory_.setBytes(line, std::string(sizeOf<record::ScriptLine>(), '\0'));
            writeLine(line, lineName, lines[index]);
        } else {
            line = newLine(lineName, lines[index]);
        }
        memory_.setWord(host::entryAt(array, index, host::stride::lineEntry), line);
    }
    // Records are left over only when the script got shorter: from 3 lines to 2 with rotation 1,
    // old records 1 and 2 are reused and record 0 is released.
    for (std::size_t old = 0; old < freed.size(); ++old) {
        if (!reused[old]) memory_.release(freed[old]);
    }
    memory_.setWord(list + offset::lineListArray, array);
    memory_.setWord(list + offset::lineListCount, count);
}

// Links a new record into the array and leaves the old one allocated with its text, so its address
// can still be read. The index must lie within the array; it is not compared with the count.
HostAddress GameBuilder::replaceLine(HostAddress script, std::int32_t index, const ScriptLineSpec& line) {
    const HostAddress list = lineListOf(script);
    if (list == 0) fail("the script " + scriptName(script) + " has no line list");
    const HostAddress record = newLine(scriptName(script) + " line " + std::to_string(index), line);
    memory_.setWord(host::entryAt(memory_.word(list + offset::lineListArray), static_cast<std::uint32_t>(index),
                                  host::stride::lineEntry),
                    record);
    return record;
}

// Changes the number alone, not the array or the records, so a list can claim more or fewer lines
// than it has. A count of -1 is stored as 0xFFFFFFFF and lineCount returns it as -1.
void GameBuilder::setLineCount(HostAddress script, std::int32_t count) {
    const HostAddress list = lineListOf(script);
    if (list == 0) fail("the script " + scriptName(script) + " has no line list");
    memory_.setWord(list + offset::lineListCount, static_cast<std::uint32_t>(count));
}

std::int32_t GameBuilder::lineCount(HostAddress script) const {
    const HostAddress list = lineListOf(script);
    return list == 0 ? 0 : static_cast<std::int32_t>(memory_.word(list + offset::lineListCount));
}

HostAddress GameBuilder::lineOf(HostAddress script, std::int32_t index) const {
    const HostAddress list = lineListOf(script);
    // The list is tested first, and the index is held against the stored count, so setLineCount
    // also decides which lines can be asked for.
    if (list == 0 || index < 0 || index >= lineCount(script)) {
        fail("the script " + scriptName(script) + " has no line " + std::to_string(index));
    }
    return memory_.word(host::entryAt(memory_.word(list + offset::lineListArray), static_cast<std::uint32_t>(index),
                                      host::stride::lineEntry));
}

std::string GameBuilder::lineText(HostAddress line) const { return slotText(line + offset::lineText); }

std::int32_t GameBuilder::commandCode(HostAddress line) const {
    return static_cast<std::int32_t>(memory_.word(line + offset::lineCommandCode));
}

// ---- Windows and the dialog gate ----

void GameBuilder::setGameWindow(HostAddress handle) {
    // The handle sits two records deep: the variable leads to the first record, that to the
    // second, and the second holds the handle. A handle of 0 still builds both records but gets no
    // window name.
    const HostAddress first = newObject(sizeOf<record::FirstWindow>(), 0, "gameWindow record");
    const HostAddress second = newObject(sizeOf<record::SecondWindow>(), 0, "gameWindow second record");
    memory_.setWord(first + offset::windowSecondRecord, second);
    memory_.setWord(second + offset::windowHandle, handle);
    setObjectOf(location::gameWindow, first);
    if (handle != 0) names_.addWindow(handle, "gameWindow");
}

void GameBuilder::setGameWindowWithoutSecondRecord() {
    setObjectOf(location::gameWindow, newObject(sizeOf<record::FirstWindow>(), 0, "gameWindow record"));
}

// An open gate is simply a variable that is not null, so a plain object is enough. Closing writes
// null and leaves that object allocated.
void GameBuilder::openDialogGate() { setObjectOf(location::dialogGate, newObject(plainObjectSize, 0, "dialogGate")); }
void GameBuilder::closeDialogGate() { setObjectOf(location::dialogGate, 0); }

}  // namespace quillfold::standin
