#pragma once

// The stand-in host's memory: this process's own. Blocks are allocated here and handed out by
// their addresses; every other address (the host's fixed locations, the module's own data) is
// read and written as it stands.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "standin/host_memory.hpp"
#include "winhost/host_image.hpp"

namespace quillfold::winhost {

class ProcessMemory final : public standin::HostMemory {
public:
    ProcessMemory() = default;
    ProcessMemory(const ProcessMemory&) = delete;
    ProcessMemory& operator=(const ProcessMemory&) = delete;
    ~ProcessMemory() override = default;  // every block goes with it

    HostAddress allocate(std::uint32_t size) override;
    // A block whose bytes are `fill`, as the host leaves new memory it does not clear.
    HostAddress allocateFilled(std::uint32_t size, std::uint8_t fill);
    void release(HostAddress block) override;
    // Whether released blocks are kept (as they are unless told otherwise) or freed, so that
    // the process's heap hands their addresses out again, as the benchmark's host does.
    void keepReleasedBlocks(bool keep) noexcept { keepReleased_ = keep; }
    [[nodiscard]] std::uint32_t blockSize(HostAddress block) const override;

    [[nodiscard]] std::uint32_t word(HostAddress address) const override { return readWord(address); }
    void setWord(HostAddress address, std::uint32_t value) override { writeWord(address, value); }
    [[nodiscard]] std::uint8_t byte(HostAddress address) const override;
    void setByte(HostAddress address, std::uint8_t value) override;
    [[nodiscard]] std::string bytes(HostAddress address, std::uint32_t count) const override;
    void setBytes(HostAddress address, std::string_view bytes) override { writeBytes(address, bytes); }

private:
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint32_t size;
    };
    std::map<HostAddress, Block> blocks_;
    // Released blocks, kept until the host ends so that no later block takes one's address: a
    // host string made anew where a released one stood would pass for it, as in the
    // simulated host it never does, and the two hosts' transcripts would part on the layout
    // of this process's heap.
    std::vector<std::unique_ptr<std::uint8_t[]>> released_;
    bool keepReleased_ = true;
};

}  // namespace quillfold::winhost
