/*
 * Turns the text after an escape's opening character into its value: find the first ']', read the
 * number before it, look that number up under the code letter. scanArgument does the first two
 * steps and raises nothing; evaluateEscape then checks what was found, reports the bytes consumed
 * and raises the errors. No state is kept here: game values come from the GameLookups passed in.
 */
#include "expansion/evaluate_escape.hpp"

#include <charconv>
#include <limits>

#include "expansion/escape_error.hpp"

namespace quillfold::expansion {
namespace {

constexpr bool isNumberWhiteSpace(char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

constexpr bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// 'C', 'S', 'c' and 's' are left to the host's own message codes: nothing is read for them.
constexpr bool isHostMessageCode(char codeLetter) {
    return codeLetter == 'C' || codeLetter == 'S' || codeLetter == 'c' || codeLetter == 's';
}

template <typename Integer>
std::string decimalText(Integer value) {
    // Room for any 32-bit value: the longest, -2147483648, takes eleven bytes. std::to_chars
    // writes no terminating zero, so the string is built up to written.ptr.
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, written.ptr);
}

// For 'A' and 'I' the capital gives the description and the small letter the name; V, N, D, E and
// F ignore case. Only the small 'b' reads a switch, so 'B' falls to the default. evaluateEscape
// lets no id below 1 through.
std::string lookUp(char codeLetter, std::int32_t id, GameLookups& lookups) {
    switch (codeLetter) {
        case 'V':
        case 'v': return decimalText(lookups.variableValue(id));
        case 'b': return decimalText(static_cast<unsigned>(lookups.switchValue(id)));
        case 'N':
        case 'n': return lookups.actorName(id);
        case 'D':
        case 'd': return lookups.actorTitle(id);
        case 'E':
        case 'e': return lookups.mapEventName(id);
        case 'A': return lookups.catalogDescription(Catalog::catalogA, id);
        case 'a': return lookups.catalogName(Catalog::catalogA, id);
        case 'I': return lookups.catalogDescription(Catalog::catalogI, id);
        case 'i': return lookups.catalogName(Catalog::catalogI, id);
        case 'F':
        case 'f': return lookups.catalogName(Catalog::catalogF, id);
        default: return {};  // a letter without meaning: the escape stays
    }
}

}  // namespace

std::int32_t readEscapeNumber(std::string_view numberText) noexcept {
    std::size_t position = 0;
    while (position < numberText.size() && isNumberWhiteSpace(numberText[position])) ++position;

    bool negative = false;
    if (position < numberText.size() && (numberText[position] == '+' || numberText[position] == '-')) {
        negative = numberText[position] == '-';
        ++position;
    }

    // Accumulate the magnitude, stopping the growth once it is past every int32, so that a
    // run of digits of any length clamps instead of overflowing.
    constexpr std::int64_t beyondRange = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::int64_t magnitude = 0;
    for (; position < numberText.size() && isDigit(numberText[position]); ++position) {
        magnitude = magnitude * 10 + (numberText[position] - '0');
        // The cap, 2147483649, keeps the next step within 21474836499, well inside int64, yet lies
        // past both int32 limits: "-9999999999" stops at -2147483649 and is then clamped to
        // -2147483648.
        if (magnitude > beyondRange) magnitude = beyondRange;
    }

    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

ScannedArgument scanArgument(std::string_view argumentText) noexcept {
    const std::size_t closingBracket = argumentText.find(']');
    // Without a ']' the 0 is a filler: evaluateEscape raises missingClosingBracket before looking
    // at the number.
    const std::int32_t number =
        closingBracket == std::string_view::npos ? 0 : readEscapeNumber(argumentText.substr(0, closingBracket));
    return {argumentText, closingBracket, number};
}

std::string evaluateEscape(const ScannedArgument& argument, char codeLetter, std::uint32_t& consumed,
                           GameLookups& lookups) {
    if (isHostMessageCode(codeLetter)) return {};

    if (argument.closingBracket == std::string_view::npos) {
        throw EscapeError(EscapeError::Kind::missingClosingBracket);
    }
    // Set before the number is checked, so it is written even when that check raises. For "12]
    // gold" the ']' is at 2 and consumed becomes 3.
    consumed = static_cast<std::uint32_t>(argument.closingBracket + 1);

    // Text without digits, such as "x]", reads as 0 and raises here too. Letters without meaning
    // are also checked before lookUp can leave them in the line.
    if (argument.number < 1) throw EscapeError(EscapeError::Kind::pointingToZeroOrBelow);

    return lookUp(codeLetter, argument.number, lookups);
}

std::string evaluateEscape(std::string_view argumentText, char codeLetter, std::uint32_t& consumed,
                           GameLookups& lookups) {
    // Nothing of the argument is read for the host's own codes.
    if (isHostMessageCode(codeLetter)) return {};
    return evaluateEscape(scanArgument(argumentText), codeLetter, consumed, lookups);
}

}  // namespace quillfold::expansion
