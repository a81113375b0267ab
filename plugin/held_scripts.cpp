#include "plugin/held_scripts.hpp"

namespace quillfold::plugin {

// The slot that holds `script`, or the free slot where it would go.
std::size_t HeldScripts::slotOf(host::HostAddress script) const noexcept {
    std::size_t slot = homeOf(script);
    while (scripts_[slot] != script && scripts_[slot] != freeSlot) slot = next(slot);
    return slot;
}

void HeldScripts::addOne(host::HostAddress script) noexcept {
    const std::size_t slot = slotOf(script);
    if (scripts_[slot] == freeSlot) ++heldByFilterSlot_[filterSlotOf(script)];
    scripts_[slot] = script;
    ++counts_[slot];
}

void HeldScripts::removeOne(host::HostAddress script) noexcept {
    const std::size_t slot = slotOf(script);
    if (scripts_[slot] != script) return;
    if (--counts_[slot] == 0) release(slot);
}

void HeldScripts::removeAll(host::HostAddress script) noexcept {
    const std::size_t slot = slotOf(script);
    if (scripts_[slot] == script) release(slot);
}

void HeldScripts::clear() noexcept {
    scripts_.fill(freeSlot);
    counts_.fill(0);
    heldByFilterSlot_.fill(0);
}

// Frees `slot` and moves back each later entry of its probe run that may stand there: one
// whose home lies cyclically outside (hole, its own slot].
void HeldScripts::release(std::size_t slot) noexcept {
    --heldByFilterSlot_[filterSlotOf(scripts_[slot])];
    std::size_t hole = slot;
    for (std::size_t at = next(hole); scripts_[at] != freeSlot; at = next(at)) {
        const std::size_t home = homeOf(scripts_[at]);
        const bool homeInRange = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (homeInRange) continue;
        scripts_[hole] = scripts_[at];
        counts_[hole] = counts_[at];
        hole = at;
    }
    scripts_[hole] = freeSlot;
    counts_[hole] = 0;
}

}  // namespace quillfold::plugin
