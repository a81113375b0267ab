#pragma once

// The simulated host's memory: a sparse 32-bit little-endian address space of pages, with
// blocks that are unmapped when released and an unmapped gap after each, so that an overrun
// or a stale reference faults. The HostMemory functions are the host's own work; the port
// functions are the binding's accesses, and are logged.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "standin/host_memory.hpp"

namespace quillfold::simhost {

using host::HostAddress;

enum class AccessKind : std::uint8_t { read, write };

// One access to host memory made through the port.
struct Access {
    AccessKind kind;
    HostAddress address;
    std::uint32_t size;
    friend bool operator==(const Access&, const Access&) = default;
};

class SimulatedMemory final : public standin::HostMemory {
public:
    // Where the simulation puts its blocks; no host layout value.
    static constexpr HostAddress blockRegionStart = 0x10000000;
    static constexpr HostAddress blockRegionEnd = 0x7FF00000;

    // Maps a word at every fixed location of the host's image and a byte at the entry of each
    // of its routines; unmapping one makes a process without the host's image.
    SimulatedMemory();
    ~SimulatedMemory() override;
    SimulatedMemory(const SimulatedMemory&) = delete;
    SimulatedMemory& operator=(const SimulatedMemory&) = delete;

    // ---- Host-side: not logged ----
    HostAddress allocate(std::uint32_t size) override;
    void release(HostAddress block) override;
    [[nodiscard]] std::uint32_t blockSize(HostAddress block) const override;
    [[nodiscard]] std::uint32_t word(HostAddress address) const override;  // 0 where unmapped
    void setWord(HostAddress address, std::uint32_t value) override;       // aborts where unmapped
    [[nodiscard]] std::uint8_t byte(HostAddress address) const override;
    void setByte(HostAddress address, std::uint8_t value) override;

    void map(HostAddress address, std::uint32_t size);  // zeroed
    void unmap(HostAddress address, std::uint32_t size);
    [[nodiscard]] bool isMapped(HostAddress address, std::uint32_t size = 1) const;
    [[nodiscard]] bool isLiveBlock(HostAddress block) const;
    void copyBytes(HostAddress from, HostAddress to, std::uint32_t count);  // mapped ranges only
    void fillBytes(HostAddress address, std::uint32_t count, std::uint8_t value);

    // ---- The port: the binding's accesses, logged ----
    std::uint32_t portReadWord(HostAddress address);
    void portWriteWord(HostAddress address, std::uint32_t value);
    std::uint8_t portReadByte(HostAddress address);
    void portWriteByte(HostAddress address, std::uint8_t value);
    void portReadBytes(HostAddress address, std::uint32_t count, char* destination);

    [[nodiscard]] const std::vector<Access>& accesses() const { return accesses_; }
    [[nodiscard]] const std::vector<Access>& faults() const { return faults_; }  // unmapped accesses
    // Recording all accesses costs time and memory in long fuzz runs; faults are kept anyway.
    void recordAccesses(bool on) { recordAccesses_ = on; }
    void forgetHistory();

private:
    struct Page;
    Page* pageFor(HostAddress address) const;
    Page& mappedPage(HostAddress address);
    void record(AccessKind kind, HostAddress address, std::uint32_t size);

    std::unordered_map<std::uint32_t, std::unique_ptr<Page>> pages_;  // pages are never dropped
    mutable std::uint32_t cachedPageNumber_ = 0;
    mutable Page* cachedPage_ = nullptr;
    HostAddress nextBlock_ = blockRegionStart;
    std::unordered_map<HostAddress, std::uint32_t> blocks_;  // live block -> size

    bool recordAccesses_ = true;
    std::vector<Access> accesses_;
    std::vector<Access> faults_;
};

}  // namespace quillfold::simhost
