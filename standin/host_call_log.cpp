/*
 * Routine calls and user-interface calls are kept in two separate vectors, and a third, of
 * booleans, notes for each call which of the two it went to. The order between the kinds exists
 * only there, so the record overloads push to it with each call, and clear empties all three
 * together. describe walks the booleans to put the calls back in sequence and hands each to the
 * describeCall overload for its kind, which words it with the names AddressNames gives.
 */
#include "standin/host_call_log.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "standin/transcript.hpp"

namespace quillfold::standin {
namespace {

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// Signed arguments are logged as unsigned words; this reads the bits as signed again, so
// 0xFFFFFFF0 prints as -16 rather than 4294967280.
std::string signedNumber(std::uint32_t bits) { return std::to_string(static_cast<std::int32_t>(bits)); }

}  // namespace

void HostCallLog::record(RoutineCall call) {
    // With the history off, both kinds are emptied first, so the log then holds just this one
    // call.
    if (!keepHistory_) clear();
    routineCalls_.push_back(std::move(call));
    order_.push_back(false);
}

void HostCallLog::record(UiCall call) {
    if (!keepHistory_) clear();
    uiCalls_.push_back(std::move(call));
    order_.push_back(true);
}

// At least one routine call must be in the log, since back() of an empty vector is undefined. Use
// the reference at once: recording another routine call may move the vector's storage, and clear
// ends the element's life.
RoutineCall& HostCallLog::lastRoutineCall() { return routineCalls_.back(); }

std::vector<RoutineCall> HostCallLog::callsOf(Routine routine) const {
    std::vector<RoutineCall> calls;
    std::copy_if(routineCalls_.begin(), routineCalls_.end(), std::back_inserter(calls),
                 [routine](const RoutineCall& call) { return call.routine == routine; });
    return calls;
}

std::vector<std::string> HostCallLog::describe(AddressNames& names) const {
    std::vector<std::string> lines;
    std::size_t routine = 0;
    std::size_t ui = 0;
    // One cursor per vector, advanced only when its kind comes up: the flags false, true, false
    // give routineCalls_[0], uiCalls_[0], routineCalls_[1].
    for (const bool isUi : order_) {
        lines.push_back(isUi ? describeCall(uiCalls_[ui++], names) : describeCall(routineCalls_[routine++], names));
    }
    return lines;
}

void HostCallLog::clear() {
    routineCalls_.clear();
    uiCalls_.clear();
    order_.clear();
}

std::string describeCall(const RoutineCall& call, AddressNames& names) {
    switch (call.routine) {
        case Routine::hostListEntry:
            return "hostListEntry(" + names.of(call.first) + ", " + signedNumber(call.second) + ") -> " +
                   names.of(call.result);
        case Routine::hostResize:
            return "hostResize(" + names.of(call.first) + ", " + signedNumber(call.second) + ")";
        case Routine::hostStringRelease: return "hostStringRelease(" + names.of(call.first) + ")";
        case Routine::hostStringSet:
            return "hostStringSet(" + names.of(call.first) + ", " + quoted(call.text) + ", " +
                   signedNumber(call.third) + ")";
        case Routine::hostPartyMember:
            return "hostPartyMember(" + names.of(call.first) + ", " + signedNumber(call.second) + ") -> " +
                   names.of(call.result);
        case Routine::hostActorName:
            return "hostActorName(" + names.of(call.first) + ", " + names.of(call.second) + ", " +
                   names.of(call.third) + ") gives " + quoted(call.text);
    }
    // Reached only by a value that is none of the enumerators, since every case returns.
    return "unknown routine";
}

std::string describeCall(const UiCall& call, AddressNames& names) {
    const std::string window = names.ofWindow(call.window);
    switch (call.routine) {
        case UiRoutine::getWindowLong:
            return "GetWindowLongA(" + window + ", " + signedNumber(call.first) + ") -> " + hex(call.result);
        case UiRoutine::getAncestor:
            return "GetAncestor(" + window + ", " + std::to_string(call.first) + ") -> " + names.ofWindow(call.result);
        case UiRoutine::messageBox:
            return "MessageBoxA(" + window + ", " + quoted(call.text) + ", " + quoted(call.caption) + ", " +
                   hex(call.first) + ") -> " + signedNumber(call.result);
        case UiRoutine::isWindow: return "IsWindow(" + window + ") -> " + std::to_string(call.result);
        case UiRoutine::postMessage:
            return "PostMessageA(" + window + ", " + hex(call.first) + ", " + std::to_string(call.second) + ", " +
                   signedNumber(call.third) + ") -> " + std::to_string(call.result);
    }
    return "unknown user-interface call";
}

}  // namespace quillfold::standin
