#pragma once

// A host stand-in over one flat block of plain memory, for measuring the module's own cost:
// every port call is a bounds check and a copy, with no access log and no page lookup. It
// lays out only what the benchmarks use: the fixed locations and their variables, the game
// state, actors, a catalogue and event scripts. Lists are its own: a count and an array.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/host_layout.hpp"

namespace quillfold::bench {

using host::HostAddress;

class FlatHost {
public:
    FlatHost();
    ~FlatHost();
    FlatHost(const FlatHost&) = delete;
    FlatHost& operator=(const FlatHost&) = delete;

    static FlatHost& current();

    HostAddress allocate(std::uint32_t size);  // zeroed, 16-byte aligned; never given back
    [[nodiscard]] std::uint32_t word(HostAddress address) const;
    void setWord(HostAddress address, std::uint32_t value);
    [[nodiscard]] std::uint8_t byte(HostAddress address) const { return memory_[index(address, 1)]; }
    void setByte(HostAddress address, std::uint8_t value) { memory_[index(address, 1)] = value; }
    void copyOut(HostAddress address, std::uint32_t count, char* destination) const;

    void setObjectOf(HostAddress location, HostAddress object) { setWord(word(location), object); }
    [[nodiscard]] std::string textIn(HostAddress slot) const;

    // Host routines.
    HostAddress newString(std::string_view bytes);
    void releaseString(HostAddress slot);
    void setString(HostAddress slot, std::string_view bytes);
    HostAddress listEntry(HostAddress list, std::int32_t id) const;
    [[noreturn]] void resize(HostAddress blockField, std::int32_t newSize);
    void actorNameInto(HostAddress actor, HostAddress slot);

    // Builders.
    void setGameState(const std::vector<std::int32_t>& variables, const std::vector<std::uint8_t>& switches);
    HostAddress newList(const std::vector<std::pair<std::int32_t, HostAddress>>& entries);
    HostAddress addActor(std::string_view name, std::string_view title);  // the object; list them with newList
    HostAddress addCatalogEntry(std::string_view name, std::string_view description);
    HostAddress addScript(const std::vector<std::pair<std::int32_t, std::string>>& lines);
    [[nodiscard]] HostAddress lineOf(HostAddress script, std::int32_t index) const;

    [[nodiscard]] HostAddress moduleSlot() const { return moduleSlot_; }

private:
    [[nodiscard]] std::size_t index(HostAddress address, std::uint32_t size) const;

    std::vector<std::uint8_t> memory_;
    HostAddress next_;
    HostAddress moduleSlot_ = 0;
    HostAddress actorMethodTable_ = 0;
    std::unordered_map<HostAddress, std::string> actorNames_;
    std::unordered_map<std::uint32_t, std::vector<HostAddress>> freeStrings_;  // by capacity
};

}  // namespace quillfold::bench
