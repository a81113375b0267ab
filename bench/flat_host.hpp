#pragma once

// A host stand-in over one flat block of plain memory, for measuring the module's own cost:
// every port call is a bounds check and a copy, with no access log and no page lookup. Its
// memory and routines are its own; the game is built with the shared builder. Its lists are
// a count and an array in its memory, and its strings come from free lists by capacity, so
// that a routine call costs next to nothing beside the module's work.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/host_layout.hpp"
#include "standin/address_names.hpp"
#include "standin/game_builder.hpp"
#include "standin/host_memory.hpp"

namespace quillfold::bench {

using host::HostAddress;

class FlatMemory final : public standin::HostMemory {
public:
    FlatMemory();

    HostAddress allocate(std::uint32_t size) override;  // zeroed, 16-byte aligned; never given back
    void release(HostAddress /*block*/) override {}
    [[nodiscard]] std::uint32_t blockSize(HostAddress block) const override;
    [[nodiscard]] std::uint32_t word(HostAddress address) const override {
        std::uint32_t value;
        std::memcpy(&value, memory_.data() + index(address, 4), 4);
        return value;
    }
    void setWord(HostAddress address, std::uint32_t value) override {
        std::memcpy(memory_.data() + index(address, 4), &value, 4);
    }
    [[nodiscard]] std::uint8_t byte(HostAddress address) const override { return memory_[index(address, 1)]; }
    void setByte(HostAddress address, std::uint8_t value) override { memory_[index(address, 1)] = value; }
    void copyOut(HostAddress address, std::uint32_t count, char* destination) const {
        std::memcpy(destination, memory_.data() + index(address, count), count);
    }
    void copyIn(HostAddress address, std::string_view bytes) {
        std::memcpy(memory_.data() + index(address, static_cast<std::uint32_t>(bytes.size())), bytes.data(),
                    bytes.size());
    }

private:
    [[nodiscard]] std::size_t index(HostAddress address, std::uint32_t size) const;

    std::vector<std::uint8_t> memory_;
    HostAddress next_;
    std::unordered_map<HostAddress, std::uint32_t> sizes_;
};

class FlatRoutines final : public standin::HostObjects {
public:
    explicit FlatRoutines(FlatMemory& memory) : memory_(memory) {}

    HostAddress makeHostString(std::string_view bytes) override;
    void releaseHostString(HostAddress firstByte) override;
    [[nodiscard]] std::size_t liveHostStrings() const override { return liveStrings_; }
    HostAddress newList() override;
    void setListEntry(HostAddress list, std::int32_t id, HostAddress entry) override;
    HostAddress newParty() override;
    void addPartyMember(HostAddress party, HostAddress actor) override;
    [[nodiscard]] HostAddress actorMethodTable() override;
    void setActorName(HostAddress actor, std::string_view name) override { actorNames_[actor] = std::string(name); }

    // The port's routines.
    [[nodiscard]] HostAddress listEntry(HostAddress list, std::int32_t id) const;
    void releaseString(HostAddress slot);
    void setString(HostAddress slot, std::string_view bytes) { memory_.setWord(slot, makeHostString(bytes)); }
    [[noreturn]] void resize(HostAddress blockField, std::int32_t newSize);
    void actorNameInto(HostAddress actor, HostAddress slot);

private:
    FlatMemory& memory_;
    HostAddress actorMethodTable_ = 0;
    std::size_t liveStrings_ = 0;
    std::unordered_map<HostAddress, std::string> actorNames_;
    std::unordered_map<std::uint32_t, std::vector<HostAddress>> freeStrings_;  // by capacity
};

class FlatHost {
public:
    FlatHost();
    ~FlatHost();
    FlatHost(const FlatHost&) = delete;
    FlatHost& operator=(const FlatHost&) = delete;

    static FlatHost& current();
    [[nodiscard]] HostAddress moduleSlot() const { return moduleSlot_; }

    FlatMemory memory;
    FlatRoutines routines;
    standin::AddressNames names;
    standin::GameBuilder game;

private:
    HostAddress moduleSlot_ = 0;
};

}  // namespace quillfold::bench
