/*
 * Tells whether a text file is written in the game's code page or in UTF-8, and recodes UTF-8
 * lines into the game's code page. The choice rests on the bytes alone: a byte order mark,
 * malformed UTF-8, or, in doubt, how plausible the text looks when read in the code page. A
 * recoded line can lead an offset in its game bytes back to a column of the file by decoding the
 * UTF-8 again, so both walks must count the same number of bytes for a character.
 */
#include "tools/quillfold-check/utf8_text_file.hpp"

#include <optional>

namespace quillfold::check {
namespace {

// The scripts whose letters stand side by side in a text; a mix of them in one word is
// mojibake. Kana and Han mix in Japanese; half-width kana stand in runs of their own.
enum class Script { none, latin, greek, cyrillic, hebrew, arabic, thai, hangul, cjk, halfWidthKana };

// ASCII letters belong to no script here, and neither do the signs × and ÷ amid the Latin-1
// letters, so they cannot make a mix.
Script scriptOf(char32_t c) {
    if ((c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x1E00 && c <= 0x1EFF)) return Script::latin;
    if (c >= 0x0370 && c <= 0x03FF) return Script::greek;
    if (c >= 0x0400 && c <= 0x052F) return Script::cyrillic;
    if (c >= 0x0590 && c <= 0x05FF) return Script::hebrew;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) {
        return Script::arabic;
    }
    if (c >= 0x0E00 && c <= 0x0E7F) return Script::thai;
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF)) {
        return Script::hangul;
    }
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xF900 && c <= 0xFAFF)) {
        return Script::cjk;
    }
    if (c >= 0xFF66 && c <= 0xFF9F) return Script::halfWidthKana;
    return Script::none;
}

// Capitals and small letters of the Latin-1, Greek and Cyrillic alphabets; 0: neither.
int caseOf(char32_t c) {
    if ((c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) || (c >= 0x0391 && c <= 0x03AB) || (c >= 0x0400 && c <= 0x042F)) {
        return 1;
    }
    if ((c >= 0x00DF && c <= 0x00FF && c != 0x00F7) || (c >= 0x03AC && c <= 0x03CE) || (c >= 0x0430 && c <= 0x045F)) {
        return -1;
    }
    return 0;
}

// Such characters can come out of a decoder but hardly belong in a message, so both callers treat
// them like a failure to convert.
bool isControlOrPrivate(char32_t c) {
    return (c >= 0x0080 && c <= 0x009F) || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD;
}

// The faults of `bytes` read in the code page `game` (see textFileForm).
std::size_t faultsInCodePage(std::string_view bytes, const TextEncoding& game) {
    std::size_t faults = 0;
    std::optional<char32_t> previous;  // the character before, when it is beyond ASCII
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            // An ASCII byte ends the comparison: only direct neighbours beyond ASCII are judged
            // against each other.
            previous.reset();
            ++at;
            continue;
        }
        const std::size_t length = game.characterLength(bytes.substr(at));
        const std::optional<char32_t> codePoint = length == 0 ? std::nullopt : game.decode(bytes.substr(at, length));
        // After a failure one byte is skipped, so the loop moves on in any case.
        at += length == 0 ? 1 : length;
        if (!codePoint || isControlOrPrivate(*codePoint)) {
            ++faults;
            previous.reset();
            continue;
        }
        if (previous) {
            const Script before = scriptOf(*previous);
            const Script now = scriptOf(*codePoint);
            if (before != Script::none && now != Script::none && before != now) ++faults;
            // A capital straight after a small letter is typical of UTF-8 read in a code page. The
            // bytes D0 9F D1 80 read as Windows-1251 give Р, џ, С, Ђ: all Cyrillic, with one fault
            // where С follows џ.
            if (before == now && caseOf(*previous) < 0 && caseOf(*codePoint) > 0) ++faults;
        }
        previous = codePoint;
    }
    return faults;
}

}  // namespace

TextFileForm textFileForm(std::string_view bytes, const TextEncoding& game) {
    if (game.isUtf8()) return TextFileForm::gameCodePage;
    // The mark settles it even when malformed bytes follow; Utf8Line copes with those.
    if (bytes.starts_with(utf8ByteOrderMark)) return TextFileForm::utf8Marked;
    bool beyondAscii = false;
    bool lacking = false;  // a character the game's code page has no form for
    std::string scratch;
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const auto [codePoint, length] = decodeUtf8(bytes.substr(at));
        // One malformed sequence is enough to rule out UTF-8.
        if (length == 0) return TextFileForm::gameCodePage;
        beyondAscii = true;
        // One lacking character decides, so later ones are no longer encoded. encode() appends to
        // its output, which is why scratch is cleared after each character.
        if (!lacking && (isControlOrPrivate(codePoint) || !game.encode(codePoint, scratch))) lacking = true;
        scratch.clear();
        at += length;
    }
    // Pure ASCII, or an empty file, reads the same in both forms.
    if (!beyondAscii) return TextFileForm::gameCodePage;
    // Well-formed UTF-8 may still be code page text by chance. That is considered only if the
    // UTF-8 reading holds a character the game cannot show, and accepted only if the other reading
    // has no fault at all.
    if (lacking && faultsInCodePage(bytes, game) == 0) return TextFileForm::gameCodePage;
    return TextFileForm::utf8Unmarked;
}

Utf8Line::Utf8Line(std::string_view utf8, std::size_t lineNumber, const TextEncoding& game,
                   UnrepresentableCharacters& unrepresentable)
    : utf8_(utf8), lineNumber_(lineNumber), game_(game) {
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        auto [codePoint, length] = decodeUtf8(utf8.substr(at));
        if (length == 0) {
            // a byte that is no UTF-8 in a file marked as UTF-8
            codePoint = 0xFFFD;
            length = 1;
        } else if (codePoint < 0x80) {
            text += utf8[at++];
            continue;
        }
        if (!game.encode(codePoint, text)) {
            // Takes one byte, and positionOf() counts one for it.
            text += '?';
            Unrepresentable& seen = unrepresentable[codePoint];
            // The count is shared by all lines given the same map, so the place is kept for the
            // first occurrence only.
            if (seen.count++ == 0) seen.first = {lineNumber, at};
        }
        at += length;
    }
}

SourcePosition Utf8Line::positionOf(std::size_t offset) const {
    // The cursor holds the start of the character found last, so rising offsets walk the line
    // once. A smaller offset starts over from the beginning.
    if (offset < cursorGame_) cursorUtf8_ = cursorGame_ = 0;
    std::size_t at = cursorUtf8_;
    std::size_t gameOffset = cursorGame_;
    std::string scratch;
    while (at < utf8_.size()) {
        const auto [codePoint, length] = decodeUtf8(utf8_.substr(at));
        std::size_t gameLength = 1;
        if (length != 0 && codePoint >= 0x80) {
            scratch.clear();
            gameLength = game_.encode(codePoint, scratch) ? scratch.size() : 1;
        }
        // For "aéb" in Windows-1252, offset 2 passes a and é, which take one game byte each, and
        // lands on b at column 3, as é takes two bytes in the file.
        if (offset < gameOffset + gameLength) {
            cursorUtf8_ = at;
            cursorGame_ = gameOffset;
            return {lineNumber_, at};
        }
        gameOffset += gameLength;
        at += length == 0 ? 1 : length;
    }
    // An offset at the end gives the column after the last byte; anything beyond is added on.
    return {lineNumber_, utf8_.size() + (offset - gameOffset)};
}

}  // namespace quillfold::check
