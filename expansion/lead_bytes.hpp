#pragma once

// The lead bytes of the host's ANSI code page: the bytes that start a double-byte character.
// In a single-byte code page there are none, and the expansion reads the line byte by byte.
//
// In a double-byte code page a line is read as characters from its first byte: a lead byte
// and the byte after it are one character, a lead byte that is the line's last byte is one by
// itself, and every other byte is a character of one byte. Only a byte that starts a
// character can be a backslash or a closing ']'; the second byte of a character never is,
// whatever its value (0x5C in 'ソ', 83 5C in Shift-JIS; 0x5D in 'ゾ', 83 5D).
//
// Whether a byte starts a character depends on the run of lead bytes just before it and on
// nothing before that: a byte that is not a lead byte always ends a character (as one of one
// byte or as a second byte), so the byte after it starts one, and of a run of lead bytes
// after it every other one starts a character. A byte after a run of k lead bytes starts a
// character when k is even. So the reading is found backwards from any byte, and a change of
// the line changes it only from the change up to the first byte after it that is not a lead
// byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

    // The lead bytes of `ranges`, each with a `first` and a `last` byte, both included.
    template <typename Ranges>
    static constexpr LeadBytes of(const Ranges& ranges) {
        LeadBytes leadBytes;
        for (const auto& range : ranges) leadBytes.addRange(range.first, range.last);
        return leadBytes;
    }

    constexpr bool isLead(char byte) const { return isLead_[static_cast<std::uint8_t>(byte)]; }
    constexpr bool isDoubleByte() const { return any_; }
    // The bytes of the character that `byte` starts, the line's end aside.
    constexpr std::size_t characterLength(char byte) const { return isLead(byte) ? 2 : 1; }

private:
    std::array<bool, 256> isLead_{};
    bool any_ = false;
};

namespace characters {

inline constexpr std::size_t npos = std::string_view::npos;

// The number of lead bytes directly before `position`, counted back to `floor` at most.
inline std::size_t leadRunBefore(std::string_view line, std::size_t position, const LeadBytes& leadBytes,
                                 std::size_t floor = 0) {
    std::size_t start = position;
    while (start > floor && leadBytes.isLead(line[start - 1])) --start;
    return position - start;
}

// Whether the byte at `position` starts a character of `line`.
inline bool startsCharacter(std::string_view line, std::size_t position, const LeadBytes& leadBytes) {
    return leadRunBefore(line, position, leadBytes) % 2 == 0;
}

// The last byte `wanted` at or before `position` that starts a character, or npos. A run of
// lead bytes holds no backslash and no ']', so the search goes on before the run it has read.
inline std::size_t lastCharacterAtOrBefore(std::string_view line, char wanted, std::size_t position,
                                           const LeadBytes& leadBytes) {
    std::size_t candidate = line.rfind(wanted, position);
    while (candidate != npos) {
        const std::size_t run = leadRunBefore(line, candidate, leadBytes);
        if (run % 2 == 0) return candidate;
        const std::size_t runStart = candidate - run;
        if (runStart == 0) return npos;
        candidate = line.rfind(wanted, runStart - 1);
    }
    return npos;
}

// The first byte `wanted` at or after `position` that starts a character, or npos.
inline std::size_t firstCharacterAtOrAfter(std::string_view line, char wanted, std::size_t position,
                                           const LeadBytes& leadBytes) {
    if (position >= line.size()) return npos;
    std::size_t at = startsCharacter(line, position, leadBytes) ? position : position + 1;
    while (at < line.size()) {
        const char byte = line[at];
        if (byte == wanted) return at;
        at += leadBytes.characterLength(byte);
    }
    return npos;
}

}  // namespace characters

}  // namespace quillfold::expansion
