#pragma once

// The simulated host's routines: the six the binding calls through the port, run for real on
// the simulated memory, each logged with its arguments and checked against its contract. A
// breach is recorded as a misuse rather than stopping the program, so that a test can assert
// on it. Host strings are blocks of a reference count, the signed length, the bytes and a
// terminator; lists, parties and actor names are kept beside the memory.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "simhost/host_memory.hpp"
#include "standin/host_call_log.hpp"
#include "standin/host_memory.hpp"

namespace quillfold::simhost {

class SimulatedRoutines final : public standin::HostObjects {
public:
    // The actor name method's address in every actor's method table: dispatched to the name
    // routine. Not a host layout value.
    static constexpr HostAddress actorNameMethod = 0x00401F00;

    SimulatedRoutines(SimulatedMemory& memory, standin::HostCallLog& log) : memory_(memory), log_(log) {}

    // ---- Host-side objects (standin::HostObjects): not logged ----
    HostAddress makeHostString(std::string_view bytes) override;
    void releaseHostString(HostAddress firstByte) override;
    [[nodiscard]] std::size_t liveHostStrings() const override { return liveStrings_.size(); }
    HostAddress newList() override;
    void setListEntry(HostAddress list, std::int32_t id, HostAddress entry) override;
    HostAddress newParty() override;
    void addPartyMember(HostAddress party, HostAddress actor) override;
    [[nodiscard]] HostAddress actorMethodTable() override;
    void setActorName(HostAddress actor, std::string_view name) override;

    // The block of a live host string, [begin, end), for checks that nothing writes into one.
    struct Span {
        std::uint64_t begin;
        std::uint64_t end;
    };
    [[nodiscard]] std::optional<Span> stringBlockOf(HostAddress firstByte) const;
    // The blocks of the strings hostStringSet and hostActorName made since the history was
    // last forgotten, released since or not.
    [[nodiscard]] const std::vector<Span>& stringsMade() const { return stringsMade_; }

    // ---- The port's routines: logged and checked ----
    HostAddress listEntry(HostAddress list, std::int32_t id);
    void resize(HostAddress blockField, std::int32_t newSize);
    void stringRelease(HostAddress slot);
    void stringSet(HostAddress slot, const char* bytes, std::int32_t count);
    HostAddress partyMember(HostAddress party, std::int32_t index);
    void actorName(HostAddress method, HostAddress actor, HostAddress slot);

    // Contract breaches of the binding against the host routines, in words.
    [[nodiscard]] const std::vector<std::string>& misuses() const { return misuses_; }
    void forgetHistory() {
        misuses_.clear();
        stringsMade_.clear();
    }

private:
    void misuse(std::string what) { misuses_.push_back(std::move(what)); }
    HostAddress newHostString(std::string_view bytes);  // 0 for empty
    void noteStringMade(HostAddress slot);

    SimulatedMemory& memory_;
    standin::HostCallLog& log_;
    std::unordered_map<HostAddress, HostAddress> liveStrings_;  // first byte -> its block
    std::unordered_map<HostAddress, std::unordered_map<std::int32_t, HostAddress>> lists_;
    std::unordered_map<HostAddress, std::vector<HostAddress>> parties_;
    std::unordered_map<HostAddress, std::string> actorNames_;  // actor object -> name
    HostAddress actorMethodTable_ = 0;
    std::vector<std::string> misuses_;
    std::vector<Span> stringsMade_;
};

}  // namespace quillfold::simhost
