#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tools/quillfold-check/core/reading/po_text.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

class FindingOutput;
struct InputFile;

// Up to this many different characters of a file without a form in the game's code page get a
// warning each; more are one warning for the file, which names the code page they look like.
inline constexpr std::size_t fewMissingCharacters = 5;

// Reports the characters of `file` that have no form in `game`, the game's code page.
void reportMissingCharacters(FindingOutput& findings, const InputFile& file, const UnrepresentableCharacters& missing,
                             const TextEncoding& game);

// The Windows code page (one the interpreter can run in) that the letters of `missing` look
// like, or nothing when none holds most of them (or they are all punctuation, symbols or
// emoji): their script says it for Japanese (kana), Korean (Hangul) and Chinese (Han alone:
// traditional when more of them are in big5 than in GB 2312, else simplified); otherwise it
// is the code page that holds the most of them.
std::optional<std::string> likelyCodePage(const UnrepresentableCharacters& missing);

}  // namespace quillfold::check
