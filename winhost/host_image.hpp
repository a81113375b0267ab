#pragma once

// The host's image range in the stand-in's own memory: the span of addresses that holds the
// host's fixed locations, its routines and its class identities, made readable, writable and
// executable before anything is placed there. Also the stand-in's raw memory access.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_layout.hpp"
#include "winhost/addresses.hpp"
#include "winhost/fault_report.hpp"

namespace quillfold::winhost {

// Covers every fixed host address with writable, executable memory of this program; fails
// loudly when the program's static reservation does not span the host's image range.
void prepareHostImage();

// Plain memory access at a host address of this process.
std::uint32_t readWord(HostAddress address);
void writeWord(HostAddress address, std::uint32_t value);
void writeBytes(HostAddress address, std::string_view bytes);

}  // namespace quillfold::winhost
