#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

// The half-width character an escape wants where an input method wrote a full-width one:
// '［' (U+FF3B) for '[', '］' for ']', '０'-'９' for digits, '＼' (U+FF3C) and '￥' (U+FFE5) for the
// backslash (which a Japanese font draws as ¥). 0 for any other character.
char halfWidthOf(char32_t codePoint);

// A note naming the full-width characters among the brackets and digits of the escape whose
// text after its code letter begins at `from` of `text` (in `encoding`), and the half-width
// ones to write; nothing when there are none.
std::optional<std::string> fullWidthNote(std::string_view text, std::size_t from, const TextEncoding& encoding);

// A full-width backslash written where an escape was meant: it starts none, and the game shows
// it as written.
struct FullWidthEscape {
    std::size_t column = 0;  // of the full-width backslash, in bytes of the line
    std::string message;     // UTF-8
    std::string shown;       // the would-be escape, UTF-8
};

// The full-width backslashes of `line` followed by a code letter that `hasMeaning` and a
// bracket (of either width).
std::vector<FullWidthEscape> fullWidthBackslashes(std::string_view line, const TextEncoding& encoding,
                                                  bool (*hasMeaning)(char codeLetter));

}  // namespace quillfold::check
