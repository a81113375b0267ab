#pragma once

// The stand-in host's memory manager: records and stores as blocks of known size, the host's
// counted strings, and the host's lists and party. Every host routine works on these, and
// each checks that what it is handed is something the host made, so a module that passes a
// wrong address fails loudly instead of corrupting memory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_records.hpp"
#include "winhost/host_image.hpp"

namespace quillfold::winhost {

// Blocks: zero-filled memory owned by the host, addressed by their first byte.
HostAddress allocateBlock(std::uint32_t size);
// Moves the block referred to by the word at `field` to a block of `newSize` bytes, keeping
// the leading bytes; the bytes beyond the old size are left as garbage, as a real host may.
void resizeBlock(HostAddress field, std::int32_t newSize);
bool isBlock(HostAddress block);

// Record fields at byte offsets.
std::uint32_t fieldWord(HostAddress record, host::FieldOffset offset);
void setFieldWord(HostAddress record, host::FieldOffset offset, std::uint32_t value);

// Counted strings: the signed byte length in the four bytes before the first byte.
HostAddress makeHostString(std::string_view bytes);  // bytes not empty
void releaseHostString(HostAddress firstByte);
std::size_t liveHostStrings();

// A HostString slot: null or the first byte of a live counted string.
std::string slotText(HostAddress slot);
void setSlotText(HostAddress slot, std::string_view bytes);  // releases what the slot held
void requireNullSlot(HostAddress slot, const char* routine);
void requireLiveString(HostAddress firstByte, const char* routine);

// Host lists: entries by id, 1-based; null for an id without an entry.
HostAddress makeHostList();
void setListEntry(HostAddress list, std::int32_t id, HostAddress entry);
HostAddress listEntry(HostAddress list, std::int32_t id);

// The party: its members in order.
HostAddress makeParty();
void addPartyMember(HostAddress party, HostAddress actor);
HostAddress partyMember(HostAddress party, std::int32_t index);

}  // namespace quillfold::winhost
