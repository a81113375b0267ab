#pragma once

namespace quillfold::check {

// True for a code point of East Asian Width W or F: a character that takes two columns in a
// console and in the game's message window.
bool isEastAsianWide(char32_t codePoint);

// A mark that the character before it carries, which takes no column of its own: Unicode's
// nonspacing and enclosing marks (Mn, Me), of every script, Thai's vowels and tones among them.
bool isCombiningMark(char32_t codePoint);

}  // namespace quillfold::check
