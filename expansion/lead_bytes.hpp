#pragma once

// The lead bytes of the host's ANSI code page: the bytes that start a double-byte character.
// In a single-byte code page there are none, and the expansion reads the line byte by byte.

#include <array>
#include <cstdint>

namespace quillfold::expansion {

class LeadBytes {
public:
    // A single-byte code page: no byte starts a double-byte character.
    constexpr LeadBytes() = default;

    // The range first..last, both included, starts double-byte characters.
    constexpr void addRange(std::uint8_t first, std::uint8_t last) {
        for (unsigned byte = first; byte <= last; ++byte) isLead_[byte] = true;
        any_ = any_ || first <= last;
    }

    constexpr bool isLead(char byte) const { return isLead_[static_cast<std::uint8_t>(byte)]; }
    constexpr bool isDoubleByte() const { return any_; }

private:
    std::array<bool, 256> isLead_{};
    bool any_ = false;
};

}  // namespace quillfold::expansion
