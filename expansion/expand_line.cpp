#include "expansion/expand_line.hpp"

#include <cstdint>
#include <string_view>

#include "expansion/escape_error.hpp"
#include "expansion/evaluate_escape.hpp"

namespace quillfold::expansion {
namespace {

constexpr char backslash = '\\';
constexpr char lineFeed = '\n';

// The byte at `position`, or 0 past the end of the line.
char byteAt(const std::string& text, std::size_t position) {
    return position < text.size() ? text[position] : '\0';
}

// The observer of the plain expansion: every call inlines to nothing.
struct NoObserver {
    void escapeFound(std::size_t /*backslash*/, char /*codeLetter*/) {}
    void lineBreak(std::size_t /*backslash*/) {}
    void escapeEvaluated(std::size_t /*backslash*/, char /*codeLetter*/, std::uint32_t /*consumed*/,
                         std::size_t /*valueLength*/) {}
};

template <typename Observer>
void expandObserved(std::string& text, GameLookups& lookups, Observer& observer) {
    // The backslash the last iteration found, while the line has not changed since: no other
    // backslash lies between it and the scan position then, so the next search would find it
    // again. This keeps a long line with one escape that stays from being searched n times.
    std::size_t unchangedEscape = std::string::npos;

    // Signed, because the scan runs down past position 0 to end the loop.
    for (std::int64_t scan = static_cast<std::int64_t>(text.size()) - 1; scan >= 0; --scan) {
        const std::size_t searchFrom = static_cast<std::size_t>(scan);
        const std::size_t escape = unchangedEscape <= searchFrom
                                       ? unchangedEscape
                                       : text.rfind(backslash, searchFrom);  // from the last byte when beyond it
        if (escape == std::string::npos) return;
        unchangedEscape = escape;

        const char codeLetter = byteAt(text, escape + 1);
        observer.escapeFound(escape, codeLetter);
        if (codeLetter == '[') throw EscapeError(EscapeError::Kind::missingTokenBeforeBracket);

        if (codeLetter == 'n' && byteAt(text, escape + 2) != '[') {
            text.replace(escape, 2, 1, lineFeed);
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

}  // namespace

void expandLine(std::string& text, GameLookups& lookups) {
    NoObserver none;
    expandObserved(text, lookups, none);
}

void expandLine(std::string& text, GameLookups& lookups, ScanObserver& observer) {
    expandObserved(text, lookups, observer);
}

}  // namespace quillfold::expansion
