#include "standin/host_memory.hpp"

namespace quillfold::standin {

std::string HostMemory::bytes(HostAddress address, std::uint32_t count) const {
    std::string read(count, '\0');
    for (std::uint32_t index = 0; index < count; ++index) read[index] = static_cast<char>(byte(address + index));
    return read;
}

// Writes exactly the view's bytes, embedded zeros included, and adds no terminator.
void HostMemory::setBytes(HostAddress address, std::string_view bytes) {
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        setByte(address + static_cast<HostAddress>(index), static_cast<std::uint8_t>(bytes[index]));
    }
}

}  // namespace quillfold::standin
