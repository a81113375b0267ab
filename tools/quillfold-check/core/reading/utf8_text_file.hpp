#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/core/reading/po_text.hpp"
#include "tools/quillfold-check/core/reading/source_text.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// How a plain-text file's bytes read, for a game whose code page is not UTF-8.
enum class TextFileForm {
    gameCodePage,   // as the game reads them
    utf8Marked,     // UTF-8 with a byte order mark
    utf8Unmarked,   // valid UTF-8 that is no plausible text of the game's code page
};

// Whether `bytes` are the game's code page or UTF-8 (as Notepad saves by default). Valid UTF-8
// with a character beyond ASCII is UTF-8, unless read in the game's code page it is text
// without a fault (every byte a character, no control or private character, no two
// neighbouring letters of different scripts or a capital after a small letter) while read as
// UTF-8 it holds characters the game's code page lacks. Code-page text that is valid UTF-8 is
// rare and short (a capital accent and a symbol: 'É…'; half-width kana in pairs: 'ﾃｽ'), and
// what it reads as in UTF-8 the game could not show; UTF-8 read in a code page makes faults.
TextFileForm textFileForm(std::string_view bytes, const TextEncoding& game);

// A line of a UTF-8 file as the game will hold it once converted into its code page, with the
// way back from its bytes to the columns of the UTF-8 line. A character the code page lacks is
// '?' and is counted in `unrepresentable`.
class Utf8Line final : public TextLocator {
public:
    Utf8Line(std::string_view utf8, std::size_t lineNumber, const TextEncoding& game,
             UnrepresentableCharacters& unrepresentable);

    [[nodiscard]] SourcePosition positionOf(std::size_t offset) const override;
    [[nodiscard]] std::span<const ConvertedCharacter> convertedCharacters() const override { return converted_; }

    std::string text;  // in the game's code page

private:
    std::vector<ConvertedCharacter> converted_;
    std::string_view utf8_;
    std::size_t lineNumber_;
    const TextEncoding& game_;
    // Where the last place asked for was found (its UTF-8 and its game offset): the findings of
    // a line come mostly in order.
    mutable std::size_t cursorUtf8_ = 0;
    mutable std::size_t cursorGame_ = 0;
};

}  // namespace quillfold::check
