#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/source_text.hpp"

namespace quillfold::check {

// One entry of a gettext PO file, its strings decoded from their C escapes.
struct PoEntry {
    std::size_t line = 1;  // of its first keyword
    std::optional<SourceText> context;
    SourceText original;  // msgid
    std::optional<SourceText> originalPlural;
    std::vector<SourceText> translations;  // msgstr, or msgstr[0], msgstr[1], ...
    bool fuzzy = false;

    // The header entry holds the file's metadata, not a message.
    [[nodiscard]] bool isHeader() const { return !context && original.text.empty(); }
    // The original that translation `index` renders: msgid for the first, msgid_plural after.
    [[nodiscard]] const SourceText& originalOf(std::size_t index) const {
        return index > 0 && originalPlural ? *originalPlural : original;
    }
};

struct PoProblem {
    SourcePosition position;
    std::string message;
};

struct PoFile {
    std::vector<PoEntry> entries;  // obsolete entries (#~) left out
    std::vector<PoProblem> problems;
    std::string charset;  // from the header's Content-Type, empty when it names none
};

// Reads a PO file leniently: a line it cannot read is reported and skipped.
PoFile readPoFile(std::string_view file);

}  // namespace quillfold::check
