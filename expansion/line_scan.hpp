#pragma once

// The backward scan of expandLine, over the evaluator it hands each escape to and the observer
// it tells each step. expand_line.cpp instantiates it with evaluateEscape over the game's
// lookups; the tests of the expansion with an evaluator that records each call before it
// calls evaluateEscape. Both are resolved at compile time: the module's scan calls
// evaluateEscape directly.
//
// An evaluator is called as evaluateEscape is, without the lookups:
//     std::string evaluate(std::string_view argumentText, char codeLetter, std::uint32_t& consumed);
//     std::string evaluate(const ScannedArgument& argument, char codeLetter, std::uint32_t& consumed);
// An observer has the members of ScanObserver, called directly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "expansion/escape_error.hpp"
#include "expansion/evaluate_escape.hpp"
#include "expansion/lead_bytes.hpp"
#include "expansion/split_line.hpp"

namespace quillfold::expansion {

// The observer of a scan that tells no one: every call on it compiles to nothing.
struct NoScanObserver {
    void escapeFound(std::size_t, char) noexcept {}
    void lineBreak(std::size_t) noexcept {}
    void escapeEvaluated(std::size_t, char, std::uint32_t, std::size_t) noexcept {}
};

namespace line_scan {

inline constexpr char backslash = '\\';
inline constexpr std::string_view lineFeed = "\n";

// Up to this length a line is expanded in place in its string: searching back and moving the
// rest of a short line costs less than setting up a split line.
inline constexpr std::size_t shortLineLimit = 256;

// The newline form: a lower-case 'n' that is not followed by '[' (the byte 0 past the end
// is not '[').
constexpr bool isNewline(char codeLetter, char byteAfterIt) { return codeLetter == 'n' && byteAfterIt != '['; }

// The byte at `position`, or 0 past the end of the line.
inline char byteAt(const std::string& text, std::size_t position) {
    return position < text.size() ? text[position] : '\0';
}

// How the scan reads the line: every byte a character, or the characters of a double-byte
// code page (lead_bytes.hpp), in which only a byte that starts a character can be a
// backslash or a closing ']'.
struct ByteWise {};
struct InCharacters {
    const LeadBytes& leadBytes;
};

// The last backslash at or before `position` (from the last byte when beyond it).
inline std::size_t lastBackslash(const std::string& text, std::size_t position, ByteWise) {
    return text.rfind(backslash, position);
}
inline std::size_t lastBackslash(const std::string& text, std::size_t position, InCharacters reading) {
    return characters::lastCharacterAtOrBefore(text, backslash, position, reading.leadBytes);
}

// The argument of the escape at `escape`, its first ']' a byte that starts a character.
inline ScannedArgument scannedArgument(const std::string& text, std::size_t escape, InCharacters reading) {
    const std::size_t argumentStart = escape + 3;
    if (argumentStart >= text.size()) return {{}, std::string_view::npos, 0};
    const std::string_view argumentText = std::string_view(text).substr(argumentStart);
    const std::size_t bracket = characters::firstCharacterAtOrAfter(text, ']', argumentStart, reading.leadBytes);
    if (bracket == characters::npos) return {argumentText, std::string_view::npos, 0};
    const std::size_t closingBracket = bracket - argumentStart;
    return {argumentText, closingBracket, readEscapeNumber(argumentText.substr(0, closingBracket))};
}

// Evaluates the escape at `escape`. The opening character after the code letter is skipped
// without being looked at.
template <typename Evaluate>
std::string evaluateAt(const std::string& text, std::size_t escape, char codeLetter, std::uint32_t& consumed,
                       Evaluate& evaluate, ByteWise, bool, ScannedArgument&) {
    const std::size_t argumentStart = escape + 3;
    const std::string_view argumentText =
        argumentStart < text.size() ? std::string_view(text).substr(argumentStart) : std::string_view();
    return evaluate(argumentText, codeLetter, consumed);
}

// Read in characters, the argument found for an escape is kept while the line is unchanged.
template <typename Evaluate>
std::string evaluateAt(const std::string& text, std::size_t escape, char codeLetter, std::uint32_t& consumed,
                       Evaluate& evaluate, InCharacters reading, bool unchanged, ScannedArgument& argument) {
    if (!unchanged) argument = scannedArgument(text, escape, reading);
    return evaluate(argument, codeLetter, consumed);
}

// The backward scan over the line's own string, for short lines.
template <typename Evaluate, typename Observer, typename Reading = ByteWise>
void expandShortLine(std::string& text, Evaluate& evaluate, Observer& observer, Reading reading = {}) {
    // The backslash the last iteration found, while the line has not changed since: no other
    // backslash lies between it and the scan position then, so the next search would find it
    // again. Read in characters, its argument is kept with it.
    std::size_t unchangedEscape = std::string::npos;
    ScannedArgument argument{};

    // Signed, because the scan runs down past position 0 to end the loop.
    for (std::int64_t scan = static_cast<std::int64_t>(text.size()) - 1; scan >= 0; --scan) {
        const auto searchFrom = static_cast<std::size_t>(scan);
        const bool unchanged = unchangedEscape <= searchFrom;
        const std::size_t escape = unchanged ? unchangedEscape : lastBackslash(text, searchFrom, reading);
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

        std::uint32_t consumed = 0;
        const std::string value = evaluateAt(text, escape, codeLetter, consumed, evaluate, reading, unchanged, argument);
        if (!value.empty()) {
            text.replace(escape, consumed + 3, value);
            unchangedEscape = std::string::npos;
        }
        observer.escapeEvaluated(escape, codeLetter, consumed, value.size());
    }
}

// The argument of the escape at `escape`, which lies at or after the split, with its first
// ']' and its number found through the split line's bookkeeping. Out of line: the long-line
// scan's loop keeps its registers for itself.
ScannedArgument scannedArgument(const SplitLine& line, std::size_t escape);

// The backward scan over a split line, for long lines: the same steps as expandShortLine,
// without searching back over the line or moving its rest at every replacement. An escape
// that stays is evaluated again by every iteration until the scan passes it; while the line
// has not changed, its argument is the same, and a long run of blanks or digits before its
// ']' is read only once.
template <typename Evaluate, typename Observer>
void scanSplitLine(SplitLine& line, std::int64_t lineLength, Evaluate& evaluate, Observer& observer) {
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
        const std::string value = evaluate(argument, codeLetter, consumed);
        const std::size_t evaluated = escape;
        if (!value.empty()) {
            line.replace(escape, consumed + 3, value);
            escape = SplitLine::npos;
        }
        observer.escapeEvaluated(evaluated, codeLetter, consumed, value.size());
    }
}

template <typename Evaluate, typename Observer>
void expandLongLine(std::string& text, Evaluate& evaluate, Observer& observer, const LeadBytes* leadBytes = nullptr) {
    SplitLine line(text, leadBytes);
    try {
        scanSplitLine(line, static_cast<std::int64_t>(text.size()), evaluate, observer);
    } catch (const EscapeError&) {
        line.copyTo(text);  // the line as it stands when the error is raised
        throw;
    }
    line.copyTo(text);
}

}  // namespace line_scan

// Expands `text` in place as expandLine describes, handing each escape to `evaluate`.
template <typename Evaluate, typename Observer>
void scanLine(std::string& text, Evaluate& evaluate, Observer& observer) {
    if (text.size() <= line_scan::shortLineLimit) line_scan::expandShortLine(text, evaluate, observer);
    else line_scan::expandLongLine(text, evaluate, observer);
}

// The same in the code page whose lead bytes `leadBytes` holds; with none, byte by byte.
template <typename Evaluate, typename Observer>
void scanLine(std::string& text, Evaluate& evaluate, Observer& observer, const LeadBytes& leadBytes) {
    if (!leadBytes.isDoubleByte()) scanLine(text, evaluate, observer);
    else if (text.size() <= line_scan::shortLineLimit)
        line_scan::expandShortLine(text, evaluate, observer, line_scan::InCharacters{leadBytes});
    else line_scan::expandLongLine(text, evaluate, observer, &leadBytes);
}

}  // namespace quillfold::expansion
