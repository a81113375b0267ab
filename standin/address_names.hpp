#pragma once

// Stable names for the addresses a stand-in hands out, so that what the module did can be
// written down independently of where a stand-in put things: "script 0 line 3 text",
// "actorList", "actor 1", "moduleSlot". The builder names every record and slot it makes;
// window handles have names of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "host/host_layout.hpp"

namespace quillfold::standin {

using host::HostAddress;

class AddressNames {
public:
    // A later name of the same address replaces the earlier one.
    void add(HostAddress address, std::string name);
    void addWindow(HostAddress handle, std::string name);

    // "null" for 0, the name given, or "other#N" for an address never named, N counted from
    // 1 in the order such addresses are first asked for.
    [[nodiscard]] std::string of(HostAddress address);
    [[nodiscard]] std::string ofWindow(HostAddress handle);
    [[nodiscard]] std::optional<std::string> known(HostAddress address) const;

    void clear();

private:
    [[nodiscard]] std::string unnamed(HostAddress address);

    std::unordered_map<HostAddress, std::string> addresses_;
    std::unordered_map<HostAddress, std::string> windows_;
    std::unordered_map<HostAddress, std::string> others_;
};

}  // namespace quillfold::standin
