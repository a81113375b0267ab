/*
 * Spots escapes typed with full-width brackets, digits or backslashes and words the advice to
 * write the half-width ones. Text is walked one character of the code page at a time and each code
 * point goes through halfWidthOf, whose 0 means "nothing to replace". fullWidthNote and
 * fullWidthBackslashes gather their characters with the same walk, fullWidthAfterCodeLetter, and
 * both have noteOf phrase them. Nothing is kept between calls.
 */
#include "tools/quillfold-check/core/checking/full_width_slips.hpp"

#include "tools/quillfold-check/core/language/messages.hpp"

#include <algorithm>
#include <cstdio>

namespace quillfold::check {
namespace {

struct Character {
    std::size_t length = 0;  // 0: no character of the code page
    char32_t codePoint = 0;
};

// A character that has a length but no decoding gets code point 0, which matches no bracket, digit
// or backslash, while callers can still step over its bytes. `at` may equal the text's size but
// not exceed it, or substr throws.
Character characterAt(std::string_view text, std::size_t at, const TextEncoding& encoding) {
    const std::string_view rest = text.substr(at);
    const std::size_t length = encoding.characterLength(rest);
    if (length == 0) return {};
    const std::optional<char32_t> codePoint = encoding.decode(rest.substr(0, length));
    return {length, codePoint.value_or(0)};
}

std::string named(char32_t codePoint) {
    // Room enough: "U+", at most eight hex digits and the terminating zero take 11 bytes.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    std::string character;
    appendUtf8(character, codePoint);
    return trcf("a character named with its code point", "'%1$s' (%2$s)", {character, code});
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (index > 0) {
            text += index + 1 == items.size() ? trcf("a list of characters: before its last", " and ", {})
                                              : trcf("a list of characters: between two", ", ", {});
        }
        text += items[index];
    }
    return text;
}

// "'［' (U+FF3B) is full-width: write the half-width '['", for each different one.
std::string noteOf(const std::vector<char32_t>& fullWidth) {
    std::vector<std::string> names;
    std::vector<std::string> halves;
    for (const char32_t codePoint : fullWidth) {
        names.push_back(named(codePoint));
        // Never 0 here: both callers pass only characters that halfWidthOf maps.
        const char half = halfWidthOf(codePoint);
        const std::string quoted = trcf("a half-width character to write", "'%1$s'", {std::string(1, half)});
        halves.push_back(half == '\\' ? trf("%1$s (the byte 0x5C, which a Japanese font draws as '¥')", {quoted}) : quoted);
    }
    return trnf("%1$s is full-width: write the half-width %2$s", "%1$s are full-width: write the half-width %2$s",
                fullWidth.size(), {listed(names), listed(halves)});
}

// Keeps the order of first appearance, so the note names the characters as the reader meets them.
void addOnce(std::vector<char32_t>& characters, char32_t codePoint) {
    if (std::find(characters.begin(), characters.end(), codePoint) == characters.end()) characters.push_back(codePoint);
}

// The half-width characters the walk may pass without stopping. ']' is left out because it ends
// the walk, after being counted in.
bool isNumberPart(char32_t codePoint) {
    return (codePoint >= '0' && codePoint <= '9') || codePoint == '[' || codePoint == ' ' || codePoint == '+' ||
           codePoint == '-';
}

// The full-width brackets and digits from `from`, up to the escape's closing bracket or the
// first character that is no part of an escape's number.
std::vector<char32_t> fullWidthAfterCodeLetter(std::string_view text, std::size_t from, const TextEncoding& encoding,
                                               std::size_t* end = nullptr) {
    std::vector<char32_t> found;
    std::size_t at = from;
    while (at < text.size()) {
        const Character character = characterAt(text, at, encoding);
        if (character.length == 0) break;
        const char half = halfWidthOf(character.codePoint);
        // A full-width backslash is not counted, so the next test stops the walk before it: it may
        // begin an escape of its own.
        const bool fullWidth = half != 0 && half != '\\';
        if (!fullWidth && !isNumberPart(character.codePoint) && character.codePoint != ']') break;
        if (fullWidth) addOnce(found, character.codePoint);
        // Stepping before the test for the bracket puts `end` one past it. From the bracket of
        // "[１2］" in UTF-8, `at` goes 1, 4, 5, 8, and '１' and '］' are found.
        at += character.length;
        if (half == ']' || character.codePoint == ']') break;
    }
    if (end != nullptr) *end = at;
    return found;
}

}  // namespace

char halfWidthOf(char32_t codePoint) {
    // U+FF15 is 5 past U+FF10, which gives '5'.
    if (codePoint >= 0xFF10 && codePoint <= 0xFF19) return static_cast<char>('0' + (codePoint - 0xFF10));
    switch (codePoint) {
        case 0xFF3B: return '[';
        case 0xFF3D: return ']';
        case 0xFF3C:
        case 0xFFE5: return '\\';
        default: return 0;
    }
}

std::optional<std::string> fullWidthNote(std::string_view text, std::size_t from, const TextEncoding& encoding) {
    const std::vector<char32_t> fullWidth = fullWidthAfterCodeLetter(text, from, encoding);
    if (fullWidth.empty()) return std::nullopt;
    return noteOf(fullWidth);
}

std::vector<FullWidthEscape> fullWidthBackslashes(std::string_view line, const TextEncoding& encoding,
                                                  bool (*hasMeaning)(char codeLetter)) {
    std::vector<FullWidthEscape> found;
    for (std::size_t at = 0; at < line.size();) {
        const Character character = characterAt(line, at, encoding);
        if (character.length == 0) {
            // One byte is skipped, so a broken byte does not hide the escapes after it.
            ++at;
            continue;
        }
        const std::size_t letterAt = at + character.length;
        // This byte follows a whole character, so it cannot be the second half of one. At the
        // line's end the '\0' fails the letter test.
        const char letter = letterAt < line.size() ? line[letterAt] : '\0';
        const bool letterWithMeaning = ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                                       hasMeaning(letter);
        // A half-width backslash maps to 0, so real escapes are passed over here.
        if (halfWidthOf(character.codePoint) == '\\' && letterWithMeaning) {
            const Character bracket = characterAt(line, letterAt + 1, encoding);
            if (bracket.codePoint == '[' || bracket.codePoint == 0xFF3B) {
                std::size_t end = 0;
                // The backslash goes in first, so the note names it before the brackets and
                // digits.
                std::vector<char32_t> fullWidth{character.codePoint};
                for (const char32_t other : fullWidthAfterCodeLetter(line, letterAt + 1, encoding, &end)) {
                    addOnce(fullWidth, other);
                }
                // For "￥V［1］" at column 0 in UTF-8, `end` is 3 + 1 + 3 + 1 + 3 = 11, the whole
                // would-be escape.
                const std::string shown = encoding.toUtf8(line.substr(at, end - at));
                found.push_back({at, trf("'%1$s' starts no escape, and the game shows it as written: %2$s",
                                         {shown, noteOf(fullWidth)}),
                                 shown});
            }
        }
        // Only this character is stepped over, not the escape found, so "＼V[＼V[1]]" yields a
        // finding for each backslash.
        at += character.length;
    }
    return found;
}

}  // namespace quillfold::check
