#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillfold::check {

// A place in an input file: a one-based line and a zero-based byte column.
struct SourcePosition {
    std::size_t line = 1;
    std::size_t column = 0;
};

// Game text read from a file, with the file position of each of its bytes (for a byte that a
// C escape of a PO string stands for, the position of that escape's backslash).
struct SourceText {
    std::string text;
    std::vector<SourcePosition> positions;  // one per byte of `text`
    SourcePosition start;                   // where the text begins in the file, also when empty

    [[nodiscard]] SourcePosition positionOf(std::size_t offset) const {
        return offset < positions.size() ? positions[offset] : positions.empty() ? start : positions.back();
    }
    void append(char byte, SourcePosition position) {
        text += byte;
        positions.push_back(position);
    }
};

// The lines of a file, without their line breaks (LF, or CR LF).
std::vector<std::string_view> fileLines(std::string_view file);

// The message lines of a text: it is cut at each line feed.
std::vector<SourceText> messageLines(const SourceText& text);

}  // namespace quillfold::check
