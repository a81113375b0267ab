#pragma once

// Host addresses and the pointers of this 32-bit process they stand for.

#include <cstdint>

#include "host/host_layout.hpp"

namespace quillfold::winhost {

using host::HostAddress;

template <typename Pointer>
Pointer pointerAt(HostAddress address) {
    return reinterpret_cast<Pointer>(static_cast<std::uintptr_t>(address));
}

inline HostAddress addressOf(const void* pointer) {
    return static_cast<HostAddress>(reinterpret_cast<std::uintptr_t>(pointer));
}

}  // namespace quillfold::winhost
