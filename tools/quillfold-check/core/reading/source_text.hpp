#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

// A place in an input file: a one-based line and a zero-based byte column.
struct SourcePosition {
    std::size_t line = 1;
    std::size_t column = 0;
};

// A character of a file that was converted into the game's code page in a form that reads back
// as another text: iconv, and gettext's msgconv, turn the yen sign into CP932's 0x5C (the
// backslash's byte), the em dash into the bytes of the horizontal bar, a Vietnamese letter into
// a letter and its combining mark. A finding names it as the file has it.
struct ConvertedCharacter {
    std::size_t offset = 0;  // of its form, in the converted text
    std::size_t length = 0;  // of its form, in bytes
    char32_t written = 0;    // the character in the file
};

// Appends the form of `codePoint` in `game` to `out`, and notes it in `converted` when that form
// reads back as another text; false when the game's code page has no form for it.
bool appendConverted(char32_t codePoint, const TextEncoding& game, std::string& out,
                     std::vector<ConvertedCharacter>& converted);

// The converted characters of a text, or of the part of it from `base` of `length` bytes, with
// offsets into that part.
class ConvertedCharacters {
public:
    ConvertedCharacters() = default;
    ConvertedCharacters(std::span<const ConvertedCharacter> all, std::size_t base, std::size_t length);

    [[nodiscard]] std::size_t size() const { return characters_.size(); }
    [[nodiscard]] ConvertedCharacter operator[](std::size_t index) const;
    // The one whose form holds the byte at `offset`.
    [[nodiscard]] std::optional<ConvertedCharacter> at(std::size_t offset) const;
    // The bytes [begin, end) of `text` (in `game`) in UTF-8 as the file writes them: a converted
    // character as the file has it, whole where the range holds a part of its form.
    [[nodiscard]] std::string asWritten(std::string_view text, std::size_t begin, std::size_t end,
                                        const TextEncoding& game) const;

private:
    // The index of the first character whose form ends after the byte at `offset`.
    [[nodiscard]] std::size_t firstEndingAfter(std::size_t offset) const;

    std::span<const ConvertedCharacter> characters_;  // by offset
    std::size_t base_ = 0;
};

// Maps the offsets of a text to the places in the file its bytes come from. It is asked only
// for the places of findings, so that a text costs no memory per byte for them.
class TextLocator {
public:
    virtual ~TextLocator() = default;
    // The place of the byte at `offset`; at the text's end, the place just after it.
    [[nodiscard]] virtual SourcePosition positionOf(std::size_t offset) const = 0;
    // The characters a conversion into the game's code page gave another reading, by offset.
    [[nodiscard]] virtual std::span<const ConvertedCharacter> convertedCharacters() const { return {}; }
};

// Game text read from a file: its bytes in the game's code page, and where they come from.
// Without a locator the text stands byte for byte on one line of the file, from `start`.
struct SourceText {
    std::string text;
    SourcePosition start;                  // where the text begins in the file, also when empty
    const TextLocator* locator = nullptr;  // for the bytes of a larger text, from `base`
    std::size_t base = 0;
    bool startFromLocator = false;  // `start` is the locator's place of `base`, found when asked

    [[nodiscard]] SourcePosition startPosition() const {
        return startFromLocator ? locator->positionOf(base) : start;
    }

    [[nodiscard]] SourcePosition positionOf(std::size_t offset) const {
        if (locator != nullptr) return locator->positionOf(base + offset);
        return {start.line, start.column + offset};
    }

    [[nodiscard]] ConvertedCharacters converted() const {
        if (locator == nullptr) return {};
        return {locator->convertedCharacters(), base, text.size()};
    }
};

// The lines of a file, without their line breaks (LF, or CR LF).
std::vector<std::string_view> fileLines(std::string_view file);

// The lines of a plain-text file of messages, which may also end in a CR alone, as on classic
// Mac OS. (A PO file's lines end in LF alone: gettext reads a lone CR as a space.)
std::vector<std::string_view> textFileLines(std::string_view file);

// The length of the line end at `at` of `file` (LF, CR LF, or a CR alone), 0 where none is.
std::size_t textLineEndAt(std::string_view file, std::size_t at);

// The message lines of a text: it is cut at each line feed.
std::vector<SourceText> messageLines(const SourceText& text);

}  // namespace quillfold::check
