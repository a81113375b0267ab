#pragma once

// The narrow port under the binding logic: the only code that differs between the module in
// the host's process (inprocess_port.cpp) and the simulated host of the native tests. Each
// function is one access to host memory, one host routine, one user-interface call or one
// question to the system about its code pages.

#include <array>
#include <cstdint>

#include "host/host_layout.hpp"

namespace quillfold::host::port {

// Whether the host's image is in this process: whether `address` starts a readable word, or
// executable code, of the process's own executable image. Asked before any fixed location
// is read, so that the module reads nothing in a process that is not the host.
bool isImageWord(HostAddress address);
bool isImageCode(HostAddress address);

// Host memory, little-endian words.
std::uint32_t readWord(HostAddress address);
void writeWord(HostAddress address, std::uint32_t value);
std::uint8_t readByte(HostAddress address);
void writeByte(HostAddress address, std::uint8_t value);
void readBytes(HostAddress address, std::uint32_t count, char* destination);

// Host routines at their fixed addresses; hostActorName is the method found in an actor's
// method table, so its address is passed in.
HostAddress hostListEntry(HostAddress list, std::int32_t id);
void hostResize(HostAddress blockField, std::int32_t newSize);
void hostStringRelease(HostAddress slot);
void hostStringSet(HostAddress slot, const char* bytes, std::int32_t count);
HostAddress hostPartyMember(HostAddress party, std::int32_t index);
void hostActorName(HostAddress method, HostAddress actor, HostAddress slot);

// A HostString slot of the module's own, null between uses, that host routines can fill.
HostAddress moduleSlot();

// What the system says of a code page: its longest character in bytes, and its lead bytes as
// up to six ranges of a first and a last byte, ended by a pair of zeros.
struct CodePageInfo {
    std::uint32_t maxCharSize = 1;
    std::array<std::uint8_t, 12> leadBytes{};
};

// The process's ANSI code page, and what the system says of a code page; false when it
// says nothing.
std::uint32_t ansiCodePage();
bool codePageInfo(std::uint32_t codePage, CodePageInfo& info);

// User interface (ANSI forms); window handles are 32-bit words in the host process.
std::int32_t getWindowLong(HostAddress window, std::int32_t index);
HostAddress getAncestor(HostAddress window, std::uint32_t flags);
std::int32_t messageBox(HostAddress owner, const char* text, const char* caption, std::uint32_t type);
bool isWindow(HostAddress window);
bool postMessage(HostAddress window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);

}  // namespace quillfold::host::port
