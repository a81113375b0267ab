#pragma once

namespace quillfold::check {

// True for a code point of East Asian Width W or F: a character that takes two columns in a
// console and in the game's message window.
bool isEastAsianWide(char32_t codePoint);

}  // namespace quillfold::check
