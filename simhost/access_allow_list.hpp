#pragma once

// The host memory a piece of the binding may touch, to compare a simulated host's access log
// against: an access passes when its whole range lies inside one allowed range of its kind.

#include <cstdint>
#include <string>
#include <vector>

#include "simhost/host_memory.hpp"

namespace quillfold::simhost {

class AccessAllowList {
public:
    AccessAllowList& read(HostAddress address, std::uint32_t size = 4);
    AccessAllowList& write(HostAddress address, std::uint32_t size = 4);
    AccessAllowList& readWrite(HostAddress address, std::uint32_t size = 4);
    // The slot word, and for a string held there now its length word and its bytes.
    AccessAllowList& readHostString(const SimulatedMemory& memory, HostAddress slot);

    [[nodiscard]] bool allows(const Access& access) const;
    [[nodiscard]] std::vector<Access> outside(const std::vector<Access>& accesses) const;

private:
    struct Range {
        AccessKind kind;
        std::uint64_t begin;
        std::uint64_t end;
    };
    std::vector<Range> ranges_;
};

// "read 0x4cdc7c (4)" and the like, one access a line, for failure messages.
std::string describe(const std::vector<Access>& accesses);

}  // namespace quillfold::simhost
