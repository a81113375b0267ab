// The port of host/host_port.hpp for native programs: every call goes to the current
// simulated host.

#include "host/host_port.hpp"
#include "simhost/simulated_host.hpp"

namespace quillfold::host::port {
namespace {

simhost::SimulatedHost& host() { return simhost::SimulatedHost::current(); }

}  // namespace

std::uint32_t readWord(HostAddress address) { return host().portReadWord(address); }
void writeWord(HostAddress address, std::uint32_t value) { host().portWriteWord(address, value); }
std::uint8_t readByte(HostAddress address) { return host().portReadByte(address); }
void writeByte(HostAddress address, std::uint8_t value) { host().portWriteByte(address, value); }
void readBytes(HostAddress address, std::uint32_t count, char* destination) {
    host().portReadBytes(address, count, destination);
}

HostAddress hostListEntry(HostAddress list, std::int32_t id) { return host().portListEntry(list, id); }
void hostResize(HostAddress blockField, std::int32_t newSize) { host().portResize(blockField, newSize); }
void hostStringRelease(HostAddress slot) { host().portStringRelease(slot); }
void hostStringSet(HostAddress slot, const char* bytes, std::int32_t count) {
    host().portStringSet(slot, bytes, count);
}
HostAddress hostPartyMember(HostAddress party, std::int32_t index) { return host().portPartyMember(party, index); }
void hostActorName(HostAddress method, HostAddress actor, HostAddress slot) {
    host().portActorName(method, actor, slot);
}

HostAddress moduleSlot() { return simhost::SimulatedHost::moduleSlotAddress; }

std::int32_t getWindowLong(HostAddress window, std::int32_t index) { return host().portGetWindowLong(window, index); }
HostAddress getAncestor(HostAddress window, std::uint32_t flags) { return host().portGetAncestor(window, flags); }
std::int32_t messageBox(HostAddress owner, const char* text, const char* caption, std::uint32_t type) {
    return host().portMessageBox(owner, text, caption, type);
}
bool isWindow(HostAddress window) { return host().portIsWindow(window); }
bool postMessage(HostAddress window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    return host().portPostMessage(window, message, wParam, lParam);
}

}  // namespace quillfold::host::port
