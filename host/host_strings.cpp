#include "host/host_strings.hpp"

#include <cstdint>

#include "host/host_port.hpp"

namespace quillfold::host {

std::string readHostString(HostAddress slot) {
    const HostAddress firstByte = port::readWord(slot);
    if (firstByte == 0) return {};
    const auto length = static_cast<std::int32_t>(port::readWord(firstByte - offset::hostStringLength));
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    port::readBytes(firstByte, static_cast<std::uint32_t>(length), text.data());
    return text;
}

void writeHostString(HostAddress slot, std::string_view text) {
    if (port::readWord(slot) != 0) port::hostStringRelease(slot);
    if (!text.empty()) port::hostStringSet(slot, text.data(), static_cast<std::int32_t>(text.size()));
}

}  // namespace quillfold::host
