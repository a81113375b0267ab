/*
 * Plays the host's part on the simulated memory: it builds strings, lists, parties and actor
 * names, and runs the routines called through the port. An address counts as a string, list, party
 * or named actor by its entry in a map, whatever bytes lie there. Wrong use of the host-side
 * functions ends in setupFault, while a port routine logs its call and notes a breach as a misuse.
 * Non-empty strings from both sides enter the same live-string map and leave it through
 * releaseHostString.
 */
#include "simhost/host_routines.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/host_records.hpp"
#include "simhost/setup_fault.hpp"

namespace quillfold::simhost {
namespace {

using standin::Routine;
using standin::RoutineCall;

// A host string block: a reference count, the signed length, the bytes and a terminator.
constexpr std::uint32_t stringHeader = 8;
constexpr std::uint8_t freshResizeByte = 0xCD;  // grown bytes are not zero: the binding must zero them
// Lists and parties only need an address of their own; their contents live in maps, not in these
// bytes.
constexpr std::uint32_t plainObjectSize = 16;

}  // namespace

// ---- Host-side objects ----

HostAddress SimulatedRoutines::newHostString(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    // For 5 bytes this takes 8 + 5 + 1 = 14, and the address handed out is block + 8. The
    // terminator needs no write of its own, as allocate returns zeroed memory.
    const HostAddress block = memory_.allocate(stringHeader + length + 1);
    const HostAddress first = block + stringHeader;
    memory_.setWord(block, 1);
    memory_.setWord(host::hostStringLengthField(first), length);
    memory_.setBytes(first, bytes);
    liveStrings_[first] = block;
    return first;
}

HostAddress SimulatedRoutines::makeHostString(std::string_view bytes) {
    // An empty string is represented by a null address, which has no block that could be released
    // later.
    if (bytes.empty()) setupFault("a host string of length 0 was asked for");
    return newHostString(bytes);
}

void SimulatedRoutines::releaseHostString(HostAddress firstByte) {
    const auto found = liveStrings_.find(firstByte);
    if (found == liveStrings_.end()) setupFault("release of " + hex(firstByte) + ", which is no live host string");
    // Frees the whole block at once, without looking at its reference count.
    memory_.release(found->second);
    liveStrings_.erase(found);
}

std::optional<SimulatedRoutines::Span> SimulatedRoutines::stringBlockOf(HostAddress firstByte) const {
    const auto found = liveStrings_.find(firstByte);
    if (found == liveStrings_.end()) return std::nullopt;
    // Covers the header and terminator too: a 5-byte string gives [firstByte - 8, firstByte + 6).
    return Span{found->second, std::uint64_t{found->second} + memory_.blockSize(found->second)};
}

HostAddress SimulatedRoutines::newList() {
    const HostAddress list = memory_.allocate(plainObjectSize);
    // Indexing creates an empty inner map, which is what marks this address as a list for
    // setListEntry and listEntry.
    lists_[list];
    return list;
}

void SimulatedRoutines::setListEntry(HostAddress list, std::int32_t id, HostAddress entry) {
    const auto found = lists_.find(list);
    if (found == lists_.end()) setupFault(hex(list) + " is no host list");
    found->second[id] = entry;
}

HostAddress SimulatedRoutines::newParty() {
    const HostAddress party = memory_.allocate(plainObjectSize);
    parties_[party];
    return party;
}

void SimulatedRoutines::addPartyMember(HostAddress party, HostAddress actor) {
    const auto found = parties_.find(party);
    if (found == parties_.end()) setupFault(hex(party) + " is no party");
    found->second.push_back(actor);
}

// Built on first use and then shared by all actors. Entries other than the name method stay 0 from
// allocate.
HostAddress SimulatedRoutines::actorMethodTable() {
    if (actorMethodTable_ == 0) {
        actorMethodTable_ = memory_.allocate(sizeof(host::record::ActorMethodTable));
        memory_.setWord(actorMethodTable_ + host::offset::methodHostActorName, actorNameMethod);
    }
    return actorMethodTable_;
}

void SimulatedRoutines::setActorName(HostAddress actor, std::string_view name) { actorNames_[actor] = std::string(name); }

// ---- The port's routines ----

void SimulatedRoutines::noteStringMade(HostAddress slot) {
    const HostAddress first = memory_.word(slot);
    log_.lastRoutineCall().result = first;
    if (const auto block = stringBlockOf(first)) stringsMade_.push_back(*block);
}

// An id without an entry gives 0 and is no misuse; only an unknown list is. The call is logged
// last so that its record can carry the result.
HostAddress SimulatedRoutines::listEntry(HostAddress list, std::int32_t id) {
    HostAddress entry = 0;
    if (const auto found = lists_.find(list); found == lists_.end()) {
        misuse("hostListEntry on " + hex(list) + ", which is no host list");
    } else if (const auto item = found->second.find(id); item != found->second.end()) {
        entry = item->second;
    }
    log_.record(RoutineCall{Routine::hostListEntry, list, static_cast<std::uint32_t>(id), 0, {}, entry});
    return entry;
}

void SimulatedRoutines::resize(HostAddress blockField, std::int32_t newSize) {
    log_.record(RoutineCall{Routine::hostResize, blockField, static_cast<std::uint32_t>(newSize), 0, {}, 0});
    if (!memory_.isMapped(blockField, 4)) return misuse("hostResize of the unmapped field " + hex(blockField));
    if (newSize < 0) return misuse("hostResize to the negative size " + std::to_string(newSize));
    const HostAddress old = memory_.word(blockField);
    if (old != 0 && !memory_.isLiveBlock(old)) return misuse("hostResize of " + hex(old) + ", which is no live block");

    const auto size = static_cast<std::uint32_t>(newSize);
    HostAddress grown = 0;
    if (size != 0) {
        grown = memory_.allocate(size);
        // From 8 to 12 bytes, 8 are kept and 4 filled; from 12 to 8, 8 are kept and none filled.
        // This must precede the release, after which blockSize gives 0.
        const std::uint32_t kept = old == 0 ? 0 : std::min(memory_.blockSize(old), size);
        memory_.copyBytes(old, grown, kept);
        memory_.fillBytes(grown + kept, size - kept, freshResizeByte);
    }
    if (old != 0) memory_.release(old);  // always moves: a stale reference to the old block faults
    memory_.setWord(blockField, grown);
}

void SimulatedRoutines::stringRelease(HostAddress slot) {
    log_.record(RoutineCall{Routine::hostStringRelease, slot, 0, 0, {}, 0});
    if (!memory_.isMapped(slot, 4)) return misuse("hostStringRelease of the unmapped slot " + hex(slot));
    const HostAddress first = memory_.word(slot);
    if (first == 0) return misuse("hostStringRelease of the null slot " + hex(slot));
    // Caught here because releaseHostString would answer an unknown address with setupFault
    // instead of a misuse.
    if (!liveStrings_.contains(first)) {
        return misuse("hostStringRelease of " + hex(first) + ", which is no live host string (released twice?)");
    }
    releaseHostString(first);
    memory_.setWord(slot, 0);
}

void SimulatedRoutines::stringSet(HostAddress slot, const char* bytes, std::int32_t count) {
    // bytes is not read for a count below 1; a negative count would turn into a huge size_t.
    const std::string text = count > 0 ? std::string(bytes, static_cast<std::size_t>(count)) : std::string();
    log_.record(RoutineCall{Routine::hostStringSet, slot, 0, static_cast<std::uint32_t>(count), text, 0});
    if (!memory_.isMapped(slot, 4)) return misuse("hostStringSet on the unmapped slot " + hex(slot));
    if (count < 1) return misuse("hostStringSet with the count " + std::to_string(count));
    // Notes the breach but goes on, unlike the checks before it: the new string takes the slot,
    // and the old one stays live and counted by liveHostStrings.
    if (memory_.word(slot) != 0) misuse("hostStringSet on the slot " + hex(slot) + ", which holds a string");
    memory_.setWord(slot, newHostString(text));
    noteStringMade(slot);
}

HostAddress SimulatedRoutines::partyMember(HostAddress party, std::int32_t index) {
    HostAddress member = 0;
    if (const auto found = parties_.find(party); found == parties_.end()) {
        misuse("hostPartyMember on " + hex(party) + ", which is no party");
    } else if (index >= 0 && static_cast<std::size_t>(index) < found->second.size()) {
        member = found->second[static_cast<std::size_t>(index)];
    }
    log_.record(RoutineCall{Routine::hostPartyMember, party, static_cast<std::uint32_t>(index), 0, {}, member});
    return member;
}

void SimulatedRoutines::actorName(HostAddress method, HostAddress actor, HostAddress slot) {
    const auto found = actorNames_.find(actor);
    const std::string name = found == actorNames_.end() ? std::string() : found->second;
    log_.record(RoutineCall{Routine::hostActorName, method, actor, slot, name, 0});
    // The checks follow the record, so a refused call is logged too, with the actor's name if it
    // has one.
    if (method != actorNameMethod) return misuse("hostActorName called at " + hex(method) + ", no actor's method");
    if (found == actorNames_.end()) return misuse("hostActorName for " + hex(actor) + ", which is no actor");
    if (!memory_.isMapped(slot, 4)) return misuse("hostActorName into the unmapped slot " + hex(slot));
    if (memory_.word(slot) != 0) return misuse("hostActorName into the slot " + hex(slot) + ", which holds a string");
    // An empty name leaves the slot 0 and adds nothing to stringsMade_.
    memory_.setWord(slot, newHostString(name));
    noteStringMade(slot);
}

}  // namespace quillfold::simhost
