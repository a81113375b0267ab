#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "expansion/game_lookups.hpp"

namespace quillfold::expansion {

// Turns one escape into its value text. `argumentText` is the rest of the line after the
// escape's opening character. For every code letter but 'C', 'S', 'c' and 's', `consumed`
// is set to the position of the first ']' in it plus one; for those four it is not written.
// An empty result leaves the escape in the line. Raises EscapeError.
std::string evaluateEscape(std::string_view argumentText, char codeLetter, std::uint32_t& consumed,
                           GameLookups& lookups);

// An escape's argument text together with what the line scan already knows of it, so that an
// escape evaluated again and again in a long line is not searched again each time.
struct ScannedArgument {
    std::string_view text;       // the rest of the line after the escape's opening character
    std::size_t closingBracket;  // the position of the first ']' in `text`, or npos
    std::int32_t number;         // readEscapeNumber of the bytes before that ']' (when there is one)
};

// The same evaluation over an argument whose first ']' and number are already known: the
// result, `consumed` and the errors are those of evaluateEscape(argument.text, ...).
std::string evaluateEscape(const ScannedArgument& argument, char codeLetter, std::uint32_t& consumed,
                           GameLookups& lookups);

// The first ']' of `argumentText` and the number before it, as evaluateEscape reads them.
ScannedArgument scanArgument(std::string_view argumentText) noexcept;

// Reads the number text of an escape: leading white space (0x09-0x0D, 0x20), an optional
// sign, decimal digits up to the first other byte, clamped to the int32 range; 0 when no
// digit is read. Independent of the process locale.
std::int32_t readEscapeNumber(std::string_view numberText) noexcept;

}  // namespace quillfold::expansion
