// The port of host/host_port.hpp for native programs: every call goes to the current
// simulated host, marked as the host's work while it runs.

#include "host/host_port.hpp"
#include "simhost/host_work.hpp"
#include "simhost/simulated_host.hpp"

namespace quillfold::host::port {
namespace {

// A part of the current simulated host, reached for one port call: the call, made through
// `->`, counts as the host's work until the end of its full expression.
template <typename Part>
class AtWork {
public:
    explicit AtWork(Part& part) noexcept : part_(part) {}
    Part* operator->() const noexcept { return &part_; }

private:
    simhost::HostWork work_;
    Part& part_;
};

AtWork<simhost::SimulatedMemory> memory() { return AtWork(simhost::SimulatedHost::current().memory); }
AtWork<simhost::SimulatedRoutines> routines() { return AtWork(simhost::SimulatedHost::current().routines); }
AtWork<standin::ScriptedWindows> windows() { return AtWork(simhost::SimulatedHost::current().windows); }

}  // namespace

// The simulation has no protections: what is mapped is there. Asking is no access.
bool isImageWord(HostAddress address) { return memory()->isMapped(address, sizeof(HostAddress)); }
bool isImageCode(HostAddress address) { return memory()->isMapped(address); }

std::uint32_t readWord(HostAddress address) { return memory()->portReadWord(address); }
void writeWord(HostAddress address, std::uint32_t value) { memory()->portWriteWord(address, value); }
std::uint8_t readByte(HostAddress address) { return memory()->portReadByte(address); }
void writeByte(HostAddress address, std::uint8_t value) { memory()->portWriteByte(address, value); }
void readBytes(HostAddress address, std::uint32_t count, char* destination) {
    memory()->portReadBytes(address, count, destination);
}

HostAddress hostListEntry(HostAddress list, std::int32_t id) { return routines()->listEntry(list, id); }
void hostResize(HostAddress blockField, std::int32_t newSize) { routines()->resize(blockField, newSize); }
void hostStringRelease(HostAddress slot) { routines()->stringRelease(slot); }
void hostStringSet(HostAddress slot, const char* bytes, std::int32_t count) {
    routines()->stringSet(slot, bytes, count);
}
HostAddress hostPartyMember(HostAddress party, std::int32_t index) { return routines()->partyMember(party, index); }
void hostActorName(HostAddress method, HostAddress actor, HostAddress slot) {
    routines()->actorName(method, actor, slot);
}

HostAddress moduleSlot() { return simhost::SimulatedHost::moduleSlotAddress; }

std::uint32_t ansiCodePage() { return simhost::SimulatedHost::current().codePage.number; }
bool codePageInfo(std::uint32_t codePage, CodePageInfo& info) {
    const standin::AnsiCodePage& simulated = simhost::SimulatedHost::current().codePage;
    if (codePage != simulated.number) return false;
    info = simulated.info;
    return true;
}

std::int32_t getWindowLong(HostAddress window, std::int32_t index) { return windows()->getWindowLong(window, index); }
HostAddress getAncestor(HostAddress window, std::uint32_t flags) { return windows()->getAncestor(window, flags); }
std::int32_t messageBox(HostAddress owner, const char* text, const char* caption, std::uint32_t type) {
    return windows()->messageBox(owner, text, caption, type);
}
bool isWindow(HostAddress window) { return windows()->isWindow(window); }
bool postMessage(HostAddress window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    return windows()->postMessage(window, message, wParam, lParam);
}

}  // namespace quillfold::host::port
