#pragma once

#include <exception>
#include <string_view>

namespace quillfold::expansion {

// The error texts are Windows-1252: 0xBB is the right-pointing and 0xAB the left-pointing
// double angle quotation mark. They are written as hex escapes so that no source encoding
// can turn a guillemet into two UTF-8 bytes; a hex escape ends at the first non-hex byte,
// hence the split literal before the '1'.
inline constexpr std::string_view missingClosingBracketText = "Missing closing bracket \xBB]\xAB!";
inline constexpr std::string_view pointingToZeroOrBelowText =
    "Pointing to zero or below on \xBB"
    "1\xAB-based array!";
inline constexpr std::string_view missingTokenBeforeBracketText =
    "Missing token before opening bracket \xBB[\xAB!";

// Raised by the expansion for a malformed escape. It carries one of the three constant texts
// above and nothing else: no position, no code letter, no line.
class EscapeError final : public std::exception {
public:
    enum class Kind { missingClosingBracket, pointingToZeroOrBelow, missingTokenBeforeBracket };

    explicit EscapeError(Kind kind) noexcept : kind_(kind) {}

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] std::string_view text() const noexcept;
    [[nodiscard]] const char* what() const noexcept override;

private:
    Kind kind_;
};

}  // namespace quillfold::expansion
