// Blocks, counted strings, lists and parties of the stand-in host, with the bookkeeping that
// lets each host routine reject an address the host never handed out.

#include "winhost/host_memory.hpp"
#include "host/host_records.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace quillfold::winhost {
namespace {

struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    std::uint32_t size;
};

constexpr unsigned char garbageByte = 0xCD;
constexpr std::int32_t largestBlock = 64 * 1024 * 1024;  // a request beyond this is a fault of the caller

std::map<HostAddress, Block>& blocks() {
    static std::map<HostAddress, Block> all;
    return all;
}

std::set<HostAddress>& liveStrings() {
    static std::set<HostAddress> all;
    return all;
}

struct HostList {
    std::map<std::int32_t, HostAddress> entries;
};

struct Party {
    std::vector<HostAddress> members;
};

std::map<HostAddress, std::unique_ptr<HostList>>& lists() {
    static std::map<HostAddress, std::unique_ptr<HostList>> all;
    return all;
}

std::map<HostAddress, std::unique_ptr<Party>>& parties() {
    static std::map<HostAddress, std::unique_ptr<Party>> all;
    return all;
}

template <typename Object>
Object& known(std::map<HostAddress, std::unique_ptr<Object>>& objects, HostAddress address, const char* what) {
    const auto found = objects.find(address);
    if (found == objects.end()) fail(std::string(what) + " handed an address that is none: " + std::to_string(address));
    return *found->second;
}

HostAddress newBlock(std::uint32_t size, unsigned char fill) {
    Block block{std::make_unique<unsigned char[]>(std::max<std::uint32_t>(size, 1)), size};
    std::memset(block.bytes.get(), fill, size);
    const HostAddress address = addressOf(block.bytes.get());
    blocks().emplace(address, std::move(block));
    return address;
}

}  // namespace

HostAddress allocateBlock(std::uint32_t size) { return newBlock(size, 0); }

bool isBlock(HostAddress block) { return blocks().contains(block); }

void resizeBlock(HostAddress field, std::int32_t newSize) {
    if (newSize <= 0 || newSize > largestBlock) fail("hostResize asked for " + std::to_string(newSize) + " bytes");
    const HostAddress old = readWord(field);
    std::uint32_t kept = 0;
    if (old != 0) {
        if (!isBlock(old)) fail("hostResize handed a field that holds no block");
        kept = std::min(blocks().at(old).size, static_cast<std::uint32_t>(newSize));
    }
    const HostAddress moved = newBlock(static_cast<std::uint32_t>(newSize), garbageByte);
    if (old != 0) {
        std::memcpy(pointerAt<void*>(moved), pointerAt<const void*>(old), kept);
        blocks().erase(old);
    }
    writeWord(field, moved);
}

std::uint32_t fieldWord(HostAddress record, host::FieldOffset offset) { return readWord(record + offset); }

void setFieldWord(HostAddress record, host::FieldOffset offset, std::uint32_t value) { writeWord(record + offset, value); }

HostAddress makeHostString(std::string_view bytes) {
    if (bytes.empty()) fail("a counted string of length 0 was asked for");
    const auto length = static_cast<std::uint32_t>(bytes.size());
    // Length, the bytes and a terminating zero that nothing may rely on.
    const HostAddress block = allocateBlock(host::hostStringHeaderBytes + length + 1);
    writeWord(block, length);
    const HostAddress firstByte = block + host::hostStringHeaderBytes;
    writeBytes(firstByte, bytes);
    liveStrings().insert(firstByte);
    return firstByte;
}

void requireLiveString(HostAddress firstByte, const char* routine) {
    if (!liveStrings().contains(firstByte)) fail(std::string(routine) + " handed a string the host does not hold");
}

void releaseHostString(HostAddress firstByte) {
    requireLiveString(firstByte, "hostStringRelease");
    liveStrings().erase(firstByte);
    blocks().erase(host::hostStringLengthField(firstByte));
}

std::size_t liveHostStrings() { return liveStrings().size(); }

std::string slotText(HostAddress slot) {
    const HostAddress firstByte = readWord(slot);
    if (firstByte == 0) return {};
    requireLiveString(firstByte, "a slot");
    const auto length = static_cast<std::int32_t>(readWord(host::hostStringLengthField(firstByte)));
    return {pointerAt<const char*>(firstByte), static_cast<std::size_t>(length)};
}

void setSlotText(HostAddress slot, std::string_view bytes) {
    const HostAddress held = readWord(slot);
    if (held != 0) releaseHostString(held);
    writeWord(slot, bytes.empty() ? 0 : makeHostString(bytes));
}

void requireNullSlot(HostAddress slot, const char* routine) {
    if (readWord(slot) != 0) fail(std::string(routine) + " handed a slot that still holds a string");
}

HostAddress makeHostList() {
    auto list = std::make_unique<HostList>();
    const HostAddress address = addressOf(list.get());
    lists().emplace(address, std::move(list));
    return address;
}

void setListEntry(HostAddress list, std::int32_t id, HostAddress entry) {
    known(lists(), list, "a list operation").entries[id] = entry;
}

HostAddress listEntry(HostAddress list, std::int32_t id) {
    const auto& entries = known(lists(), list, "hostListEntry").entries;
    const auto found = entries.find(id);
    return found == entries.end() ? 0 : found->second;
}

HostAddress makeParty() {
    auto party = std::make_unique<Party>();
    const HostAddress address = addressOf(party.get());
    parties().emplace(address, std::move(party));
    return address;
}

void addPartyMember(HostAddress party, HostAddress actor) {
    known(parties(), party, "a party operation").members.push_back(actor);
}

HostAddress partyMember(HostAddress party, std::int32_t index) {
    const auto& members = known(parties(), party, "hostPartyMember").members;
    if (index < 0 || static_cast<std::size_t>(index) >= members.size()) return 0;
    return members[static_cast<std::size_t>(index)];
}

}  // namespace quillfold::winhost
