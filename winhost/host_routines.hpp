#pragma once

// The host routines of the stand-in: machine-code thunks at the routines' fixed addresses
// (and one for the actor name method) that call into this class with the host's register
// convention. Each routine checks its arguments as the host would need them, fails loudly on
// a misuse, and appends the call to the shared call log. The objects they work on (host
// strings, lists, parties, actor names) are kept here, which is also what the game builder
// asks for.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "standin/address_names.hpp"
#include "standin/host_call_log.hpp"
#include "standin/host_memory.hpp"
#include "winhost/host_memory.hpp"

namespace quillfold::winhost {

class ThunkedRoutines final : public standin::HostObjects {
public:
    // Writes the thunks (the first time, after making the host's image range writable) and
    // routes them to this object until it is destroyed; one such object at a time.
    ThunkedRoutines(ProcessMemory& memory, standin::HostCallLog& log, standin::AddressNames& names);
    ThunkedRoutines(const ThunkedRoutines&) = delete;
    ThunkedRoutines& operator=(const ThunkedRoutines&) = delete;
    ~ThunkedRoutines() override;

    HostAddress makeHostString(std::string_view bytes) override;
    void releaseHostString(HostAddress firstByte) override;
    [[nodiscard]] std::size_t liveHostStrings() const override { return liveStrings_.size(); }
    HostAddress newList() override;
    void setListEntry(HostAddress list, std::int32_t id, HostAddress entry) override;
    HostAddress newParty() override;
    void addPartyMember(HostAddress party, HostAddress actor) override;
    [[nodiscard]] HostAddress actorMethodTable() override;
    void setActorName(HostAddress actor, std::string_view name) override;

    // The loaded module's image: the first slot in it that the module hands to the actor name
    // method is its own slot, named "moduleSlot".
    void setModuleImage(HostAddress begin, HostAddress end);

    // The routines, as the thunks call them.
    HostAddress hostListEntry(HostAddress list, std::int32_t id);
    void hostResize(HostAddress blockField, std::int32_t newSize);
    void hostStringRelease(HostAddress slot);
    void hostStringSet(HostAddress slot, HostAddress bytes, std::int32_t count);
    HostAddress hostPartyMember(HostAddress party, std::int32_t index);
    void hostActorName(HostAddress actor, HostAddress slot);

private:
    struct HostList {
        std::map<std::int32_t, HostAddress> entries;
    };
    struct Party {
        std::vector<HostAddress> members;
    };

    void requireLiveString(HostAddress firstByte, const char* routine) const;
    void requireNullSlot(HostAddress slot, const char* routine) const;
    void nameModuleSlot(HostAddress slot);

    ProcessMemory& memory_;
    standin::HostCallLog& log_;
    standin::AddressNames& names_;
    std::set<HostAddress> liveStrings_;
    std::map<HostAddress, std::unique_ptr<HostList>> lists_;
    std::map<HostAddress, std::unique_ptr<Party>> parties_;
    std::map<HostAddress, std::string> actorNames_;
    HostAddress methodTable_ = 0;
    HostAddress moduleBegin_ = 0;
    HostAddress moduleEnd_ = 0;
    HostAddress moduleSlot_ = 0;
};

}  // namespace quillfold::winhost
