#include "bench/flat_host.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host_port.hpp"
#include "host/window_constants.hpp"
#include "host/host_records.hpp"

namespace quillfold::bench {
namespace {

namespace location = host::location;
namespace offset = host::offset;

// Covers the host's image with its fixed locations and, above it, the blocks made here.
constexpr HostAddress memoryStart = 0x00400000;
constexpr HostAddress blocksStart = 0x00600000;
constexpr std::uint32_t memorySize = 64u << 20;
constexpr std::uint32_t stringHeader = 8;  // reference count and length, as the host has them

FlatHost* currentHost = nullptr;

[[noreturn]] void fault(const char* what, HostAddress address) {
    std::fprintf(stderr, "flat host: %s at 0x%x\n", what, address);
    std::abort();
}

std::uint32_t capacityFor(std::uint32_t length) { return (length + 15) / 16 * 16; }

}  // namespace

FlatHost::FlatHost() : memory_(memorySize), next_(blocksStart) {
    currentHost = this;
    for (const host::FixedLocation& fixed : host::fixedLocations) setWord(fixed.address, allocate(4));
    moduleSlot_ = allocate(4);
    actorMethodTable_ = allocate(sizeof(host::record::ActorMethodTable));
}

FlatHost::~FlatHost() { currentHost = nullptr; }

FlatHost& FlatHost::current() {
    if (currentHost == nullptr) fault("no flat host", 0);
    return *currentHost;
}

std::size_t FlatHost::index(HostAddress address, std::uint32_t size) const {
    if (address < memoryStart || std::uint64_t{address} + size > std::uint64_t{memoryStart} + memorySize) {
        fault("access outside the host's memory", address);
    }
    return address - memoryStart;
}

HostAddress FlatHost::allocate(std::uint32_t size) {
    const HostAddress block = next_;
    next_ += (size + 15) / 16 * 16 + 16;
    static_cast<void>(index(block, size));  // faults when the memory is used up
    return block;
}

std::uint32_t FlatHost::word(HostAddress address) const {
    std::uint32_t value;
    std::memcpy(&value, memory_.data() + index(address, 4), 4);
    return value;
}

void FlatHost::setWord(HostAddress address, std::uint32_t value) {
    std::memcpy(memory_.data() + index(address, 4), &value, 4);
}

void FlatHost::copyOut(HostAddress address, std::uint32_t count, char* destination) const {
    std::memcpy(destination, memory_.data() + index(address, count), count);
}

std::string FlatHost::textIn(HostAddress slot) const {
    const HostAddress first = word(slot);
    if (first == 0) return {};
    std::string text(word(host::hostStringLengthField(first)), '\0');
    copyOut(first, static_cast<std::uint32_t>(text.size()), text.data());
    return text;
}

// ---- Host routines ----

HostAddress FlatHost::newString(std::string_view bytes) {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    auto& free = freeStrings_[capacityFor(length)];
    HostAddress block;
    if (free.empty()) {
        block = allocate(stringHeader + capacityFor(length) + 1);
    } else {
        block = free.back();
        free.pop_back();
    }
    const HostAddress first = block + stringHeader;
    setWord(block, 1);
    setWord(host::hostStringLengthField(first), length);
    std::memcpy(memory_.data() + index(first, length), bytes.data(), length);
    return first;
}

void FlatHost::releaseString(HostAddress slot) {
    const HostAddress first = word(slot);
    freeStrings_[capacityFor(word(host::hostStringLengthField(first)))].push_back(first - stringHeader);
    setWord(slot, 0);
}

void FlatHost::setString(HostAddress slot, std::string_view bytes) { setWord(slot, newString(bytes)); }

HostAddress FlatHost::listEntry(HostAddress list, std::int32_t id) const {
    const auto count = static_cast<std::int32_t>(word(list + 4));
    return id < 1 || id > count ? 0 : word(word(list + 8) + static_cast<HostAddress>(id - 1) * 4);
}

void FlatHost::resize(HostAddress blockField, std::int32_t) {
    // The benchmarks' escapes name only entries the stores already have.
    fault("a store was grown, which no benchmark should need", blockField);
}

void FlatHost::actorNameInto(HostAddress actor, HostAddress slot) {
    const auto found = actorNames_.find(actor);
    if (found != actorNames_.end() && !found->second.empty()) setString(slot, found->second);
}

// ---- Builders ----

void FlatHost::setGameState(const std::vector<std::int32_t>& variables, const std::vector<std::uint8_t>& switches) {
    const HostAddress game = allocate(sizeof(host::record::GameState));
    const HostAddress variableBlock = allocate(static_cast<std::uint32_t>(variables.size()) * 4);
    const HostAddress switchBlock = allocate(static_cast<std::uint32_t>(switches.size()));
    for (std::size_t entry = 0; entry < variables.size(); ++entry) {
        setWord(variableBlock + static_cast<HostAddress>(entry) * 4, static_cast<std::uint32_t>(variables[entry]));
    }
    for (std::size_t entry = 0; entry < switches.size(); ++entry) {
        setByte(switchBlock + static_cast<HostAddress>(entry), switches[entry]);
    }
    setWord(game + offset::variableCount, static_cast<std::uint32_t>(variables.size()));
    setWord(game + offset::variableStore, variableBlock);
    setWord(game + offset::switchCount, static_cast<std::uint32_t>(switches.size()));
    setWord(game + offset::switchStore, switchBlock);
    setObjectOf(location::gameState, game);
}

HostAddress FlatHost::newList(const std::vector<std::pair<std::int32_t, HostAddress>>& entries) {
    std::int32_t count = 0;
    for (const auto& entry : entries) count = std::max(count, entry.first);
    const HostAddress list = allocate(12);
    const HostAddress array = allocate(static_cast<std::uint32_t>(count) * 4);
    for (const auto& [id, object] : entries) setWord(array + static_cast<HostAddress>(id - 1) * 4, object);
    setWord(list + 4, static_cast<std::uint32_t>(count));
    setWord(list + 8, array);
    return list;
}

HostAddress FlatHost::addActor(std::string_view name, std::string_view title) {
    const HostAddress actor = allocate(sizeof(host::record::Actor));
    setWord(actor + offset::methodTable, actorMethodTable_);
    if (!title.empty()) setString(actor + offset::actorTitle, title);
    actorNames_[actor] = std::string(name);
    return actor;
}

HostAddress FlatHost::addCatalogEntry(std::string_view name, std::string_view description) {
    const HostAddress entry = allocate(sizeof(host::record::CatalogEntry));
    if (!name.empty()) setString(entry + offset::catalogEntryName, name);
    if (!description.empty()) setString(entry + offset::catalogEntryDescription, description);
    return entry;
}

HostAddress FlatHost::addScript(const std::vector<std::pair<std::int32_t, std::string>>& lines) {
    const HostAddress script = allocate(sizeof(host::record::EventScript));
    const HostAddress holder = allocate(sizeof(host::record::LineHolder));
    const HostAddress list = allocate(sizeof(host::record::LineList));
    const HostAddress array = allocate(static_cast<std::uint32_t>(lines.size()) * 4);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const HostAddress line = allocate(sizeof(host::record::ScriptLine));
        setWord(line + offset::lineCommandCode, static_cast<std::uint32_t>(lines[index].first));
        if (!lines[index].second.empty()) setString(line + offset::lineText, lines[index].second);
        setWord(array + static_cast<HostAddress>(index) * 4, line);
    }
    setWord(script + offset::scriptLineHolder, holder);
    setWord(holder + offset::lineHolderList, list);
    setWord(list + offset::lineListArray, array);
    setWord(list + offset::lineListCount, static_cast<std::uint32_t>(lines.size()));
    return script;
}

HostAddress FlatHost::lineOf(HostAddress script, std::int32_t index) const {
    const HostAddress list = word(word(script + offset::scriptLineHolder) + offset::lineHolderList);
    return word(word(list + offset::lineListArray) + static_cast<HostAddress>(index) * 4);
}

}  // namespace quillfold::bench

// ---- The port over the flat host ----

namespace quillfold::host::port {
namespace {
bench::FlatHost& flat() { return bench::FlatHost::current(); }
}  // namespace

std::uint32_t readWord(HostAddress address) { return flat().word(address); }
void writeWord(HostAddress address, std::uint32_t value) { flat().setWord(address, value); }
std::uint8_t readByte(HostAddress address) { return flat().byte(address); }
void writeByte(HostAddress address, std::uint8_t value) { flat().setByte(address, value); }
void readBytes(HostAddress address, std::uint32_t count, char* destination) {
    flat().copyOut(address, count, destination);
}

HostAddress hostListEntry(HostAddress list, std::int32_t id) { return flat().listEntry(list, id); }
void hostResize(HostAddress blockField, std::int32_t newSize) { flat().resize(blockField, newSize); }
void hostStringRelease(HostAddress slot) { flat().releaseString(slot); }
void hostStringSet(HostAddress slot, const char* bytes, std::int32_t count) {
    flat().setString(slot, std::string_view(bytes, static_cast<std::size_t>(count)));
}
HostAddress hostPartyMember(HostAddress, std::int32_t) { return 0; }
void hostActorName(HostAddress, HostAddress actor, HostAddress slot) { flat().actorNameInto(actor, slot); }
HostAddress moduleSlot() { return flat().moduleSlot(); }

std::int32_t getWindowLong(HostAddress, std::int32_t) { return 0; }
HostAddress getAncestor(HostAddress window, std::uint32_t) { return window; }
std::int32_t messageBox(HostAddress, const char*, const char*, std::uint32_t) { return windows::idYes; }
bool isWindow(HostAddress) { return false; }
bool postMessage(HostAddress, std::uint32_t, std::uint32_t, std::int32_t) { return false; }

}  // namespace quillfold::host::port
