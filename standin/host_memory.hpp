#pragma once

// What a stand-in host supplies so that one game builder can lay out the host's records in
// it: its memory, and the bookkeeping of the objects its routines work on. Everything done
// through these is the host's own work, never an access or a routine call of the module's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_layout.hpp"

namespace quillfold::standin {

using host::HostAddress;

// The host process's memory, little-endian 32-bit words at 32-bit addresses.
class HostMemory {
public:
    virtual ~HostMemory() = default;

    virtual HostAddress allocate(std::uint32_t size) = 0;  // a zeroed block, never at 0
    virtual void release(HostAddress block) = 0;           // a block that allocate handed out
    [[nodiscard]] virtual std::uint32_t blockSize(HostAddress block) const = 0;  // 0 for no live block

    [[nodiscard]] virtual std::uint32_t word(HostAddress address) const = 0;
    virtual void setWord(HostAddress address, std::uint32_t value) = 0;
    [[nodiscard]] virtual std::uint8_t byte(HostAddress address) const = 0;
    virtual void setByte(HostAddress address, std::uint8_t value) = 0;

    // Byte by byte unless a stand-in has a faster way.
    [[nodiscard]] virtual std::string bytes(HostAddress address, std::uint32_t count) const;
    virtual void setBytes(HostAddress address, std::string_view bytes);
};

// The objects the host routines work on, as the stand-in keeps them. Each stand-in chooses
// its own string blocks, lists and parties; the builder only asks for them.
class HostObjects {
public:
    virtual ~HostObjects() = default;

    // A HostString in the stand-in's block format: the address of its first byte, with the
    // length word of host/host_records.hpp in front of it. `bytes` is not empty.
    virtual HostAddress makeHostString(std::string_view bytes) = 0;
    virtual void releaseHostString(HostAddress firstByte) = 0;
    [[nodiscard]] virtual std::size_t liveHostStrings() const = 0;

    // A host list: entries by id, read by hostListEntry; null for an id without one.
    virtual HostAddress newList() = 0;
    virtual void setListEntry(HostAddress list, std::int32_t id, HostAddress entry) = 0;

    // A party: its members in order, read by hostPartyMember.
    virtual HostAddress newParty() = 0;
    virtual void addPartyMember(HostAddress party, HostAddress actor) = 0;

    // The method table every actor object points to; its name method is the stand-in's.
    [[nodiscard]] virtual HostAddress actorMethodTable() = 0;
    // What the name method gives for `actor`; empty leaves the slot null.
    virtual void setActorName(HostAddress actor, std::string_view name) = 0;
};

}  // namespace quillfold::standin
