/*
 * Reads, compares and replaces length-prefixed host strings through the port. The slot versions
 * fetch the first byte's address and pass it to the versions that work on that address.
 */
#include "host/host_strings.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "host/host_port.hpp"
#include "host/host_records.hpp"

namespace quillfold::host {
namespace {

// The signed byte count in front of a HostString's first byte.
std::int32_t lengthOf(HostAddress firstByte) {
    return static_cast<std::int32_t>(port::readWord(hostStringLengthField(firstByte)));
}

}  // namespace

HostAddress hostStringIn(HostAddress slot) { return port::readWord(slot); }

std::string readHostString(HostAddress slot) { return readHostStringAt(hostStringIn(slot)); }

std::string readHostStringAt(HostAddress firstByte) {
    if (firstByte == 0) return {};
    const std::int32_t length = lengthOf(firstByte);
    // A zero or negative length counts as empty text, so the cast below never turns a negative
    // count into a huge size.
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    port::readBytes(firstByte, static_cast<std::uint32_t>(length), text.data());
    return text;
}

bool hostStringIs(HostAddress slot, std::string_view text) { return hostStringAtIs(hostStringIn(slot), text); }

bool hostStringAtIs(HostAddress firstByte, std::string_view text) {
    if (firstByte == 0) return text.empty();
    const std::int32_t length = lengthOf(firstByte);
    if (length <= 0) return text.empty();
    // Lengths are compared before any text is read, so a longer string that merely begins with the
    // text does not match.
    if (static_cast<std::size_t>(length) != text.size()) return false;
    std::array<char, 64> piece;
    // A 150-byte text is compared as 64, 64 and 22 bytes, stopping at the first piece that
    // differs.
    for (std::size_t done = 0; done < text.size();) {
        const std::size_t count = std::min(piece.size(), text.size() - done);
        port::readBytes(firstByte + static_cast<HostAddress>(done), static_cast<std::uint32_t>(count), piece.data());
        if (std::memcmp(piece.data(), text.data() + done, count) != 0) return false;
        done += count;
    }
    return true;
}

void writeHostString(HostAddress slot, std::string_view text) {
    if (port::readWord(slot) != 0) port::hostStringRelease(slot);
    if (!text.empty()) port::hostStringSet(slot, text.data(), static_cast<std::int32_t>(text.size()));
}

}  // namespace quillfold::host
