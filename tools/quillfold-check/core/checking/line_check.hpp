#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expansion/escape_error.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"
#include "tools/quillfold-check/core/language/finding_names.hpp"
#include "tools/quillfold-check/core/reading/game_state.hpp"
#include "tools/quillfold-check/core/reading/source_text.hpp"

namespace quillfold::check {

// A finding in one message line. Columns are zero-based byte offsets into the line as
// written; an escape that came in with a value is found at the escape that brought it.
struct Diagnostic {
    enum class Severity { error, warning };
    Severity severity = Severity::warning;
    Finding kind = Finding::unknownEscape;
    std::size_t column = 0;
    std::string message;             // UTF-8, in the user's language
    std::vector<std::string> notes;  // UTF-8, shown at the same column
    std::string escape;              // UTF-8: the escape (or character) it is about, as written
};

// An escape of the line as written that evaluates to a value or to nothing (every escape
// but the line break and the host's own codes), for comparing translations.
struct WrittenEscape {
    std::size_t column = 0;
    std::size_t length = 0;  // in bytes of the line as written; an escape nested in it lies within
    std::string key;    // the code letter and the number as the game reads it
    std::string shown;  // the escape as written, UTF-8
};

struct LineCheck {
    std::vector<Diagnostic> diagnostics;  // by column
    std::vector<WrittenEscape> escapes;   // from the end of the line towards its start
    std::optional<expansion::EscapeError::Kind> error;
    std::string shown;  // the line as the game shows it: expanded, or as written after an error
};

// Expands `line` as the module does, against `lookups`, and explains what the game will do.
// What a finding quotes is named as the file writes it: `converted` holds the characters of
// the line that its conversion into the game's code page gave another reading.
LineCheck checkLine(std::string_view line, CheckLookups& lookups, const TextEncoding& encoding,
                    const ConvertedCharacters& converted = {});

}  // namespace quillfold::check
