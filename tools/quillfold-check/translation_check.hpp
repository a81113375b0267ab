#pragma once

#include <optional>
#include <vector>

#include "tools/quillfold-check/line_check.hpp"
#include "tools/quillfold-check/source_text.hpp"

namespace quillfold::check {

// An escape of a message as written, with its place in the file.
struct PlacedEscape {
    WrittenEscape escape;
    SourcePosition position;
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
