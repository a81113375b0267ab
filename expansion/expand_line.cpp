#include "expansion/expand_line.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "expansion/escape_error.hpp"
#include "expansion/evaluate_escape.hpp"
#include "expansion/split_line.hpp"

namespace quillfold::expansion {
namespace {

constexpr char backslash = '\\';
constexpr std::string_view lineFeed = "\n";

// Up to this length a line is expanded in place in its string: searching back and moving the
// rest of a short line costs less than setting up a split line.
constexpr std::size_t shortLineLimit = 256;

// The module's own expansion tells no one: every call on it compiles to nothing.
struct NoObserver {
    void escapeFound(std::size_t, char) noexcept {}
    void lineBreak(std::size_t) noexcept {}
    void escapeEvaluated(std::size_t, char, std::uint32_t, std::size_t) noexcept {}
};

// The newline form: a lower-case 'n' that is not followed by '[' (the byte 0 past the end
// is not '[').
constexpr bool isNewline(char codeLetter, char byteAfterIt) { return codeLetter == 'n' && byteAfterIt != '['; }

// The byte at `position`, or 0 past the end of the line.
char byteAt(const std::string& text, std::size_t position) {
    return position < text.size() ? text[position] : '\0';
}

// The backward scan over the line's own string, for short lines.
template <typename Observer>
void expandShortLine(std::string& text, GameLookups& lookups, Observer& observer) {
    // The backslash the last iteration found, while the line has not changed since: no other
    // backslash lies between it and the scan position then, so the next search would find it
    // again.
    std::size_t unchangedEscape = std::string::npos;

    // Signed, because the scan runs down past position 0 to end the loop.
    for (std::int64_t scan = static_cast<std::int64_t>(text.size()) - 1; scan >= 0; --scan) {
        const auto searchFrom = static_cast<std::size_t>(scan);
        const std::size_t escape = unchangedEscape <= searchFrom
                                       ? unchangedEscape
                                       : text.rfind(backslash, searchFrom);  // from the last byte when beyond it
        if (escape == std::string::npos) return;
        unchangedEscape = escape;

        const char codeLetter = byteAt(text, escape + 1);
        observer.escapeFound(escape, codeLetter);
        if (codeLetter == '[') throw EscapeError(EscapeError::Kind::missingTokenBeforeBracket);

        if (isNewline(codeLetter, byteAt(text, escape + 2))) {
            text.replace(escape, 2, lineFeed);
            unchangedEscape = std::string::npos;
            observer.lineBreak(escape);
            continue;
        }

        // The opening character after the code letter is skipped without being looked at.
        const std::size_t argumentStart = escape + 3;
        const std::string_view argumentText =
            argumentStart < text.size() ? std::string_view(text).substr(argumentStart) : std::string_view();
        std::uint32_t consumed = 0;
        const std::string value = evaluateEscape(argumentText, codeLetter, consumed, lookups);
        if (!value.empty()) {
            text.replace(escape, consumed + 3, value);
            unchangedEscape = std::string::npos;
        }
        observer.escapeEvaluated(escape, codeLetter, consumed, value.size());
    }
}

// The argument of the escape at `escape`, which lies at or after the split, with its first
// ']' and its number found through the split line's bookkeeping.
ScannedArgument scannedArgument(const SplitLine& line, std::size_t escape) {
    // The opening character after the code letter is skipped without being looked at.
    const std::size_t argumentStart = escape + 3;
    const std::string_view text = line.restFrom(argumentStart);
    const std::size_t bracket = line.firstBracketAtOrAfter(argumentStart);
    if (bracket == SplitLine::npos) return {text, std::string_view::npos, 0};
    const std::size_t closingBracket = bracket - argumentStart;
    return {text, closingBracket, readEscapeNumber(text.substr(0, closingBracket))};
}

// The backward scan over a split line, for long lines: the same steps as expandShortLine,
// without searching back over the line or moving its rest at every replacement. An escape
// that stays is evaluated again by every iteration until the scan passes it; while the line
// has not changed, its argument is the same, and a long run of blanks or digits before its
// ']' is read only once.
template <typename Observer>
void scanSplitLine(SplitLine& line, std::int64_t lineLength, GameLookups& lookups, Observer& observer) {
    // The backslash found last, with its code letter and argument, while the line has not
    // changed since.
    std::size_t escape = SplitLine::npos;
    char codeLetter = '\0';
    ScannedArgument argument{};

    for (std::int64_t scan = lineLength - 1; scan >= 0; --scan) {
        // From the last byte when the scan position lies beyond it.
        const std::size_t searchFrom = std::min(static_cast<std::size_t>(scan), line.size() - 1);
        if (escape <= searchFrom) {
            observer.escapeFound(escape, codeLetter);
        } else {
            escape = line.splitAtLastBackslash(searchFrom);
            if (escape == SplitLine::npos) return;

            codeLetter = line.byteAt(escape + 1);
            observer.escapeFound(escape, codeLetter);
            if (codeLetter == '[') throw EscapeError(EscapeError::Kind::missingTokenBeforeBracket);

            if (isNewline(codeLetter, line.byteAt(escape + 2))) {
                line.replace(escape, 2, lineFeed);
                observer.lineBreak(escape);
                escape = SplitLine::npos;
                continue;
            }
            argument = scannedArgument(line, escape);
        }

        std::uint32_t consumed = 0;
        const std::string value = evaluateEscape(argument, codeLetter, consumed, lookups);
        const std::size_t evaluated = escape;
        if (!value.empty()) {
            line.replace(escape, consumed + 3, value);
            escape = SplitLine::npos;
        }
        observer.escapeEvaluated(evaluated, codeLetter, consumed, value.size());
    }
}

template <typename Observer>
void expandLongLine(std::string& text, GameLookups& lookups, Observer& observer) {
    SplitLine line(text);
    try {
        scanSplitLine(line, static_cast<std::int64_t>(text.size()), lookups, observer);
    } catch (const EscapeError&) {
        line.copyTo(text);  // the line as it stands when the error is raised
        throw;
    }
    line.copyTo(text);
}

template <typename Observer>
void expand(std::string& text, GameLookups& lookups, Observer& observer) {
    if (text.size() <= shortLineLimit) expandShortLine(text, lookups, observer);
    else expandLongLine(text, lookups, observer);
}

}  // namespace

void expandLine(std::string& text, GameLookups& lookups) {
    NoObserver observer;
    expand(text, lookups, observer);
}

void expandLine(std::string& text, GameLookups& lookups, ScanObserver& observer) { expand(text, lookups, observer); }

}  // namespace quillfold::expansion
