// The thunks call functions with GCC's regparm(3), which is the host's register convention
// (first argument EAX, second EDX, third ECX, result EAX); those forward to the routines of
// the one ThunkedRoutines object alive.

#include "winhost/host_routines.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "host/host_records.hpp"

namespace quillfold::winhost {
namespace {

using Word = std::uint32_t;
using standin::Routine;
using standin::RoutineCall;
// Passing arguments in registers lets a thunk forward them with a bare call, since nothing has to
// be copied on the stack.
#define HOST_ROUTINE __attribute__((regparm(3)))

constexpr std::uint8_t garbageByte = 0xCD;              // what hostResize leaves beyond the kept bytes
// Exactly 67108864 bytes is still accepted, because hostResize rejects only larger sizes.
constexpr std::int32_t largestBlock = 64 * 1024 * 1024;  // a request beyond this is a fault of the caller

// Set by the constructor and cleared by the destructor. The thunks outlive the object, so
// routines() has to test this on every call.
ThunkedRoutines* routedTo = nullptr;

ThunkedRoutines& routines() {
    if (routedTo == nullptr) fail("a host routine was called while no stand-in host is alive");
    return *routedTo;
}

// Registers carry unsigned words, so signed arguments are cast back here: 0xFFFFFFFF arrives as id
// -1.
Word HOST_ROUTINE hostListEntryThunked(Word list, Word id) {
    return routines().hostListEntry(list, static_cast<std::int32_t>(id));
}

// Routines without a result return 0, which leaves a defined value in EAX.
Word HOST_ROUTINE hostResizeThunked(Word field, Word newSize) {
    routines().hostResize(field, static_cast<std::int32_t>(newSize));
    return 0;
}

Word HOST_ROUTINE hostStringReleaseThunked(Word slot) {
    routines().hostStringRelease(slot);
    return 0;
}

Word HOST_ROUTINE hostStringSetThunked(Word slot, Word firstByte, Word count) {
    routines().hostStringSet(slot, firstByte, static_cast<std::int32_t>(count));
    return 0;
}

Word HOST_ROUTINE hostPartyMemberThunked(Word party, Word index) {
    return routines().hostPartyMember(party, static_cast<std::int32_t>(index));
}

Word HOST_ROUTINE hostActorNameThunked(Word actor, Word slot) {
    routines().hostActorName(actor, slot);
    return 0;
}

// Thunk, 16 bytes:
//   E8 rel32      call impl          rel32 = impl - (thunk + 5), the address after the call
//   B9 imm32      mov ecx, imm32     the host may leave ECX and EDX changed: make sure they are
//   BA imm32      mov edx, imm32
//   C3            ret                EAX still holds the impl's result
constexpr std::size_t thunkSize = 16;
constexpr Word clobberEcx = 0xC1C1C1C1;
constexpr Word clobberEdx = 0xD1D1D1D1;

// Builds the code in a local array and copies it to its place in one write. For a thunk at
// 0x00401000 and an impl at 0x00500000, rel32 is 0x00500000 - 0x00401005 = 0x000FEFFB, stored low
// byte first as FB EF 0F 00. An impl below the thunk wraps around to the matching negative
// displacement.
void writeThunk(HostAddress at, const void* impl) {
    std::array<unsigned char, thunkSize> code{};
    const auto put = [&code](std::size_t position, Word word) {
        for (std::size_t i = 0; i < 4; ++i) code[position + i] = static_cast<unsigned char>(word >> (8 * i));
    };
    code[0] = 0xE8;
    put(1, addressOf(impl) - (at + 5));
    code[5] = 0xB9;
    put(6, clobberEcx);
    code[10] = 0xBA;
    put(11, clobberEdx);
    code[15] = 0xC3;
    writeBytes(at, {reinterpret_cast<const char*>(code.data()), code.size()});
    // The processor must not run stale instructions from this address after the bytes change.
    FlushInstructionCache(GetCurrentProcess(), pointerAt<void*>(at), thunkSize);
}

template <typename Impl>
const void* codeOf(Impl* impl) {
    return reinterpret_cast<const void*>(impl);
}

// The actor name method has no fixed address: its thunk lives in a page of this program's own.
HostAddress actorNameThunk() {
    static const HostAddress thunk = [] {
        void* page = VirtualAlloc(nullptr, thunkSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
        if (page == nullptr) fail("no executable page for the actor name method");
        writeThunk(addressOf(page), codeOf(&hostActorNameThunked));
        return addressOf(page);
    }();
    return thunk;
}

// Runs once per process. The image range must be made writable and executable before the first
// thunk is written into it. Later ThunkedRoutines objects need no new thunks, because the thunked
// functions look up routedTo at each call.
void installThunks() {
    static const bool installed = [] {
        prepareHostImage();
        writeThunk(host::routine::hostListEntry, codeOf(&hostListEntryThunked));
        writeThunk(host::routine::hostResize, codeOf(&hostResizeThunked));
        writeThunk(host::routine::hostStringRelease, codeOf(&hostStringReleaseThunked));
        writeThunk(host::routine::hostStringSet, codeOf(&hostStringSetThunked));
        writeThunk(host::routine::hostPartyMember, codeOf(&hostPartyMemberThunked));
        return true;
    }();
    (void)installed;
}

// Lists and parties are identified by the address of their heap object, which the unique_ptr keeps
// fixed while the map changes. The address is only used as a key, so a wrong one is reported
// without being dereferenced.
template <typename Object>
Object& known(std::map<HostAddress, std::unique_ptr<Object>>& objects, HostAddress address, const char* what) {
    const auto found = objects.find(address);
    if (found == objects.end()) fail(std::string(what) + " handed an address that is none: " + std::to_string(address));
    return *found->second;
}

}  // namespace

ThunkedRoutines::ThunkedRoutines(ProcessMemory& memory, standin::HostCallLog& log, standin::AddressNames& names)
    : memory_(memory), log_(log), names_(names) {
    // Checked before routedTo is assigned, so the object already alive keeps receiving the calls.
    if (routedTo != nullptr) fail("a second stand-in host while one is alive");
    installThunks();
    routedTo = this;
}

ThunkedRoutines::~ThunkedRoutines() { routedTo = nullptr; }

// ---- Objects ----

HostAddress ThunkedRoutines::makeHostString(std::string_view bytes) {
    // An empty text is represented by a null slot instead, as hostActorName does for an empty
    // name.
    if (bytes.empty()) fail("a counted string of length 0 was asked for");
    const auto length = static_cast<std::uint32_t>(bytes.size());
    // The length, the bytes and a terminating zero that nothing may rely on.
    const HostAddress block = memory_.allocate(host::hostStringHeaderBytes + length + 1);
    memory_.setWord(block, length);
    // Callers hold the address of the first byte, not of the block. releaseHostString steps back
    // to the length field, which is the block's start, to free it.
    const HostAddress firstByte = block + host::hostStringHeaderBytes;
    memory_.setBytes(firstByte, bytes);
    liveStrings_.insert(firstByte);
    return firstByte;
}

void ThunkedRoutines::releaseHostString(HostAddress firstByte) {
    // A second release of the same string stops here, before the block map is touched.
    requireLiveString(firstByte, "hostStringRelease");
    liveStrings_.erase(firstByte);
    memory_.release(host::hostStringLengthField(firstByte));
}

HostAddress ThunkedRoutines::newList() {
    auto list = std::make_unique<HostList>();
    // Taken before the move, which leaves the local pointer null.
    const HostAddress address = addressOf(list.get());
    lists_.emplace(address, std::move(list));
    return address;
}

void ThunkedRoutines::setListEntry(HostAddress list, std::int32_t id, HostAddress entry) {
    // An id that is already present gets its entry replaced.
    known(lists_, list, "a list operation").entries[id] = entry;
}

HostAddress ThunkedRoutines::newParty() {
    auto party = std::make_unique<Party>();
    const HostAddress address = addressOf(party.get());
    parties_.emplace(address, std::move(party));
    return address;
}

void ThunkedRoutines::addPartyMember(HostAddress party, HostAddress actor) {
    known(parties_, party, "a party operation").members.push_back(actor);
}

// The table is built on first use and then shared by all actors. Only the name method's entry is
// filled in; the rest stays zero from allocate.
HostAddress ThunkedRoutines::actorMethodTable() {
    if (methodTable_ == 0) {
        methodTable_ = memory_.allocate(sizeof(host::record::ActorMethodTable));
        memory_.setWord(methodTable_ + host::offset::methodHostActorName, actorNameThunk());
    }
    return methodTable_;
}

void ThunkedRoutines::setActorName(HostAddress actor, std::string_view name) { actorNames_[actor] = std::string(name); }

void ThunkedRoutines::setModuleImage(HostAddress begin, HostAddress end) {
    moduleBegin_ = begin;
    moduleEnd_ = end;
    // Forgets the slot found in the previous image, so that a newly loaded module gets its own
    // slot named again.
    moduleSlot_ = 0;
}

void ThunkedRoutines::requireLiveString(HostAddress firstByte, const char* routine) const {
    if (!liveStrings_.contains(firstByte)) fail(std::string(routine) + " handed a string the host does not hold");
}

void ThunkedRoutines::requireNullSlot(HostAddress slot, const char* routine) const {
    if (memory_.word(slot) != 0) fail(std::string(routine) + " handed a slot that still holds a string");
}

void ThunkedRoutines::nameModuleSlot(HostAddress slot) {
    // Only the first matching slot is named. While no image is set both bounds are 0, so every
    // slot fails the range test.
    if (moduleSlot_ != 0 || slot < moduleBegin_ || slot >= moduleEnd_) return;
    moduleSlot_ = slot;
    names_.add(slot, "moduleSlot");
}

// ---- Routines ----

HostAddress ThunkedRoutines::hostListEntry(HostAddress list, std::int32_t id) {
    const auto& entries = known(lists_, list, "hostListEntry").entries;
    const auto found = entries.find(id);
    // An id without an entry gives 0 and is no misuse, whereas an unknown list fails.
    const HostAddress entry = found == entries.end() ? 0 : found->second;
    if (log_.keepsHistory()) {
        log_.record(RoutineCall{Routine::hostListEntry, list, static_cast<std::uint32_t>(id), 0, {}, entry});
    }
    return entry;
}

void ThunkedRoutines::hostResize(HostAddress blockField, std::int32_t newSize) {
    // Logged before the checks, so the history also holds a request that is then refused.
    if (log_.keepsHistory()) {
        log_.record(RoutineCall{Routine::hostResize, blockField, static_cast<std::uint32_t>(newSize), 0, {}, 0});
    }
    // The size is tested while still signed; -1 cast to unsigned would become 4294967295.
    if (newSize <= 0 || newSize > largestBlock) fail("hostResize asked for " + std::to_string(newSize) + " bytes");
    const HostAddress old = memory_.word(blockField);
    std::uint32_t kept = 0;
    if (old != 0) {
        if (memory_.blockSize(old) == 0) fail("hostResize handed a field that holds no block");
        // Growing from 8 to 20 bytes keeps 8 and leaves 12 garbage bytes; shrinking from 20 to 8
        // keeps the first 8.
        kept = std::min(memory_.blockSize(old), static_cast<std::uint32_t>(newSize));
    }
    // Allocated while the old block is still held, so the copy has both and the new address
    // differs from the old one. A caller that kept the old address across the call therefore holds
    // a stale one.
    const HostAddress moved = memory_.allocateFilled(static_cast<std::uint32_t>(newSize), garbageByte);
    if (old != 0) {
        std::memcpy(pointerAt<void*>(moved), pointerAt<const void*>(old), kept);
        memory_.release(old);
    }
    memory_.setWord(blockField, moved);
}

void ThunkedRoutines::hostStringRelease(HostAddress slot) {
    if (log_.keepsHistory()) {
        log_.record(RoutineCall{Routine::hostStringRelease, slot, 0, 0, {}, 0});
    }
    const HostAddress firstByte = memory_.word(slot);
    if (firstByte == 0) fail("hostStringRelease handed a null slot");
    releaseHostString(firstByte);
    // The slot must be null again before hostStringSet or hostActorName will accept it.
    memory_.setWord(slot, 0);
}

void ThunkedRoutines::hostStringSet(HostAddress slot, HostAddress bytes, std::int32_t count) {
    requireNullSlot(slot, "hostStringSet");
    if (count < 1) fail("hostStringSet handed a byte count below 1");
    // This is only a view of the caller's bytes; makeHostString copies them into a block of their
    // own. The count check has to come first, since a negative count would turn into a huge
    // length.
    const std::string_view text(pointerAt<const char*>(bytes), static_cast<std::size_t>(count));
    const HostAddress firstByte = makeHostString(text);
    memory_.setWord(slot, firstByte);
    if (log_.keepsHistory()) {
        log_.record(RoutineCall{Routine::hostStringSet, slot, bytes, static_cast<std::uint32_t>(count),
                                std::string(text), firstByte});
    }
}

// An index outside the party gives 0 instead of failing. With three members, indexes 0 to 2 give
// an actor, while -1 and 3 give 0. The negative test comes before the cast to size_t.
HostAddress ThunkedRoutines::hostPartyMember(HostAddress party, std::int32_t index) {
    const auto& members = known(parties_, party, "hostPartyMember").members;
    const HostAddress member =
        index < 0 || static_cast<std::size_t>(index) >= members.size() ? 0 : members[static_cast<std::size_t>(index)];
    if (log_.keepsHistory()) {
        log_.record(RoutineCall{Routine::hostPartyMember, party, static_cast<std::uint32_t>(index), 0, {}, member});
    }
    return member;
}

void ThunkedRoutines::hostActorName(HostAddress actor, HostAddress slot) {
    const auto found = actorNames_.find(actor);
    if (found == actorNames_.end()) fail("hostActorName handed an object that is no actor");
    // Demanding a null slot ensures that no string still held there is overwritten and lost.
    requireNullSlot(slot, "hostActorName");
    nameModuleSlot(slot);
    const std::string& name = found->second;
    const HostAddress firstByte = name.empty() ? 0 : makeHostString(name);
    memory_.setWord(slot, firstByte);
    if (log_.keepsHistory()) {
        // The thunk's address comes first in this record, ahead of the actor and the slot; the
        // other routines' records begin with their own first argument.
        log_.record(RoutineCall{Routine::hostActorName, actorNameThunk(), actor, slot, name, firstByte});
    }
}

}  // namespace quillfold::winhost
