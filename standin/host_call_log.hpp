#pragma once

// The log of what a stand-in's host routines and user-interface functions were called with,
// in the order of the calls. Every stand-in appends to this one type and describes a call
// with the one formatter here, so the two hosts' transcripts cannot drift in wording.

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_layout.hpp"
#include "standin/address_names.hpp"

namespace quillfold::standin {

using host::HostAddress;

enum class Routine : std::uint8_t {
    hostListEntry,
    hostResize,
    hostStringRelease,
    hostStringSet,
    hostPartyMember,
    hostActorName
};

// One call of a host routine, with its arguments in the order of host/host_port.hpp:
//   hostListEntry(list, id) -> result   hostResize(blockField, newSize)
//   hostStringRelease(slot)             hostStringSet(slot, -, count), `text` = the bytes
//   hostPartyMember(party, index) -> result
//   hostActorName(method, actor, slot), `text` = the name stored in the slot
// For hostStringSet and hostActorName, `result` is the first byte of the string made (or 0);
// it is a fresh address, so descriptions leave it out.
struct RoutineCall {
    Routine routine;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t third = 0;
    std::string text;
    HostAddress result = 0;
};

enum class UiRoutine : std::uint8_t { getWindowLong, getAncestor, messageBox, isWindow, postMessage };

// One user-interface call (ANSI forms), window handles as 32-bit words:
//   GetWindowLongA(window, index) -> result   GetAncestor(window, flags) -> result
//   MessageBoxA(window = owner, text, caption, first = type) -> result
//   IsWindow(window) -> result                PostMessageA(window, message, wParam, lParam) -> result
// For PostMessageA, `first` is the message, `second` wParam and `third` lParam's bits.
struct UiCall {
    UiRoutine routine;
    HostAddress window = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t third = 0;
    std::string text;
    std::string caption;
    std::uint32_t result = 0;
};

class HostCallLog {
public:
    void record(RoutineCall call);
    void record(UiCall call);
    // The call recorded last, for a routine that fills in its result after its checks.
    RoutineCall& lastRoutineCall();

    [[nodiscard]] const std::vector<RoutineCall>& routineCalls() const { return routineCalls_; }
    [[nodiscard]] std::vector<RoutineCall> callsOf(Routine routine) const;
    [[nodiscard]] const std::vector<UiCall>& uiCalls() const { return uiCalls_; }
    [[nodiscard]] bool empty() const { return order_.empty(); }

    // Every call in the order made, one line each, addresses and windows by their names.
    [[nodiscard]] std::vector<std::string> describe(AddressNames& names) const;

    void clear();

    // Off: only the latest call of each kind is kept, so that a benchmark's millions of calls,
    // with the texts they carry, neither fill the memory nor pay for its growth.
    void keepHistory(bool on) { keepHistory_ = on; }
    // A host whose routines need not report their calls while the history is off asks this
    // before building a record.
    [[nodiscard]] bool keepsHistory() const { return keepHistory_; }

private:
    bool keepHistory_ = true;
    std::vector<RoutineCall> routineCalls_;
    std::vector<UiCall> uiCalls_;
    std::vector<bool> order_;  // per call: true for a user-interface call
};

// "hostListEntry(actorList, 1) -> actor 1", "MessageBoxA(rootWindow, \"...\", \"...\", 0x34) -> 7".
[[nodiscard]] std::string describeCall(const RoutineCall& call, AddressNames& names);
[[nodiscard]] std::string describeCall(const UiCall& call, AddressNames& names);

}  // namespace quillfold::standin
