/*
 * Stands in for the host process with one stretch of plain memory and answers the host port's
 * calls from it. Host addresses become offsets into that memory after a bounds check, blocks are
 * handed out by moving one address upwards, and of these only string blocks are ever reused. The
 * routines lay out strings and lists there, and the port functions reach them through one shared
 * pointer, which the FlatHost constructor sets and its destructor clears. A FlatHost must
 * therefore be alive before a port call that needs its memory, and misuse ends the process instead
 * of returning an error.
 */
#include "bench/flat_host.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/host_port.hpp"
#include "host/host_records.hpp"
#include "host/window_constants.hpp"

namespace quillfold::bench {
namespace {

// Covers the host's image with its fixed locations and, above it, the blocks made here.
constexpr HostAddress memoryStart = 0x00400000;
// The 2 MiB below this address stay free of allocated blocks, so these cannot overwrite the fixed
// locations there.
constexpr HostAddress blocksStart = 0x00600000;
constexpr std::uint32_t memorySize = 64u << 20;
constexpr std::uint32_t stringHeader = 8;  // a reference count and the length
// A list: its entry count and its array of entries, id n at entry n - 1.
constexpr std::uint32_t listCount = 4;
constexpr std::uint32_t listArray = 8;
constexpr std::uint32_t listSize = 12;

// One host at a time: a second would take over this pointer, and the destruction of either clears
// it.
FlatHost* currentHost = nullptr;

[[noreturn]] void fault(const char* what, HostAddress address) {
    std::fprintf(stderr, "flat host: %s at 0x%x\n", what, address);
    std::abort();
}

// Rounds up to a multiple of 16: 0 stays 0, 1 and 16 give 16, 17 gives 32. Strings of one capacity
// can take each other's blocks.
std::uint32_t capacityFor(std::uint32_t length) { return (length + 15) / 16 * 16; }

}  // namespace

// ---- Memory ----

FlatMemory::FlatMemory() : memory_(memorySize), next_(blocksStart) {}

std::size_t FlatMemory::index(HostAddress address, std::uint32_t size) const {
    // The sum is taken in 64 bits, because an address near the top of the 32-bit range plus a size
    // would wrap to a small number and pass.
    if (address < memoryStart || std::uint64_t{address} + size > std::uint64_t{memoryStart} + memorySize) {
        fault("access outside the host's memory", address);
    }
    return address - memoryStart;
}

HostAddress FlatMemory::allocate(std::uint32_t size) {
    const HostAddress block = next_;
    // The size rounded up to 16, plus a gap of 16: 20 bytes advance the address by 48. Even a
    // block of size 0 gets an address of its own.
    next_ += (size + 15) / 16 * 16 + 16;
    static_cast<void>(index(block, size));  // faults when the memory is used up
    sizes_[block] = size;
    return block;
}

// Knows only the exact start of a block and gives the size asked for, not the rounded one; any
// other address gives 0.
std::uint32_t FlatMemory::blockSize(HostAddress block) const {
    const auto found = sizes_.find(block);
    return found == sizes_.end() ? 0 : found->second;
}

// ---- Objects ----

HostAddress FlatRoutines::makeHostString(std::string_view bytes) {
    // A released block of the same capacity is taken first, so that repeated expansions do not use
    // up the memory. The address returned is that of the first text byte, 8 bytes into the block.
    const auto length = static_cast<std::uint32_t>(bytes.size());
    auto& free = freeStrings_[capacityFor(length)];
    HostAddress block;
    if (free.empty()) {
        block = memory_.allocate(stringHeader + capacityFor(length) + 1);
    } else {
        block = free.back();
        free.pop_back();
    }
    const HostAddress first = block + stringHeader;
    memory_.setWord(block, 1);
    memory_.setWord(host::hostStringLengthField(first), length);
    memory_.copyIn(first, bytes);
    ++liveStrings_;
    return first;
}

// The stored length selects the free list, so it must still be in the capacity class the block was
// made with. The reference count is not consulted: one call frees the string, and a second would
// offer the same block twice.
void FlatRoutines::releaseHostString(HostAddress firstByte) {
    freeStrings_[capacityFor(memory_.word(host::hostStringLengthField(firstByte)))].push_back(firstByte - stringHeader);
    --liveStrings_;
}

HostAddress FlatRoutines::newList() { return memory_.allocate(listSize); }

void FlatRoutines::setListEntry(HostAddress list, std::int32_t id, HostAddress entry) {
    if (id < 1) fault("a list entry below 1", list);
    const auto count = static_cast<std::int32_t>(memory_.word(list + listCount));
    // Grows to exactly `id` entries in a new array; the old array is not reused. A first entry
    // with id 2 makes the count 2 and leaves id 1 at 0, which relies on new blocks reading as
    // zero. An empty list has no old array, but then the loop does not run.
    if (id > count) {
        const HostAddress array = memory_.allocate(static_cast<std::uint32_t>(id) * 4);
        const HostAddress old = memory_.word(list + listArray);
        for (std::int32_t at = 0; at < count; ++at) {
            memory_.setWord(array + static_cast<HostAddress>(at) * 4, memory_.word(old + static_cast<HostAddress>(at) * 4));
        }
        memory_.setWord(list + listArray, array);
        memory_.setWord(list + listCount, static_cast<std::uint32_t>(id));
    }
    memory_.setWord(memory_.word(list + listArray) + static_cast<HostAddress>(id - 1) * 4, entry);
}

// The benchmarks have no party: the port's hostPartyMember finds none.
HostAddress FlatRoutines::newParty() { return memory_.allocate(listSize); }
void FlatRoutines::addPartyMember(HostAddress party, HostAddress) { fault("no benchmark has a party", party); }

HostAddress FlatRoutines::actorMethodTable() {
    if (actorMethodTable_ == 0) actorMethodTable_ = memory_.allocate(sizeof(host::record::ActorMethodTable));
    return actorMethodTable_;
}

// ---- The port's routines ----

HostAddress FlatRoutines::listEntry(HostAddress list, std::int32_t id) const {
    // An id outside 1 to the count gives 0, the same answer as for a gap in the list.
    const auto count = static_cast<std::int32_t>(memory_.word(list + listCount));
    return id < 1 || id > count ? 0 : memory_.word(memory_.word(list + listArray) + static_cast<HostAddress>(id - 1) * 4);
}

// The slot must hold a string, since its length is read without a test for 0. Clearing the slot
// afterwards keeps it from naming a block that may be reused.
void FlatRoutines::releaseString(HostAddress slot) {
    releaseHostString(memory_.word(slot));
    memory_.setWord(slot, 0);
}

void FlatRoutines::resize(HostAddress blockField, std::int32_t) {
    // The benchmarks' escapes name only entries the stores already have.
    fault("a store was grown, which no benchmark should need", blockField);
}

void FlatRoutines::actorNameInto(HostAddress actor, HostAddress slot) {
    const auto found = actorNames_.find(actor);
    // An unknown actor or an empty name leaves the slot as it was.
    if (found != actorNames_.end() && !found->second.empty()) setString(slot, found->second);
}

// ---- The host ----

FlatHost::FlatHost() : routines(memory), game(memory, routines, names) {
    currentHost = this;
    game.placeHostVariables();
    moduleSlot_ = memory.allocate(4);
}

FlatHost::~FlatHost() { currentHost = nullptr; }

FlatHost& FlatHost::current() {
    if (currentHost == nullptr) fault("no flat host", 0);
    return *currentHost;
}

}  // namespace quillfold::bench

// ---- The port over the flat host ----

namespace quillfold::host::port {
namespace {
bench::FlatHost& flat() { return bench::FlatHost::current(); }
}  // namespace

// The flat memory spans the host's whole image, and its routines are served here.
bool isImageWord(HostAddress) { return true; }
bool isImageCode(HostAddress) { return true; }

std::uint32_t readWord(HostAddress address) { return flat().memory.word(address); }
void writeWord(HostAddress address, std::uint32_t value) { flat().memory.setWord(address, value); }
std::uint8_t readByte(HostAddress address) { return flat().memory.byte(address); }
void writeByte(HostAddress address, std::uint8_t value) { flat().memory.setByte(address, value); }
void readBytes(HostAddress address, std::uint32_t count, char* destination) {
    flat().memory.copyOut(address, count, destination);
}

HostAddress hostListEntry(HostAddress list, std::int32_t id) { return flat().routines.listEntry(list, id); }
void hostResize(HostAddress blockField, std::int32_t newSize) { flat().routines.resize(blockField, newSize); }
void hostStringRelease(HostAddress slot) { flat().routines.releaseString(slot); }
// The count alone sets the length, so the bytes need no terminator; it must not be negative, as
// the cast would make it huge.
void hostStringSet(HostAddress slot, const char* bytes, std::int32_t count) {
    flat().routines.setString(slot, std::string_view(bytes, static_cast<std::size_t>(count)));
}
HostAddress hostPartyMember(HostAddress, std::int32_t) { return 0; }
void hostActorName(HostAddress, HostAddress actor, HostAddress slot) { flat().routines.actorNameInto(actor, slot); }
HostAddress moduleSlot() { return flat().moduleSlot(); }

// The flat host's process runs in Windows-1252.
std::uint32_t ansiCodePage() { return 1252; }
bool codePageInfo(std::uint32_t, CodePageInfo& info) {
    info = {};
    return true;
}

std::int32_t getWindowLong(HostAddress, std::int32_t) { return 0; }
HostAddress getAncestor(HostAddress window, std::uint32_t) { return window; }
// Answers yes at once, so no run waits for a user.
std::int32_t messageBox(HostAddress, const char*, const char*, std::uint32_t) { return windows::idYes; }
bool isWindow(HostAddress) { return false; }
bool postMessage(HostAddress, std::uint32_t, std::uint32_t, std::int32_t) { return false; }

}  // namespace quillfold::host::port
