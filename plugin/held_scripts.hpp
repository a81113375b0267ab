#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "host/host_layout.hpp"

namespace quillfold::plugin {

// The scripts that hold texts, by script address, each with the number of its entry in the
// saved texts: an open-addressed table with linear probing, so that telling a script with
// nothing held costs a hash, a load and a compare however many scripts hold texts. Removal
// shifts the rest of a probe run back instead of leaving markers, so runs stay as short as the
// entries in them.
//
// Beside it, a count of held scripts by another cut of the same hash: the callback's common
// path asks only that, one load without a loop, and leaves the exact answer to the rarer path
// when another held script shares the slot.
//
// The caller keeps at most scriptLimit scripts in it. The table has four times as many slots,
// so that it is at most a quarter full and nearly every lookup ends at its first slot; above
// all, a probe always meets a free slot and ends.
class HeldScripts {
public:
    static constexpr std::size_t scriptLimit = 4096;
    // Entries are numbered from 1; 0 stands for none, so that the module's state starts in
    // zero-filled memory, not in the DLL's file.
    static constexpr std::uint32_t noEntry = 0;

    static constexpr std::size_t slotBits = 14;
    static constexpr std::size_t slotCount = std::size_t{1} << slotBits;
    static_assert(slotCount >= 4 * scriptLimit, "the table must keep free slots whatever is held");

    static constexpr std::size_t filterBits = 15;
    using FilterCount = std::uint16_t;
    static_assert(scriptLimit <= std::numeric_limits<FilterCount>::max(), "a filter count must hold every script");

    // False only when `script` holds no text; true may also mean another script whose address
    // falls into the same filter slot.
    [[nodiscard]] bool mayContain(host::HostAddress script) const noexcept {
        return heldByFilterSlot_[filterSlotOf(script)] != 0;
    }

    // The entry of `script`, or noEntry.
    [[nodiscard]] std::uint32_t entryOf(host::HostAddress script) const noexcept {
        for (std::size_t slot = homeOf(script);; slot = next(slot)) {
            const Slot& held = slots_[slot];
            if (held.script == freeSlot) return noEntry;
            if (held.script == script) return held.entry;
        }
    }

    [[nodiscard]] std::size_t size() const noexcept { return size_; }

    // `script` holds no entry yet, and fewer than scriptLimit scripts are held.
    void insert(host::HostAddress script, std::uint32_t entry) noexcept;
    void erase(host::HostAddress script) noexcept;
    void clear() noexcept;
    // Until cleared, mayContain answers true for every script; nothing is inserted meanwhile.
    void answerMayContainForEveryScript() noexcept { heldByFilterSlot_.fill(1); }

private:
    // A script is a host record, never at address 0.
    static constexpr host::HostAddress freeSlot = 0;

    struct Slot {
        host::HostAddress script = freeSlot;
        std::uint32_t entry = noEntry;
    };

    // Fibonacci hashing: the top bits of the address times 2^32 over the golden ratio, so
    // records a fixed stride apart spread over the whole table.
    static std::uint32_t hashOf(host::HostAddress script) noexcept {
        return static_cast<std::uint32_t>(script * 0x9E3779B9u);
    }
    static std::size_t homeOf(host::HostAddress script) noexcept { return hashOf(script) >> (32 - slotBits); }
    static std::size_t filterSlotOf(host::HostAddress script) noexcept { return hashOf(script) >> (32 - filterBits); }
    static std::size_t next(std::size_t slot) noexcept { return (slot + 1) & (slotCount - 1); }

    [[nodiscard]] std::size_t slotOf(host::HostAddress script) const noexcept;
    void release(std::size_t slot) noexcept;

    std::array<Slot, slotCount> slots_{};
    std::array<FilterCount, std::size_t{1} << filterBits> heldByFilterSlot_{};
    std::size_t size_ = 0;
};

}  // namespace quillfold::plugin
