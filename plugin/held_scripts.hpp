#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/host_layout.hpp"

namespace quillfold::plugin {

// How many texts are held for each script, by script address: an open-addressed table with
// linear probing, so that telling a script with nothing held costs a hash, a load and a
// compare however many texts other scripts hold. Removal shifts the rest of a probe run back
// instead of leaving markers, so runs stay as short as the entries in them.
//
// Beside it, a finer count of held scripts by another cut of the same hash, 32768 slots: the
// callback's common path asks only that, one load without a loop, and leaves the exact answer
// to the rarer path when another held script shares the slot (for 64 scripts held, one script
// in 500).
class HeldScripts {
public:
    // At most SavedLines::heldTextLimit scripts hold texts at once; four times as many slots
    // keep the table at most a quarter full, so nearly every lookup ends at its first slot.
    static constexpr std::size_t slotBits = 12;
    static constexpr std::size_t slotCount = std::size_t{1} << slotBits;

    // False only when no text of `script` is held; true may also mean another script whose
    // address hashes to the same slot.
    [[nodiscard]] bool mayContain(host::HostAddress script) const noexcept {
        return heldByFilterSlot_[filterSlotOf(script)] != 0;
    }

    [[nodiscard]] bool contains(host::HostAddress script) const noexcept {
        for (std::size_t slot = homeOf(script);; slot = next(slot)) {
            const host::HostAddress held = scripts_[slot];
            if (held == freeSlot) return false;
            if (held == script) return true;
        }
    }

    void addOne(host::HostAddress script) noexcept;
    void removeOne(host::HostAddress script) noexcept;
    void removeAll(host::HostAddress script) noexcept;
    void clear() noexcept;

private:
    // A script is a host record, never at address 0.
    static constexpr host::HostAddress freeSlot = 0;

    // Fibonacci hashing: the top bits of the address times 2^32 over the golden ratio, so
    // records a fixed stride apart spread over the whole table.
    static std::size_t homeOf(host::HostAddress script) noexcept {
        return static_cast<std::uint32_t>(script * 0x9E3779B9u) >> (32 - slotBits);
    }
    static std::size_t next(std::size_t slot) noexcept { return (slot + 1) & (slotCount - 1); }

    [[nodiscard]] std::size_t slotOf(host::HostAddress script) const noexcept;
    void release(std::size_t slot) noexcept;

    std::array<host::HostAddress, slotCount> scripts_{};
    std::array<std::uint32_t, slotCount> counts_{};
    static constexpr std::size_t filterBits = 15;
    static std::size_t filterSlotOf(host::HostAddress script) noexcept {
        return static_cast<std::uint32_t>(script * 0x9E3779B9u) >> (32 - filterBits);
    }
    std::array<std::uint16_t, std::size_t{1} << filterBits> heldByFilterSlot_{};
};

}  // namespace quillfold::plugin
