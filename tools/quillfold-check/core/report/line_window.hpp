#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

// At most this many terminal columns of a line are shown under a finding, so that the findings
// of a long line print a window each, not the line each time.
inline constexpr std::size_t windowColumns = 80;
// Marks where the window cuts the line off.
inline constexpr std::string_view cutMark = "...";

// The part of a line shown under a finding, and the way to the caret under its place.
struct LineWindow {
    std::string text;     // UTF-8, with cutMark at a cut end
    std::string padding;  // under the text up to the place: spaces, and a tab under each tab
};

// Places in the lines of one file as people see them. A column counts characters, as editors
// count them: a character of any length in bytes is one column, a tab too, and each byte that is
// no character of the code page. It remembers where it stood in the last few lines, so that the
// findings of a long line, which mostly come from left to right, walk the line about once, and
// places to resume from along each, so that a finding further left (a translation's escape
// paired with a later original) walks a few thousand bytes, not the line again.
class LinePlaces {
public:
    // The one-based column of the byte at `byteColumn` (zero-based) of `line`; a byte inside a
    // character is at that character, and a place past the end counts its bytes.
    std::size_t characterColumn(std::string_view line, std::size_t byteColumn, const TextEncoding& encoding);

    // Up to windowColumns of `line` around the character at `byteColumn`: the whole line when it
    // fits, or when the cut with its marks would be no narrower, else about half of the window
    // before the place (more near the line's end).
    LineWindow window(std::string_view line, std::size_t byteColumn, const TextEncoding& encoding);

private:
    // A place at a character's first byte, with the characters before it.
    struct Checkpoint {
        std::size_t offset = 0;
        std::size_t characters = 0;
    };
    // Where a walk along a line stood: at a character's first byte.
    struct Mark {
        const char* line = nullptr;
        std::size_t size = 0;
        const TextEncoding* encoding = nullptr;
        std::size_t offset = 0;
        std::size_t characters = 0;  // before `offset`
        std::vector<Checkpoint> checkpoints{{}};  // one every few thousand bytes walked, the first at the start
    };
    // A walk up to a place, with the first bytes of the characters just before it.
    struct Walk {
        std::size_t offset = 0;  // of the character at the place, or the line's end
        std::size_t characters = 0;
        std::array<std::size_t, windowColumns> before{};  // a ring of the starts of the last characters
        std::size_t walked = 0;                           // characters put into the ring
        [[nodiscard]] std::size_t kept() const { return walked < before.size() ? walked : before.size(); }
        [[nodiscard]] std::size_t oldestKept() const {
            return walked < before.size() ? before[0] : before[walked % before.size()];
        }
    };

    Walk walkTo(std::string_view line, std::size_t byteColumn, const TextEncoding& encoding);
    Mark& markOf(std::string_view line, const TextEncoding& encoding);
    static void remember(Mark& mark, const Walk& walk);

    std::array<Mark, 4> marks_{};
    std::size_t nextMark_ = 0;
};

}  // namespace quillfold::check
