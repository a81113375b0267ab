#pragma once

#include <optional>
#include <vector>

#include "tools/quillfold-check/line_check.hpp"
#include "tools/quillfold-check/source_text.hpp"

namespace quillfold::check {

// An escape of a message as written: in which of the message's lines, and the way to its place
// in the file, which is found only for an escape that is reported.
struct PlacedEscape {
    WrittenEscape escape;
    std::size_t line = 0;  // of the message
    const SourceText* source = nullptr;

    [[nodiscard]] SourcePosition position() const { return source->positionOf(escape.column); }
};

// A difference between the escapes of an original and of its translation: an escape of the
// original that the translation lacks, one that it adds, or one it has in place of another.
struct EscapeDifference {
    std::optional<PlacedEscape> original;
    std::optional<PlacedEscape> translated;
};

// Compares the escapes of the two sides as multisets of code letter and number. A missing and
// an added escape are paired into a change, those of the same code letter first.
std::vector<EscapeDifference> compareEscapes(std::vector<PlacedEscape> original, std::vector<PlacedEscape> translated);

}  // namespace quillfold::check
