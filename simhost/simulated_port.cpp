// The port of host/host_port.hpp for native programs: every call goes to the current
// simulated host, marked as the host's work while it runs.

#include "host/host_port.hpp"
#include "simhost/host_work.hpp"
#include "simhost/simulated_host.hpp"

namespace quillfold::host::port {
namespace {

simhost::SimulatedMemory& memory() { return simhost::SimulatedHost::current().memory; }
simhost::SimulatedRoutines& routines() { return simhost::SimulatedHost::current().routines; }
standin::ScriptedWindows& windows() { return simhost::SimulatedHost::current().windows; }

}  // namespace

// The simulation has no protections: what is mapped is there. Asking is no access.
bool isImageWord(HostAddress address) { return memory().isMapped(address, sizeof(HostAddress)); }
bool isImageCode(HostAddress address) { return memory().isMapped(address); }

std::uint32_t readWord(HostAddress address) {
    const simhost::HostWork work;
    return memory().portReadWord(address);
}
void writeWord(HostAddress address, std::uint32_t value) {
    const simhost::HostWork work;
    memory().portWriteWord(address, value);
}
std::uint8_t readByte(HostAddress address) {
    const simhost::HostWork work;
    return memory().portReadByte(address);
}
void writeByte(HostAddress address, std::uint8_t value) {
    const simhost::HostWork work;
    memory().portWriteByte(address, value);
}
void readBytes(HostAddress address, std::uint32_t count, char* destination) {
    const simhost::HostWork work;
    memory().portReadBytes(address, count, destination);
}

HostAddress hostListEntry(HostAddress list, std::int32_t id) {
    const simhost::HostWork work;
    return routines().listEntry(list, id);
}
void hostResize(HostAddress blockField, std::int32_t newSize) {
    const simhost::HostWork work;
    routines().resize(blockField, newSize);
}
void hostStringRelease(HostAddress slot) {
    const simhost::HostWork work;
    routines().stringRelease(slot);
}
void hostStringSet(HostAddress slot, const char* bytes, std::int32_t count) {
    const simhost::HostWork work;
    routines().stringSet(slot, bytes, count);
}
HostAddress hostPartyMember(HostAddress party, std::int32_t index) {
    const simhost::HostWork work;
    return routines().partyMember(party, index);
}
void hostActorName(HostAddress method, HostAddress actor, HostAddress slot) {
    const simhost::HostWork work;
    routines().actorName(method, actor, slot);
}

HostAddress moduleSlot() { return simhost::SimulatedHost::moduleSlotAddress; }

std::int32_t getWindowLong(HostAddress window, std::int32_t index) {
    const simhost::HostWork work;
    return windows().getWindowLong(window, index);
}
HostAddress getAncestor(HostAddress window, std::uint32_t flags) {
    const simhost::HostWork work;
    return windows().getAncestor(window, flags);
}
std::int32_t messageBox(HostAddress owner, const char* text, const char* caption, std::uint32_t type) {
    const simhost::HostWork work;
    return windows().messageBox(owner, text, caption, type);
}
bool isWindow(HostAddress window) {
    const simhost::HostWork work;
    return windows().isWindow(window);
}
bool postMessage(HostAddress window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    const simhost::HostWork work;
    return windows().postMessage(window, message, wParam, lParam);
}

}  // namespace quillfold::host::port
