/*
 * Turns addresses into names through separate maps for addresses and window handles, with a third
 * that numbers whatever has no name.
 */
#include "standin/address_names.hpp"

#include <utility>

namespace quillfold::standin {

void AddressNames::add(HostAddress address, std::string name) { addresses_[address] = std::move(name); }

void AddressNames::addWindow(HostAddress handle, std::string name) { windows_[handle] = std::move(name); }

std::string AddressNames::of(HostAddress address) {
    if (address == 0) return "null";
    if (const auto found = addresses_.find(address); found != addresses_.end()) return found->second;
    return unnamed(address);
}

std::string AddressNames::ofWindow(HostAddress handle) {
    if (handle == 0) return "null";
    if (const auto found = windows_.find(handle); found != windows_.end()) return found->second;
    return unnamed(handle);
}

// Unlike of(), asking here never uses up a number.
std::optional<std::string> AddressNames::known(HostAddress address) const {
    if (const auto found = addresses_.find(address); found != addresses_.end()) return found->second;
    return std::nullopt;
}

void AddressNames::clear() {
    addresses_.clear();
    windows_.clear();
    others_.clear();
}

std::string AddressNames::unnamed(HostAddress address) {
    const auto [at, made] = others_.try_emplace(address);
    // The new entry is already inserted, so the size counts it: the first becomes other#1, the
    // next other#2. Addresses and window handles share this numbering.
    if (made) at->second = "other#" + std::to_string(others_.size());
    return at->second;
}

}  // namespace quillfold::standin
