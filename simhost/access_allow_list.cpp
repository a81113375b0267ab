/*
 * Collects ranges of host memory that may be touched and filters an access log down to what falls
 * outside them. The builder calls append to one list and can be chained. The remainder can be
 * turned into text.
 */
#include "simhost/access_allow_list.hpp"
#include "host/host_records.hpp"

#include <algorithm>
#include <sstream>

namespace quillfold::simhost {

AccessAllowList& AccessAllowList::read(HostAddress address, std::uint32_t size) {
    // The end is computed in 64 bits, so a range reaching the top of the address space does not
    // wrap to 0.
    ranges_.push_back({AccessKind::read, address, std::uint64_t{address} + size});
    return *this;
}

AccessAllowList& AccessAllowList::write(HostAddress address, std::uint32_t size) {
    ranges_.push_back({AccessKind::write, address, std::uint64_t{address} + size});
    return *this;
}

AccessAllowList& AccessAllowList::readWrite(HostAddress address, std::uint32_t size) {
    return read(address, size).write(address, size);
}

// The string is looked up during this call, so the slot must already hold it; a later change of
// the slot is not followed.
AccessAllowList& AccessAllowList::readHostString(const SimulatedMemory& memory, HostAddress slot) {
    read(slot);
    const HostAddress first = memory.word(slot);
    if (first == 0) return *this;
    read(host::hostStringLengthField(first));
    const auto length = static_cast<std::int32_t>(memory.word(host::hostStringLengthField(first)));
    if (length > 0) read(first, static_cast<std::uint32_t>(length));
    return *this;
}

bool AccessAllowList::allows(const Access& access) const {
    const std::uint64_t begin = access.address;
    const std::uint64_t end = begin + access.size;
    return std::any_of(ranges_.begin(), ranges_.end(), [&](const Range& range) {
        // One range must cover the access by itself: after read(0x1000) and read(0x1004), a 4-byte
        // read at 0x1002 ends at 0x1006 and is refused.
        return range.kind == access.kind && range.begin <= begin && end <= range.end;
    });
}

std::vector<Access> AccessAllowList::outside(const std::vector<Access>& accesses) const {
    std::vector<Access> refused;
    std::copy_if(accesses.begin(), accesses.end(), std::back_inserter(refused),
                 [this](const Access& access) { return !allows(access); });
    return refused;
}

std::string describe(const std::vector<Access>& accesses) {
    std::ostringstream text;
    for (const Access& access : accesses) {
        // std::dec undoes the lasting std::hex, so 16 bytes print as (16), not (10).
        text << (access.kind == AccessKind::read ? "read 0x" : "write 0x") << std::hex << access.address << std::dec
             << " (" << access.size << ")\n";
    }
    return text.str();
}

}  // namespace quillfold::simhost
