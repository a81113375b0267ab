#include "plugin/held_scripts.hpp"

namespace quillfold::plugin {

// The slot that holds `script`, or the free slot where it would go.
std::size_t HeldScripts::slotOf(host::HostAddress script) const noexcept {
    std::size_t slot = homeOf(script);
    while (slots_[slot].script != script && slots_[slot].script != freeSlot) slot = next(slot);
    return slot;
}

void HeldScripts::insert(host::HostAddress script, std::uint32_t entry) noexcept {
    // Past the limit the table would still have free slots; the caller gives up a script first.
    if (size_ >= scriptLimit) return;
    const std::size_t slot = slotOf(script);
    if (slots_[slot].script == freeSlot) {
        ++heldByFilterSlot_[filterSlotOf(script)];
        ++size_;
    }
    slots_[slot] = Slot{script, entry};
}

void HeldScripts::erase(host::HostAddress script) noexcept {
    const std::size_t slot = slotOf(script);
    if (slots_[slot].script == script) release(slot);
}

void HeldScripts::clear() noexcept {
    slots_.fill(Slot{});
    heldByFilterSlot_.fill(0);
    size_ = 0;
}

// Frees `slot` and moves back each later entry of its probe run that may stand there: one
// whose home lies cyclically outside (hole, its own slot].
void HeldScripts::release(std::size_t slot) noexcept {
    --heldByFilterSlot_[filterSlotOf(slots_[slot].script)];
    --size_;
    std::size_t hole = slot;
    for (std::size_t at = next(hole); slots_[at].script != freeSlot; at = next(at)) {
        const std::size_t home = homeOf(slots_[at].script);
        const bool homeInRange = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (homeInRange) continue;
        slots_[hole] = slots_[at];
        hole = at;
    }
    slots_[hole] = Slot{};
}

}  // namespace quillfold::plugin
