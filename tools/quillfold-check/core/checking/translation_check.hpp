#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/quillfold-check/core/checking/line_check.hpp"
#include "tools/quillfold-check/core/reading/source_text.hpp"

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

// The key of an escape with the code letters of one meaning made one: 'n' (which is the
// actor-name code only before '['), 'v', 'd', 'e' and 'f' read as 'N', 'V', 'D', 'E' and 'F',
// also in the escapes nested in its number. 'A' and 'a', 'I' and 'i' stay apart: each pair
// names a description and a name.
std::string meaningKey(std::string_view key);

// True when the two escapes give the same value: their keys are one meaning.
bool sameMeaning(const WrittenEscape& left, const WrittenEscape& right);

// How many escapes of one side have each meaning, as sameMeaning compares them.
class MeaningCounts {
public:
    explicit MeaningCounts(const std::vector<PlacedEscape>& escapes);
    [[nodiscard]] std::size_t of(const WrittenEscape& escape) const;

private:
    std::unordered_map<std::string, std::size_t> counts_;  // by meaning key
};

// Compares the escapes of the two sides as multisets of meaning and number. A missing and an
// added escape are paired into a change, those of the same code letter first. One slip is one
// difference: a difference inside the escapes of another (the changed '\V[3]' of
// '\N[\V[3]]') is left out.
std::vector<EscapeDifference> compareEscapes(std::vector<PlacedEscape> original, std::vector<PlacedEscape> translated);

// True for a number escape, '\V[...]' (or '\v[...]'): the value of a variable, which a plural
// form that serves one number may say in words.
bool isNumberEscape(const WrittenEscape& escape);

// `original` without the number escapes that `translated` lacks, but for as many as it has
// number escapes of its own in their place (changed numbers, still named as such).
std::vector<PlacedEscape> withoutDroppedNumbers(std::vector<PlacedEscape> original,
                                                const std::vector<PlacedEscape>& translated);

}  // namespace quillfold::check
