/*
 * Hands out this process's heap arrays as host blocks, recorded by start address until released;
 * byte reads and writes skip that record and go straight to the address.
 */
#include "winhost/host_memory.hpp"

#include <algorithm>
#include <cstring>

namespace quillfold::winhost {

HostAddress ProcessMemory::allocate(std::uint32_t size) { return allocateFilled(size, 0); }

HostAddress ProcessMemory::allocateFilled(std::uint32_t size, std::uint8_t fill) {
    // A block of no bytes still needs an address of its own.
    Block block{std::make_unique<std::uint8_t[]>(std::max<std::uint32_t>(size, 1)), size};
    std::memset(block.bytes.get(), fill, size);
    // Taken before the move below, which leaves `block.bytes` null but the array in place.
    const HostAddress address = addressOf(block.bytes.get());
    blocks_.emplace(address, std::move(block));
    return address;
}

void ProcessMemory::release(HostAddress block) {
    const auto found = blocks_.find(block);
    // A second release ends here too, as the first erased the entry.
    if (found == blocks_.end()) fail("a block was released that the host never handed out: " + std::to_string(block));
    // Moved out, the bytes outlive the erase; otherwise the erase frees them.
    if (keepReleased_) released_.push_back(std::move(found->second.bytes));
    blocks_.erase(found);
}

// Gives 0 for an address inside a block, as for a released block or one of size 0.
std::uint32_t ProcessMemory::blockSize(HostAddress block) const {
    const auto found = blocks_.find(block);
    return found == blocks_.end() ? 0 : found->second.size;
}

std::uint8_t ProcessMemory::byte(HostAddress address) const { return *pointerAt<const std::uint8_t*>(address); }

void ProcessMemory::setByte(HostAddress address, std::uint8_t value) { *pointerAt<std::uint8_t*>(address) = value; }

std::string ProcessMemory::bytes(HostAddress address, std::uint32_t count) const {
    return {pointerAt<const char*>(address), count};
}

}  // namespace quillfold::winhost
