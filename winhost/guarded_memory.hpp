#pragma once

// Memory that faults on access, to show that a path of the module reads nothing it should not.

#include <cstdint>

#include "winhost/fault_report.hpp"
#include "winhost/host_image.hpp"

namespace quillfold::winhost {

// An address inside a page that may not be read or written.
HostAddress noAccessAddress();

// Room for `readableBytes` bytes that end exactly where a no-access page begins: a record
// placed there can be read up to that many bytes and not one byte further.
HostAddress bytesBeforeNoAccess(std::uint32_t readableBytes);

}  // namespace quillfold::winhost
