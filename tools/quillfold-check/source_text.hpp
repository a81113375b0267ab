#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillfold::check {

// A place in an input file: a one-based line and a zero-based byte column.
struct SourcePosition {
    std::size_t line = 1;
    std::size_t column = 0;
};

// Maps the offsets of a text to the places in the file its bytes come from. It is asked only
// for the places of findings, so that a text costs no memory per byte for them.
class TextLocator {
public:
    virtual ~TextLocator() = default;
    // The place of the byte at `offset`; at the text's end, the place just after it.
    [[nodiscard]] virtual SourcePosition positionOf(std::size_t offset) const = 0;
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
