// Host routine implementations with GCC's regparm(3), which is the host's register
// convention (first argument EAX, second EDX, third ECX, result EAX), and the machine-code
// thunks that stand at the routines' addresses and call them.

#include "winhost/host_routines.hpp"

#include <windows.h>

#include <array>
#include <map>
#include <string>

#include "winhost/host_memory.hpp"
#include "host/host_records.hpp"

namespace quillfold::winhost {
namespace {

using Word = std::uint32_t;
#define HOST_ROUTINE __attribute__((regparm(3)))

RoutineCalls calls;

std::map<HostAddress, std::string>& actorNames() {
    static std::map<HostAddress, std::string> all;
    return all;
}

Word HOST_ROUTINE hostListEntryImpl(Word list, Word id) {
    ++calls.listEntry;
    return listEntry(list, static_cast<std::int32_t>(id));
}

Word HOST_ROUTINE hostResizeImpl(Word field, Word newSize) {
    ++calls.resize;
    resizeBlock(field, static_cast<std::int32_t>(newSize));
    return 0;
}

Word HOST_ROUTINE hostStringReleaseImpl(Word slot) {
    ++calls.stringRelease;
    const HostAddress firstByte = readWord(slot);
    if (firstByte == 0) fail("hostStringRelease handed a null slot");
    releaseHostString(firstByte);
    writeWord(slot, 0);
    return 0;
}

Word HOST_ROUTINE hostStringSetImpl(Word slot, Word firstByte, Word count) {
    ++calls.stringSet;
    requireNullSlot(slot, "hostStringSet");
    if (static_cast<std::int32_t>(count) < 1) fail("hostStringSet handed a byte count below 1");
    writeWord(slot, makeHostString({pointerAt<const char*>(firstByte), count}));
    return 0;
}

Word HOST_ROUTINE hostPartyMemberImpl(Word party, Word index) {
    ++calls.partyMember;
    return partyMember(party, static_cast<std::int32_t>(index));
}

Word HOST_ROUTINE hostActorNameImpl(Word actor, Word slot) {
    ++calls.actorName;
    const auto found = actorNames().find(actor);
    if (found == actorNames().end()) fail("hostActorName handed an object that is no actor");
    requireNullSlot(slot, "hostActorName");
    if (!found->second.empty()) writeWord(slot, makeHostString(found->second));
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
    FlushInstructionCache(GetCurrentProcess(), pointerAt<void*>(at), thunkSize);
}

template <typename Impl>
const void* codeOf(Impl* impl) {
    return reinterpret_cast<const void*>(impl);
}

// The actor name method has no fixed address: its thunk lives in a page of this program's own.
HostAddress actorNameThunk() {
    void* page = VirtualAlloc(nullptr, thunkSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
    if (page == nullptr) fail("no executable page for the actor name method");
    writeThunk(addressOf(page), codeOf(&hostActorNameImpl));
    return addressOf(page);
}

}  // namespace

void installHostRoutines() {
    writeThunk(host::routine::hostListEntry, codeOf(&hostListEntryImpl));
    writeThunk(host::routine::hostResize, codeOf(&hostResizeImpl));
    writeThunk(host::routine::hostStringRelease, codeOf(&hostStringReleaseImpl));
    writeThunk(host::routine::hostStringSet, codeOf(&hostStringSetImpl));
    writeThunk(host::routine::hostPartyMember, codeOf(&hostPartyMemberImpl));
}

HostAddress actorMethodTable() {
    static const HostAddress table = [] {
        const HostAddress methods = allocateBlock(sizeof(host::record::ActorMethodTable));
        setFieldWord(methods, host::offset::methodHostActorName, actorNameThunk());
        return methods;
    }();
    return table;
}

void setActorName(HostAddress actor, std::string_view name) { actorNames()[actor] = std::string(name); }

const RoutineCalls& routineCalls() { return calls; }

}  // namespace quillfold::winhost
