/*
 * Records which characters changed their reading when converted, shows them again as the file
 * wrote them, and cuts files and messages into lines. appendConverted adds its notes in the order
 * of the output, and the lookups of ConvertedCharacters rely on that order for their binary
 * searches. Lines cut from a message keep the locator of the whole text and a shifted base, so
 * offsets in a line still lead back to the file.
 */
#include "tools/quillfold-check/core/reading/source_text.hpp"

#include <algorithm>

namespace quillfold::check {

// The noted offset is the size of `out` before the call, so `out` must hold the converted text
// from its start for the note to be usable later.
bool appendConverted(char32_t codePoint, const TextEncoding& game, std::string& out,
                     std::vector<ConvertedCharacter>& converted) {
    const std::size_t before = out.size();
    if (!game.encode(codePoint, out)) return false;
    if (game.isUtf8()) return true;
    const std::string_view form = std::string_view(out).substr(before);
    // A form of several characters fails the length test, and one that decodes to another
    // character fails the second: U+00A5 stored as the byte 0x5C is noted with length 1.
    if (game.characterLength(form) != form.size() || game.decode(form) != codePoint) {
        converted.push_back({before, form.size(), codePoint});
    }
    return true;
}

// Narrows the span without copying, so the notes must outlive this view. With two-byte forms at 3,
// 10 and 18, base 8 and length 10, the first ends at 5 and is skipped, the last starts at the end,
// 18, and is left out; the one at 10 remains and is indexed as offset 2.
ConvertedCharacters::ConvertedCharacters(std::span<const ConvertedCharacter> all, std::size_t base, std::size_t length)
    : base_(base) {
    const auto endsAfter = [](const ConvertedCharacter& character, std::size_t offset) {
        return character.offset + character.length <= offset;
    };
    const auto first = std::lower_bound(all.begin(), all.end(), base, endsAfter);
    const auto last = std::lower_bound(first, all.end(), base + length,
                                       [](const ConvertedCharacter& character, std::size_t offset) {
                                           return character.offset < offset;
                                       });
    characters_ = all.subspan(static_cast<std::size_t>(first - all.begin()), static_cast<std::size_t>(last - first));
}

ConvertedCharacter ConvertedCharacters::operator[](std::size_t index) const {
    ConvertedCharacter character = characters_[index];
    character.offset -= base_;
    return character;
}

// Forms do not overlap, so their ends rise with their offsets and can be searched; size() means
// that none ends later.
std::size_t ConvertedCharacters::firstEndingAfter(std::size_t offset) const {
    const auto found = std::upper_bound(characters_.begin(), characters_.end(), base_ + offset,
                                        [](std::size_t sought, const ConvertedCharacter& character) {
                                            return sought < character.offset + character.length;
                                        });
    return static_cast<std::size_t>(found - characters_.begin());
}

std::optional<ConvertedCharacter> ConvertedCharacters::at(std::size_t offset) const {
    const std::size_t index = firstEndingAfter(offset);
    // The form found may begin after `offset`, which then lies in ordinary text between two forms.
    if (index == size() || (*this)[index].offset > offset) return std::nullopt;
    return (*this)[index];
}

// Ordinary stretches go through the code page's own decoding, and noted forms are replaced by
// `written`. For five bytes with a one-byte form at 2, the range 1 to 4 gives byte 1, the written
// character, then byte 3. An empty range gives an empty string, even inside a form.
std::string ConvertedCharacters::asWritten(std::string_view text, std::size_t begin, std::size_t end,
                                           const TextEncoding& game) const {
    std::string utf8;
    std::size_t position = begin;
    for (std::size_t index = firstEndingAfter(begin); index < size() && position < end; ++index) {
        const ConvertedCharacter character = (*this)[index];
        if (character.offset >= end) break;
        position = std::min(position, character.offset);  // a range from inside a form takes it whole
        if (character.offset > position) utf8 += game.toUtf8(text.substr(position, character.offset - position));
        appendUtf8(utf8, character.written);
        position = character.offset + character.length;
    }
    // A form that reaches past `end` has already moved `position` beyond it, so nothing is left to
    // add.
    if (position < end) utf8 += game.toUtf8(text.substr(position, end - position));
    return utf8;
}

std::vector<std::string_view> fileLines(std::string_view file) {
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        // A CR is dropped only before an LF; one that ends the file without an LF stays in the
        // line.
        if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        file.remove_prefix(end + 1);
    }
    return lines;
}

std::size_t textLineEndAt(std::string_view file, std::size_t at) {
    if (at >= file.size()) return 0;
    if (file[at] == '\n') return 1;
    if (file[at] != '\r') return 0;
    return at + 1 < file.size() && file[at + 1] == '\n' ? 2 : 1;
}

std::vector<std::string_view> textFileLines(std::string_view file) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < file.size()) {
        const std::size_t end = file.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.push_back(file.substr(begin));
            break;
        }
        lines.push_back(file.substr(begin, end - begin));
        // The byte at `end` is a CR or an LF, so this moves on by at least one and the loop ends.
        begin = end + textLineEndAt(file, end);
    }
    return lines;
}

// Unlike the file splitters, this gives one empty line for an empty text and a last empty line
// after a final line feed.
std::vector<SourceText> messageLines(const SourceText& text) {
    std::vector<SourceText> lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.text.find('\n', begin);
        SourceText line;
        line.text = text.text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        line.start = text.start;
        if (text.locator != nullptr) {
            line.locator = text.locator;
            line.base = text.base + begin;
            // Later lines still carry the whole text's `start`, so their place must be read
            // through startPosition(), which asks the locator only when needed.
            line.startFromLocator = begin != 0 || text.startFromLocator;
        } else {
            line.start = {text.start.line, text.start.column + begin};
        }
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return lines;
}

}  // namespace quillfold::check
