/*
 * Keeps a sparse memory in 4096-byte pages, where a separate bit tells for each byte whether it is
 * mapped. Range operations are split into page spans, and pages are found through a one-entry
 * cache. allocate hands out ever higher addresses and notes each block's size, which release needs
 * to unmap it. The port functions first log the access and any fault, then carry it out on the
 * mapped bytes, so a bad access leaves an entry in the faults instead of stopping the program.
 */
#include "simhost/host_memory.hpp"
#include "simhost/setup_fault.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quillfold::simhost {
namespace {

constexpr std::uint32_t pageSize = 4096;
constexpr std::uint32_t blockAlignment = 16;
constexpr std::uint32_t blockGap = 16;  // unmapped bytes after each block, so overruns fault

// Calls action(page address, first offset in the page, byte count) for each page that the
// range [address, address + size) touches, in order.
template <typename Action>
void forEachPageSpan(HostAddress address, std::uint32_t size, Action action) {
    // Positions are 64-bit so that a range can end at 0x100000000. For address 0x1FFE and size 4
    // the calls are (0x1FFE, 4094, 2) and (0x2000, 0, 2); size 0 makes none.
    std::uint64_t at = address;
    const std::uint64_t end = std::uint64_t{address} + size;
    while (at < end) {
        const auto inPage = static_cast<std::uint32_t>(at % pageSize);
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(pageSize - inPage, end - at));
        action(static_cast<HostAddress>(at), inPage, count);
        at += count;
    }
}

}  // namespace

struct SimulatedMemory::Page {
    std::array<std::uint8_t, pageSize> bytes{};
    std::bitset<pageSize> mapped;
};

SimulatedMemory::SimulatedMemory() {
    for (const host::FixedLocation& fixed : host::fixedLocations) map(fixed.address, sizeof(HostAddress));
    for (const host::HostRoutineAddress& routine : host::routineAddresses) map(routine.address, 1);
}

SimulatedMemory::~SimulatedMemory() = default;

// Only hits are cached, so a page created after a miss is still found. The cached pointer stays
// good because pages are never erased and each has its own allocation, which a rehash of the map
// does not move.
SimulatedMemory::Page* SimulatedMemory::pageFor(HostAddress address) const {
    const std::uint32_t number = address / pageSize;
    if (cachedPage_ != nullptr && cachedPageNumber_ == number) return cachedPage_;
    const auto found = pages_.find(number);
    if (found == pages_.end()) return nullptr;
    cachedPageNumber_ = number;
    cachedPage_ = found->second.get();
    return cachedPage_;
}

// Creates the page if there is none but sets no mapped bits: its bytes count as unmapped until map
// marks them.
SimulatedMemory::Page& SimulatedMemory::mappedPage(HostAddress address) {
    if (Page* page = pageFor(address)) return *page;
    auto& page = pages_[address / pageSize];
    page = std::make_unique<Page>();
    return *page;
}

void SimulatedMemory::map(HostAddress address, std::uint32_t size) {
    forEachPageSpan(address, size, [this](HostAddress at, std::uint32_t inPage, std::uint32_t count) {
        Page& page = mappedPage(at);
        for (std::uint32_t index = inPage; index < inPage + count; ++index) page.mapped.set(index);
        // Needed when a range is mapped again: unmap clears only the bits and leaves the old bytes
        // in the page.
        std::memset(page.bytes.data() + inPage, 0, count);
    });
}

void SimulatedMemory::unmap(HostAddress address, std::uint32_t size) {
    forEachPageSpan(address, size, [this](HostAddress at, std::uint32_t inPage, std::uint32_t count) {
        if (Page* page = pageFor(at)) {
            for (std::uint32_t index = inPage; index < inPage + count; ++index) page->mapped.reset(index);
        }
    });
}

bool SimulatedMemory::isMapped(HostAddress address, std::uint32_t size) const {
    // Refuses a range running past 0xFFFFFFFF, whose page addresses would otherwise wrap to 0.
    // Size 0 within the address space counts as mapped.
    if (std::uint64_t{address} + size > 0x1'0000'0000ULL) return false;
    bool mapped = true;
    forEachPageSpan(address, size, [this, &mapped](HostAddress at, std::uint32_t inPage, std::uint32_t count) {
        const Page* page = pageFor(at);
        for (std::uint32_t index = inPage; mapped && index < inPage + count; ++index) {
            mapped = page != nullptr && page->mapped.test(index);
        }
    });
    return mapped;
}

HostAddress SimulatedMemory::allocate(std::uint32_t size) {
    const HostAddress block = nextBlock_;
    // Rounds the end up to 16, then adds the gap: a 10-byte block at 0x10000000 puts the next one
    // at 0x10000020, with bytes 10 to 31 left unmapped. A block of size 0 still gets an address of
    // its own.
    const std::uint64_t next =
        (std::uint64_t{block} + size + blockAlignment - 1) / blockAlignment * blockAlignment + blockGap;
    if (next > blockRegionEnd) setupFault("the block region is exhausted");
    nextBlock_ = static_cast<HostAddress>(next);
    map(block, size);
    blocks_[block] = size;
    return block;
}

// Takes only the exact address allocate returned. No later block reuses it, since nextBlock_ only
// grows.
void SimulatedMemory::release(HostAddress block) {
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) setupFault("release of " + hex(block) + ", which is no live block");
    unmap(block, found->second);
    blocks_.erase(found);
}

bool SimulatedMemory::isLiveBlock(HostAddress block) const { return blocks_.contains(block); }

std::uint32_t SimulatedMemory::blockSize(HostAddress block) const {
    const auto found = blocks_.find(block);
    // A live block of size 0 gives 0 as well; isLiveBlock tells the two cases apart.
    return found == blocks_.end() ? 0 : found->second;
}

std::uint8_t SimulatedMemory::byte(HostAddress address) const {
    const Page* page = pageFor(address);
    return page != nullptr && page->mapped.test(address % pageSize) ? page->bytes[address % pageSize] : 0;
}

std::uint32_t SimulatedMemory::word(HostAddress address) const {
    std::uint32_t value = 0;
    // Lowest byte first, fetched one at a time, so the word may be unaligned or cross a page.
    for (std::uint32_t at = 0; at < 4; ++at) value |= std::uint32_t{byte(address + at)} << (8 * at);
    return value;
}

void SimulatedMemory::setByte(HostAddress address, std::uint8_t value) {
    if (!isMapped(address)) setupFault("write to unmapped " + hex(address));
    pageFor(address)->bytes[address % pageSize] = value;
}

void SimulatedMemory::setWord(HostAddress address, std::uint32_t value) {
    for (std::uint32_t at = 0; at < 4; ++at) setByte(address + at, static_cast<std::uint8_t>(value >> (8 * at)));
}

void SimulatedMemory::copyBytes(HostAddress from, HostAddress to, std::uint32_t count) {
    // The detour through a buffer makes overlapping ranges come out right. Mapped bits are not
    // checked here, and a count of 0 touches no page, so a null source is fine with it.
    std::vector<std::uint8_t> buffer(count);
    std::uint32_t done = 0;
    forEachPageSpan(from, count, [&](HostAddress at, std::uint32_t inPage, std::uint32_t span) {
        std::memcpy(buffer.data() + done, mappedPage(at).bytes.data() + inPage, span);
        done += span;
    });
    done = 0;
    forEachPageSpan(to, count, [&](HostAddress at, std::uint32_t inPage, std::uint32_t span) {
        std::memcpy(mappedPage(at).bytes.data() + inPage, buffer.data() + done, span);
        done += span;
    });
}

void SimulatedMemory::fillBytes(HostAddress address, std::uint32_t count, std::uint8_t value) {
    forEachPageSpan(address, count, [&](HostAddress at, std::uint32_t inPage, std::uint32_t span) {
        std::memset(mappedPage(at).bytes.data() + inPage, value, span);
    });
}

// ---- The port ----

void SimulatedMemory::record(AccessKind kind, HostAddress address, std::uint32_t size) {
    if (recordAccesses_) accesses_.push_back(Access{kind, address, size});
    // Checked even when recording is off. A partly unmapped access gives one fault with its whole
    // range.
    if (!isMapped(address, size)) faults_.push_back(Access{kind, address, size});
}

void SimulatedMemory::forgetHistory() {
    accesses_.clear();
    faults_.clear();
}

std::uint32_t SimulatedMemory::portReadWord(HostAddress address) {
    record(AccessKind::read, address, 4);
    return word(address);
}

void SimulatedMemory::portWriteWord(HostAddress address, std::uint32_t value) {
    record(AccessKind::write, address, 4);
    for (std::uint32_t at = 0; at < 4; ++at) {
        // Skips unmapped bytes, for which setByte would call setupFault; the mapped bytes of a
        // straddling word are still written.
        if (isMapped(address + at)) setByte(address + at, static_cast<std::uint8_t>(value >> (8 * at)));
    }
}

std::uint8_t SimulatedMemory::portReadByte(HostAddress address) {
    record(AccessKind::read, address, 1);
    return byte(address);
}

void SimulatedMemory::portWriteByte(HostAddress address, std::uint8_t value) {
    record(AccessKind::write, address, 1);
    if (isMapped(address)) setByte(address, value);
}

void SimulatedMemory::portReadBytes(HostAddress address, std::uint32_t count, char* destination) {
    record(AccessKind::read, address, count);
    // Unmapped bytes arrive as 0 and no terminator is added; destination needs room for count
    // bytes.
    for (std::uint32_t index = 0; index < count; ++index) destination[index] = static_cast<char>(byte(address + index));
}

}  // namespace quillfold::simhost
