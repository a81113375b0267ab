#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/quillfold-check/core/encoding/text_encoding.hpp"
#include "tools/quillfold-check/core/language/finding_names.hpp"
#include "tools/quillfold-check/core/reading/plural_forms.hpp"
#include "tools/quillfold-check/core/reading/source_text.hpp"

namespace quillfold::check {

// One string of a PO entry (its msgctxt, msgid, msgid_plural or a msgstr): its bytes, decoded
// from their C escapes and still in the file's charset, and the pieces it is written in. The
// place of a byte is found again from the pieces when a finding needs it.
struct PoString {
    struct Piece {
        std::string_view raw;  // between the quotes, as in the file
        SourcePosition at;     // of the first byte of `raw`
        std::size_t offset;    // of its first decoded byte in `bytes`
    };
    std::string bytes;
    std::vector<Piece> pieces;
    SourcePosition keyword;                 // of the keyword that starts it
    std::shared_ptr<const TextEncoding> charset;  // whose characters the pieces were read in; null: bytes

    // Where the string's first piece begins, or its keyword when it has none.
    [[nodiscard]] SourcePosition start() const { return pieces.empty() ? keyword : pieces.front().at; }
    // The place of the byte at `offset` of `bytes`: for a byte of a C escape, its backslash;
    // at the end, the closing quote.
    [[nodiscard]] SourcePosition positionOf(std::size_t offset) const;

private:
    // Where the last place asked for was found: the findings of a string come in order, so the
    // next one is sought from there, and a long string is walked once, not once per finding.
    struct Cursor {
        std::size_t piece = 0;
        std::size_t at = 0;       // in the piece's raw bytes, at the start of a character
        std::size_t decoded = 0;  // of that character in `bytes`
    };
    mutable Cursor cursor_;
    // Places to resume from, one every `checkpointSpacing` decoded bytes of the string as far as
    // it has been walked, by `decoded`: a finding before the cursor (the translation's escape
    // paired with a later original) is sought from the nearest one, not from the string's start.
    mutable std::vector<Cursor> checkpoints_;
};

// One entry of a gettext PO file.
struct PoEntry {
    std::size_t line = 1;  // of its first keyword
    std::optional<PoString> context;
    PoString original;  // msgid
    std::optional<PoString> originalPlural;
    std::vector<PoString> translations;  // msgstr, or msgstr[0], msgstr[1], ...
    bool fuzzy = false;

    // The header entry holds the file's metadata, not a message.
    [[nodiscard]] bool isHeader() const { return !context && original.bytes.empty(); }
};

struct PoProblem {
    enum class Severity { error, warning };
    Severity severity = Severity::error;
    SourcePosition position;
    Finding kind = Finding::poSyntax;
    std::string message;  // UTF-8, in the user's language
};

// Reads a PO file as gettext does, one entry at a time: the syntax gettext accepts, strings in
// characters of the charset its header names (so that the second byte of a Shift_JIS
// character is never taken for a backslash), and as errors what msgfmt rejects as fatal.
// Obsolete entries (#~) are read and left out. The file's bytes must outlive the reader and
// the entries it gives.
class PoReader {
public:
    explicit PoReader(std::string_view file);
    ~PoReader();
    PoReader(const PoReader&) = delete;
    PoReader& operator=(const PoReader&) = delete;

    // Reads the next entry into `entry`; false at the end of the file. The problems found on
    // the way are appended to `problems`.
    bool next(PoEntry& entry, std::vector<PoProblem>& problems);

    // The charset the header names, as written; empty when it names none.
    [[nodiscard]] const std::string& charsetName() const { return charsetName_; }
    // Its table (poCharsetNamed), or null when the header names none that quillfold-check knows.
    [[nodiscard]] const TextEncoding* charset() const { return charset_.get(); }
    [[nodiscard]] std::shared_ptr<const TextEncoding> sharedCharset() const { return charset_; }
    // The nplurals of the header's Plural-Forms, or 0 when it gives none.
    [[nodiscard]] unsigned pluralCount() const { return pluralCount_; }
    // The numbers each plural form serves, by the header's Plural-Forms; gettext's default
    // (one form for n = 1, one for the rest) where the header gives none that can be evaluated.
    [[nodiscard]] const PluralForms& pluralForms() const { return pluralForms_; }

private:
    struct Lexer;
    std::unique_ptr<Lexer> lexer_;
    std::string charsetName_;
    std::shared_ptr<const TextEncoding> charset_;
    // The characters its strings are cut in: the charset's, or null (bytes) where gettext reads
    // the file byte by byte.
    std::shared_ptr<const TextEncoding> cutIn_;
    const char* widerName_ = nullptr;  // for a byte sequence the charset lacks (poHeaderCharset)
    std::shared_ptr<const TextEncoding> wider_;
    unsigned pluralCount_ = 0;
    PluralForms pluralForms_ = PluralForms::germanic();
    bool pluralFormsGiven_ = false;  // a header with an expression that can be evaluated was read
    std::unordered_map<std::string, std::size_t> seen_;  // context EOT msgid: line
    std::string header_;                   // the header entry's msgstr
    bool pluralAttributesChecked_ = false;  // the header's nplurals= and plural=, at the first plural entry
};

// A whole PO file at once, for tests and the fuzzer.
struct PoFile {
    std::vector<PoEntry> entries;  // obsolete entries left out
    std::vector<PoProblem> problems;
    std::string charset;  // from the header's Content-Type, empty when it names none
    unsigned pluralCount = 0;
};
PoFile readPoFile(std::string_view file);

}  // namespace quillfold::check
