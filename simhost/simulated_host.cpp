#include "simhost/simulated_host.hpp"
#include "host/host_records.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

namespace quillfold::simhost {
namespace {

namespace location = host::location;
namespace offset = host::offset;

constexpr std::uint32_t pageSize = 4096;
constexpr std::uint32_t blockAlignment = 16;
constexpr std::uint32_t blockGap = 16;  // unmapped bytes after each block, so overruns fault
constexpr std::uint8_t freshResizeByte = 0xCD;  // grown bytes are not zero: the binding must zero them

// A host string block: a reference count, the signed length, the bytes and a terminator.
constexpr std::uint32_t stringHeader = 8;

// Record sizes: each record reaches just past the last field the binding may touch.
constexpr std::uint32_t gameStateSize = sizeof(host::record::GameState);
constexpr std::uint32_t actorSize = sizeof(host::record::Actor);
constexpr std::uint32_t defaultActorSize = sizeof(host::record::DefaultActor);
constexpr std::uint32_t mapSize = sizeof(host::record::Map);
constexpr std::uint32_t mapEventSize = sizeof(host::record::MapEvent);
constexpr std::uint32_t eventDataSize = sizeof(host::record::EventData);
constexpr std::uint32_t catalogEntrySize = sizeof(host::record::CatalogEntry);
constexpr std::uint32_t scriptSize = sizeof(host::record::EventScript);
constexpr std::uint32_t lineHolderSize = sizeof(host::record::LineHolder);
constexpr std::uint32_t lineListSize = sizeof(host::record::LineList);
constexpr std::uint32_t scriptLineSize = sizeof(host::record::ScriptLine);
constexpr std::uint32_t firstWindowRecordSize = sizeof(host::record::FirstWindow);
constexpr std::uint32_t secondWindowRecordSize = sizeof(host::record::SecondWindow);
constexpr std::uint32_t actorMethodTableSize = sizeof(host::record::ActorMethodTable);
constexpr std::uint32_t plainObjectSize = 16;


SimulatedHost* currentHost = nullptr;

std::string hex(std::uint32_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

[[noreturn]] void setupFault(const std::string& what) {
    std::fprintf(stderr, "simulated host: %s\n", what.c_str());
    std::abort();
}

// Calls action(page address, first offset in the page, byte count) for each page that the
// range [address, address + size) touches, in order.
template <typename Action>
void forEachPageSpan(HostAddress address, std::uint32_t size, Action action) {
    std::uint64_t at = address;
    const std::uint64_t end = std::uint64_t{address} + size;
    while (at < end) {
        const auto inPage = static_cast<std::uint32_t>(at % pageSize);
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(pageSize - inPage, end - at));
        action(static_cast<HostAddress>(at), inPage, count);
        at += count;
    }
}

}  // namespace

struct SimulatedHost::Page {
    std::array<std::uint8_t, pageSize> bytes{};
    std::bitset<pageSize> mapped;
};

SimulatedHost::SimulatedHost() : previous_(currentHost) {
    currentHost = this;
    placeFixedLocations();
    map(moduleSlotAddress, 4);
    actorMethodTable_ = allocate(actorMethodTableSize);
    pokeWord(actorMethodTable_ + offset::methodHostActorName, actorNameMethod);
}

SimulatedHost::~SimulatedHost() {
    if (currentHost == this) currentHost = previous_;
}

SimulatedHost& SimulatedHost::current() {
    if (currentHost == nullptr) setupFault("the binding used the port with no simulated host alive");
    return *currentHost;
}

void SimulatedHost::placeFixedLocations() {
    for (const host::FixedLocation& fixed : host::fixedLocations) {
        map(fixed.address, 4);
        pokeWord(fixed.address, allocate(4));
    }
}

// ---- Memory ----

SimulatedHost::Page* SimulatedHost::pageFor(HostAddress address) const {
    const std::uint32_t number = address / pageSize;
    if (cachedPage_ != nullptr && cachedPageNumber_ == number) return cachedPage_;
    const auto found = pages_.find(number);
    if (found == pages_.end()) return nullptr;
    cachedPageNumber_ = number;
    cachedPage_ = found->second.get();
    return cachedPage_;
}

SimulatedHost::Page& SimulatedHost::mappedPage(HostAddress address) {
    if (Page* page = pageFor(address)) return *page;
    auto& page = pages_[address / pageSize];
    page = std::make_unique<Page>();
    return *page;
}

void SimulatedHost::map(HostAddress address, std::uint32_t size) {
    forEachPageSpan(address, size, [this](HostAddress at, std::uint32_t inPage, std::uint32_t count) {
        Page& page = mappedPage(at);
        for (std::uint32_t index = inPage; index < inPage + count; ++index) page.mapped.set(index);
        std::memset(page.bytes.data() + inPage, 0, count);
    });
}

void SimulatedHost::unmap(HostAddress address, std::uint32_t size) {
    forEachPageSpan(address, size, [this](HostAddress at, std::uint32_t inPage, std::uint32_t count) {
        if (Page* page = pageFor(at)) {
            for (std::uint32_t index = inPage; index < inPage + count; ++index) page->mapped.reset(index);
        }
    });
}

bool SimulatedHost::isMapped(HostAddress address, std::uint32_t size) const {
    if (std::uint64_t{address} + size > 0x1'0000'0000ULL) return false;
    bool mapped = true;
    forEachPageSpan(address, size, [this, &mapped](HostAddress at, std::uint32_t inPage, std::uint32_t count) {
            const Page* page = pageFor(at);
            for (std::uint32_t index = inPage; mapped && index < inPage + count; ++index) {
                mapped = page != nullptr && page->mapped.test(index);
            }
        });
    return mapped;
}

HostAddress SimulatedHost::allocate(std::uint32_t size) {
    const HostAddress block = nextBlock_;
    const std::uint64_t next = (std::uint64_t{block} + size + blockAlignment - 1) / blockAlignment * blockAlignment + blockGap;
    if (next > blockRegionEnd) setupFault("the block region is exhausted");
    nextBlock_ = static_cast<HostAddress>(next);
    map(block, size);
    blocks_[block] = size;
    return block;
}

HostAddress SimulatedHost::reclaim(HostAddress block, std::uint32_t size) {
    if (blocks_.contains(block) || isMapped(block, size)) setupFault("reuse of " + hex(block) + ", which is in use");
    map(block, size);
    blocks_[block] = size;
    return block;
}

void SimulatedHost::release(HostAddress block) {
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) setupFault("release of " + hex(block) + ", which is no live block");
    unmap(block, found->second);
    blocks_.erase(found);
}

bool SimulatedHost::isLiveBlock(HostAddress block) const { return blocks_.contains(block); }

std::uint32_t SimulatedHost::blockSize(HostAddress block) const {
    const auto found = blocks_.find(block);
    return found == blocks_.end() ? 0 : found->second;
}

std::uint8_t SimulatedHost::peekByte(HostAddress address) const {
    const Page* page = pageFor(address);
    return page != nullptr && page->mapped.test(address % pageSize) ? page->bytes[address % pageSize] : 0;
}

std::uint32_t SimulatedHost::peekWord(HostAddress address) const {
    std::uint32_t word = 0;
    for (std::uint32_t byte = 0; byte < 4; ++byte) {
        word |= std::uint32_t{peekByte(address + byte)} << (8 * byte);
    }
    return word;
}

void SimulatedHost::pokeByte(HostAddress address, std::uint8_t value) {
    if (!isMapped(address)) setupFault("write to unmapped " + hex(address));
    pageFor(address)->bytes[address % pageSize] = value;
}

void SimulatedHost::pokeWord(HostAddress address, std::uint32_t value) {
    for (std::uint32_t byte = 0; byte < 4; ++byte) {
        pokeByte(address + byte, static_cast<std::uint8_t>(value >> (8 * byte)));
    }
}

void SimulatedHost::copyBytes(HostAddress from, HostAddress to, std::uint32_t count) {
    std::vector<std::uint8_t> buffer(count);
    std::uint32_t done = 0;
    forEachPageSpan(from, count, [&](HostAddress at, std::uint32_t inPage, std::uint32_t span) {
        std::memcpy(buffer.data() + done, mappedPage(at).bytes.data() + inPage, span);
        done += span;
    });
    done = 0;
    forEachPageSpan(to, count, [&](HostAddress at, std::uint32_t inPage, std::uint32_t span) {
        std::memcpy(mappedPage(at).bytes.data() + inPage, buffer.data() + done, span);
        done += span;
    });
}

void SimulatedHost::fillBytes(HostAddress address, std::uint32_t count, std::uint8_t value) {
    forEachPageSpan(address, count, [&](HostAddress at, std::uint32_t inPage, std::uint32_t span) {
        std::memset(mappedPage(at).bytes.data() + inPage, value, span);
    });
}

// ---- Host strings ----

HostAddress SimulatedHost::newHostString(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    const HostAddress block = allocate(stringHeader + length + 1);
    const HostAddress first = block + stringHeader;
    pokeWord(block, 1);
    pokeWord(host::hostStringLengthField(first), length);
    for (std::uint32_t index = 0; index < length; ++index) {
        pokeByte(first + index, static_cast<std::uint8_t>(bytes[index]));
    }
    liveStrings_[first] = block;
    return first;
}

void SimulatedHost::putHostString(HostAddress slot, std::string_view bytes) {
    const HostAddress old = peekWord(slot);
    if (const auto found = liveStrings_.find(old); found != liveStrings_.end()) {
        release(found->second);
        liveStrings_.erase(found);
    }
    pokeWord(slot, newHostString(bytes));
}

std::string SimulatedHost::hostStringIn(HostAddress slot) const {
    const HostAddress first = peekWord(slot);
    if (first == 0) return {};
    const auto length = static_cast<std::int32_t>(peekWord(host::hostStringLengthField(first)));
    std::string text;
    for (std::int32_t index = 0; index < length; ++index) {
        text += static_cast<char>(peekByte(first + static_cast<HostAddress>(index)));
    }
    return text;
}

// ---- Host variables and lists ----

HostAddress SimulatedHost::objectOf(HostAddress location) const {
    const HostAddress variable = variableOf(location);
    return variable == 0 ? 0 : peekWord(variable);
}

void SimulatedHost::setObjectOf(HostAddress location, HostAddress object) {
    const HostAddress variable = variableOf(location);
    if (variable == 0) setupFault("the fixed location " + hex(location) + " holds no variable");
    pokeWord(variable, object);
}

HostAddress SimulatedHost::newObject(std::uint32_t size, HostAddress methodTable) {
    const HostAddress object = allocate(size);
    pokeWord(object + offset::methodTable, methodTable);
    return object;
}

HostAddress SimulatedHost::newList() {
    const HostAddress list = newObject(plainObjectSize);
    lists_[list];
    return list;
}

void SimulatedHost::setListEntry(HostAddress list, std::int32_t id, HostAddress entry) {
    const auto found = lists_.find(list);
    if (found == lists_.end()) setupFault(hex(list) + " is no host list");
    found->second[id] = entry;
}

HostAddress SimulatedHost::listAt(HostAddress location) {
    HostAddress list = objectOf(location);
    if (list == 0) {
        list = newList();
        setObjectOf(location, list);
    }
    return list;
}

// ---- Game state ----

HostAddress SimulatedHost::setGameState(const std::vector<std::int32_t>& variables,
                                        const std::vector<std::uint8_t>& switches) {
    const HostAddress game = newObject(gameStateSize);
    const auto variableEntries = static_cast<std::uint32_t>(variables.size());
    const auto switchEntries = static_cast<std::uint32_t>(switches.size());
    const HostAddress variableBlock = variableEntries == 0 ? 0 : allocate(variableEntries * 4);
    const HostAddress switchBlock = switchEntries == 0 ? 0 : allocate(switchEntries);
    for (std::uint32_t index = 0; index < variableEntries; ++index) {
        pokeWord(variableBlock + index * 4, static_cast<std::uint32_t>(variables[index]));
    }
    for (std::uint32_t index = 0; index < switchEntries; ++index) pokeByte(switchBlock + index, switches[index]);
    pokeWord(game + offset::variableCount, variableEntries);
    pokeWord(game + offset::variableStore, variableBlock);
    pokeWord(game + offset::switchCount, switchEntries);
    pokeWord(game + offset::switchStore, switchBlock);
    setObjectOf(location::gameState, game);
    return game;
}

HostAddress SimulatedHost::gameStateObject() const {
    const HostAddress game = objectOf(location::gameState);
    if (game == 0) setupFault("there is no game state");
    return game;
}

std::int32_t SimulatedHost::variableCount() const {
    return static_cast<std::int32_t>(peekWord(gameStateObject() + offset::variableCount));
}
std::int32_t SimulatedHost::switchCount() const {
    return static_cast<std::int32_t>(peekWord(gameStateObject() + offset::switchCount));
}
HostAddress SimulatedHost::variableStore() const { return peekWord(gameStateObject() + offset::variableStore); }
HostAddress SimulatedHost::switchStore() const { return peekWord(gameStateObject() + offset::switchStore); }

// ---- Actors ----

HostAddress SimulatedHost::newActorObject(std::int32_t ownId, std::string_view name, std::string_view title) {
    const HostAddress actor = newObject(actorSize, actorMethodTable_);
    pokeWord(actor + offset::actorId, static_cast<std::uint32_t>(ownId));
    putHostString(actor + offset::actorTitle, title);
    actorNames_[actor] = std::string(name);
    return actor;
}

HostAddress SimulatedHost::addActor(const ActorSpec& actor) {
    const HostAddress object = newActorObject(actor.ownId.value_or(actor.id), actor.name, actor.title);
    setListEntry(listAt(location::actorList), actor.id, object);
    return object;
}

HostAddress SimulatedHost::addDefaultActorRecord(std::int32_t id, std::string_view defaultTitle) {
    const HostAddress record = newObject(defaultActorSize);
    putHostString(record + offset::defaultActorTitle, defaultTitle);
    setListEntry(listAt(location::databaseActors), id, record);
    return record;
}

// ---- Map, player's character, party ----

HostAddress SimulatedHost::setCurrentMap() {
    const HostAddress map = newObject(mapSize);
    currentMapEvents_ = newList();
    pokeWord(map + offset::mapEventList, currentMapEvents_);
    setObjectOf(location::currentMap, map);
    return map;
}

HostAddress SimulatedHost::addMapObject(std::int32_t id, HostAddress object) {
    if (currentMapEvents_ == 0 || objectOf(location::currentMap) == 0) setCurrentMap();
    setListEntry(currentMapEvents_, id, object);
    return object;
}

HostAddress SimulatedHost::addMapEventWithoutData(std::int32_t id) {
    return addMapObject(id, newObject(mapEventSize, host::mapEventClass));
}

HostAddress SimulatedHost::addMapEvent(std::int32_t id, std::string_view name) {
    const HostAddress event = addMapEventWithoutData(id);
    const HostAddress data = newObject(eventDataSize);
    putHostString(data + offset::eventDataName, name);
    pokeWord(event + offset::mapEventData, data);
    return event;
}

HostAddress SimulatedHost::setPlayerCharacter() {
    const HostAddress character = newObject(plainObjectSize, allocate(plainObjectSize));
    setObjectOf(location::playerCharacter, character);
    return character;
}

HostAddress SimulatedHost::setParty(const std::vector<HostAddress>& members) {
    const HostAddress party = newObject(plainObjectSize);
    parties_[party] = members;
    setObjectOf(location::party, party);
    return party;
}

// ---- Catalogues ----

HostAddress SimulatedHost::addCatalogEntry(HostAddress location, std::int32_t id, std::string_view name,
                                           std::string_view description) {
    const HostAddress entry = newObject(catalogEntrySize);
    putHostString(entry + offset::catalogEntryName, name);
    putHostString(entry + offset::catalogEntryDescription, description);
    setListEntry(listAt(location), id, entry);
    return entry;
}

// ---- Scripts ----

HostAddress SimulatedHost::addScript(const std::vector<ScriptLineSpec>& lines) {
    const HostAddress script = addScriptWithoutLineList();
    const HostAddress list = newObject(lineListSize);
    pokeWord(peekWord(script + offset::scriptLineHolder) + offset::lineHolderList, list);

    const auto count = static_cast<std::uint32_t>(lines.size());
    const HostAddress array = count == 0 ? 0 : allocate(count * 4);
    for (std::uint32_t index = 0; index < count; ++index) {
        const HostAddress line = newObject(scriptLineSize);
        pokeWord(line + offset::lineCommandCode, static_cast<std::uint32_t>(lines[index].code));
        putHostString(line + offset::lineText, lines[index].text);
        pokeWord(array + index * 4, line);
    }
    pokeWord(list + offset::lineListArray, array);
    pokeWord(list + offset::lineListCount, count);
    return script;
}

void SimulatedHost::rebuildScript(HostAddress script, const std::vector<ScriptLineSpec>& lines,
                                  std::size_t rotation) {
    const HostAddress holder = peekWord(script + offset::scriptLineHolder);
    const HostAddress list = holder == 0 ? 0 : peekWord(holder + offset::lineHolderList);
    if (list == 0) setupFault("the script " + hex(script) + " has no line list to rebuild");

    const HostAddress oldArray = peekWord(list + offset::lineListArray);
    const std::uint32_t oldCount = peekWord(list + offset::lineListCount);
    std::vector<HostAddress> freedLines;
    for (std::uint32_t index = 0; index < oldCount; ++index) {
        const HostAddress line = peekWord(oldArray + index * 4);
        putHostString(line + offset::lineText, {});
        release(line);
        freedLines.push_back(line);
    }
    const std::uint32_t arraySize = blockSize(oldArray);
    if (oldArray != 0) release(oldArray);

    const auto count = static_cast<std::uint32_t>(lines.size());
    HostAddress array = 0;
    if (count != 0) array = oldArray != 0 && count * 4 <= arraySize ? reclaim(oldArray, arraySize) : allocate(count * 4);
    for (std::uint32_t index = 0; index < count; ++index) {
        const HostAddress line = index < freedLines.size()
                                     ? reclaim(freedLines[(index + rotation) % freedLines.size()], scriptLineSize)
                                     : newObject(scriptLineSize);
        pokeWord(line + offset::lineCommandCode, static_cast<std::uint32_t>(lines[index].code));
        putHostString(line + offset::lineText, lines[index].text);
        pokeWord(array + index * 4, line);
    }
    pokeWord(list + offset::lineListArray, array);
    pokeWord(list + offset::lineListCount, count);
}

HostAddress SimulatedHost::addScriptWithoutHolder() { return newObject(scriptSize); }

HostAddress SimulatedHost::addScriptWithoutLineList() {
    const HostAddress script = addScriptWithoutHolder();
    pokeWord(script + offset::scriptLineHolder, newObject(lineHolderSize));
    return script;
}

HostAddress SimulatedHost::lineOf(HostAddress script, std::int32_t index) const {
    const HostAddress holder = peekWord(script + offset::scriptLineHolder);
    const HostAddress list = holder == 0 ? 0 : peekWord(holder + offset::lineHolderList);
    if (list == 0 || index < 0 || index >= static_cast<std::int32_t>(peekWord(list + offset::lineListCount))) {
        setupFault("the script " + hex(script) + " has no line " + std::to_string(index));
    }
    return peekWord(peekWord(list + offset::lineListArray) + static_cast<HostAddress>(index) * 4);
}

std::string SimulatedHost::textOf(HostAddress line) const { return hostStringIn(line + offset::lineText); }

// ---- Windows and the dialog gate ----

void SimulatedHost::setGameWindow(HostAddress handle) {
    const HostAddress first = newObject(firstWindowRecordSize);
    const HostAddress second = newObject(secondWindowRecordSize);
    pokeWord(first + offset::windowSecondRecord, second);
    pokeWord(second + offset::windowHandle, handle);
    setObjectOf(location::gameWindow, first);
    if (handle != 0 && !windows_.contains(handle)) addWindow(handle);
}

void SimulatedHost::setGameWindowWithoutSecondRecord() {
    setObjectOf(location::gameWindow, newObject(firstWindowRecordSize));
}

void SimulatedHost::addWindow(HostAddress handle, std::uint32_t style, HostAddress root) {
    windows_[handle] = Window{style, root == 0 ? handle : root, true};
}

void SimulatedHost::destroyWindow(HostAddress handle) {
    if (auto found = windows_.find(handle); found != windows_.end()) found->second.alive = false;
}

void SimulatedHost::openDialogGate() { setObjectOf(location::dialogGate, newObject(plainObjectSize)); }
void SimulatedHost::closeDialogGate() { setObjectOf(location::dialogGate, 0); }

// ---- Records ----

std::vector<RoutineCall> SimulatedHost::callsOf(Routine routine) const {
    std::vector<RoutineCall> calls;
    std::copy_if(routineCalls_.begin(), routineCalls_.end(), std::back_inserter(calls),
                 [routine](const RoutineCall& call) { return call.routine == routine; });
    return calls;
}

void SimulatedHost::forgetHistory() {
    accesses_.clear();
    faults_.clear();
    routineCalls_.clear();
    misuses_.clear();
    messageBoxes_.clear();
    posted_.clear();
}

void SimulatedHost::record(AccessKind kind, HostAddress address, std::uint32_t size) {
    if (recordAccesses_) accesses_.push_back(Access{kind, address, size});
    if (!isMapped(address, size)) faults_.push_back(Access{kind, address, size});
}

void SimulatedHost::misuse(std::string what) { misuses_.push_back(std::move(what)); }

// ---- The port: memory ----

std::uint32_t SimulatedHost::portReadWord(HostAddress address) {
    record(AccessKind::read, address, 4);
    return peekWord(address);
}

void SimulatedHost::portWriteWord(HostAddress address, std::uint32_t value) {
    record(AccessKind::write, address, 4);
    for (std::uint32_t byte = 0; byte < 4; ++byte) {
        if (isMapped(address + byte)) pokeByte(address + byte, static_cast<std::uint8_t>(value >> (8 * byte)));
    }
}

std::uint8_t SimulatedHost::portReadByte(HostAddress address) {
    record(AccessKind::read, address, 1);
    return peekByte(address);
}

void SimulatedHost::portWriteByte(HostAddress address, std::uint8_t value) {
    record(AccessKind::write, address, 1);
    if (isMapped(address)) pokeByte(address, value);
}

void SimulatedHost::portReadBytes(HostAddress address, std::uint32_t count, char* destination) {
    record(AccessKind::read, address, count);
    for (std::uint32_t index = 0; index < count; ++index) {
        destination[index] = static_cast<char>(peekByte(address + index));
    }
}

// ---- The port: host routines ----

HostAddress SimulatedHost::portListEntry(HostAddress list, std::int32_t id) {
    HostAddress entry = 0;
    if (const auto found = lists_.find(list); found == lists_.end()) {
        misuse("hostListEntry on " + hex(list) + ", which is no host list");
    } else if (const auto item = found->second.find(id); item != found->second.end()) {
        entry = item->second;
    }
    routineCalls_.push_back({Routine::hostListEntry, list, static_cast<std::uint32_t>(id), 0, {}, entry});
    return entry;
}

void SimulatedHost::portResize(HostAddress blockField, std::int32_t newSize) {
    routineCalls_.push_back({Routine::hostResize, blockField, static_cast<std::uint32_t>(newSize), 0, {}, 0});
    if (!isMapped(blockField, 4)) return misuse("hostResize of the unmapped field " + hex(blockField));
    if (newSize < 0) return misuse("hostResize to the negative size " + std::to_string(newSize));
    const HostAddress old = peekWord(blockField);
    if (old != 0 && !isLiveBlock(old)) return misuse("hostResize of " + hex(old) + ", which is no live block");

    const auto size = static_cast<std::uint32_t>(newSize);
    HostAddress grown = 0;
    if (size != 0) {
        grown = allocate(size);
        const std::uint32_t kept = old == 0 ? 0 : std::min(blockSize(old), size);
        copyBytes(old, grown, kept);
        fillBytes(grown + kept, size - kept, freshResizeByte);
    }
    if (old != 0) release(old);  // always moves: a stale reference to the old block faults
    pokeWord(blockField, grown);
}

void SimulatedHost::portStringRelease(HostAddress slot) {
    routineCalls_.push_back({Routine::hostStringRelease, slot, 0, 0, {}, 0});
    if (!isMapped(slot, 4)) return misuse("hostStringRelease of the unmapped slot " + hex(slot));
    const HostAddress first = peekWord(slot);
    if (first == 0) return misuse("hostStringRelease of the null slot " + hex(slot));
    const auto found = liveStrings_.find(first);
    if (found == liveStrings_.end()) {
        return misuse("hostStringRelease of " + hex(first) + ", which is no live host string (released twice?)");
    }
    release(found->second);
    liveStrings_.erase(found);
    pokeWord(slot, 0);
}

void SimulatedHost::portStringSet(HostAddress slot, const char* bytes, std::int32_t count) {
    const std::string text = count > 0 ? std::string(bytes, static_cast<std::size_t>(count)) : std::string();
    routineCalls_.push_back({Routine::hostStringSet, slot, 0, static_cast<std::uint32_t>(count), text, 0});
    if (!isMapped(slot, 4)) return misuse("hostStringSet on the unmapped slot " + hex(slot));
    if (count < 1) return misuse("hostStringSet with the count " + std::to_string(count));
    if (peekWord(slot) != 0) misuse("hostStringSet on the slot " + hex(slot) + ", which holds a string");
    pokeWord(slot, newHostString(text));
    routineCalls_.back().result = peekWord(slot);
}

HostAddress SimulatedHost::portPartyMember(HostAddress party, std::int32_t index) {
    HostAddress member = 0;
    if (const auto found = parties_.find(party); found == parties_.end()) {
        misuse("hostPartyMember on " + hex(party) + ", which is no party");
    } else if (index >= 0 && static_cast<std::size_t>(index) < found->second.size()) {
        member = found->second[static_cast<std::size_t>(index)];
    }
    routineCalls_.push_back({Routine::hostPartyMember, party, static_cast<std::uint32_t>(index), 0, {}, member});
    return member;
}

void SimulatedHost::portActorName(HostAddress method, HostAddress actor, HostAddress slot) {
    const auto found = actorNames_.find(actor);
    const std::string name = found == actorNames_.end() ? std::string() : found->second;
    routineCalls_.push_back({Routine::hostActorName, method, actor, slot, name, 0});
    if (method != actorNameMethod) return misuse("hostActorName called at " + hex(method) + ", no actor's method");
    if (found == actorNames_.end()) return misuse("hostActorName for " + hex(actor) + ", which is no actor");
    if (!isMapped(slot, 4)) return misuse("hostActorName into the unmapped slot " + hex(slot));
    if (peekWord(slot) != 0) return misuse("hostActorName into the slot " + hex(slot) + ", which holds a string");
    pokeWord(slot, newHostString(name));
    routineCalls_.back().result = peekWord(slot);
}

// ---- The port: user interface ----

std::int32_t SimulatedHost::portGetWindowLong(HostAddress window, std::int32_t index) {
    const auto found = windows_.find(window);
    if (index != host::windows::gwlStyle || found == windows_.end() || !found->second.alive) return 0;
    return static_cast<std::int32_t>(found->second.style);
}

HostAddress SimulatedHost::portGetAncestor(HostAddress window, std::uint32_t flags) {
    const auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.alive) return 0;
    return flags == host::windows::gaRoot ? found->second.root : window;
}

std::int32_t SimulatedHost::portMessageBox(HostAddress owner, const char* text, const char* caption,
                                           std::uint32_t type) {
    messageBoxes_.push_back(MessageBoxCall{owner, text, caption, type});
    if (whileBoxOpen_) whileBoxOpen_();
    return messageBoxAnswer_;
}

bool SimulatedHost::portIsWindow(HostAddress window) {
    const auto found = windows_.find(window);
    return found != windows_.end() && found->second.alive;
}

bool SimulatedHost::portPostMessage(HostAddress window, std::uint32_t message, std::uint32_t wParam,
                                    std::int32_t lParam) {
    posted_.push_back(PostedMessage{window, message, wParam, lParam});
    return portIsWindow(window);
}

}  // namespace quillfold::simhost
