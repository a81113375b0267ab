#include "tools/quillfold-check/core/reading/utf8_text_file.hpp"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace quillfold::check {
namespace {

// The scripts whose letters stand side by side in a text; a mix of them in one word is
// mojibake. Kana and Han mix in Japanese; half-width kana stand in runs of their own.
enum class Script { none, latin, greek, cyrillic, hebrew, arabic, thai, hangul, cjk, halfWidthKana };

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

// The scripts a code page is made for: those that hold a fifth of its letters or more, and
// half-width kana where it has them.
using Scripts = std::set<Script>;
Scripts scriptsOf(const TextEncoding& game) {
    std::map<Script, std::size_t> letters;
    std::size_t total = 0;
    const auto count = [&](std::string_view bytes) {
        if (game.characterLength(bytes) != bytes.size()) return;
        const std::optional<char32_t> codePoint = game.decode(bytes);
        if (!codePoint) return;
        const Script script = scriptOf(*codePoint);
        if (script == Script::none) return;
        ++letters[script];
        ++total;
    };
    for (unsigned first = 0x80; first <= 0xFF; ++first) {
        const char lead = static_cast<char>(first);
        if (!game.isLeadByte(static_cast<unsigned char>(first))) {
            count(std::string_view(&lead, 1));
            continue;
        }
        for (unsigned second = 0x40; second <= 0xFE; ++second) {
            const char pair[] = {lead, static_cast<char>(second)};
            count(std::string_view(pair, 2));
        }
    }
    Scripts own;
    for (const auto& [script, number] : letters) {
        if (number * 5 >= total || script == Script::halfWidthKana) own.insert(script);
    }
    return own;
}

// scriptsOf, reckoned once a code page.
const Scripts& ownScripts(const TextEncoding& game) {
    static std::map<std::string, Scripts> known;
    auto found = known.find(game.name());
    if (found == known.end()) found = known.emplace(game.name(), scriptsOf(game)).first;
    return found->second;
}

bool isControlOrPrivate(char32_t c) {
    return (c >= 0x0080 && c <= 0x009F) || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD;
}

bool isAsciiLetter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

bool isSingleByte(const TextEncoding& game) {
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        if (game.isLeadByte(static_cast<unsigned char>(byte))) return false;
    }
    return true;
}

// The faults of one run of characters beyond ASCII, read in the code page; `between` when an
// ASCII letter stands on either side of it.
std::size_t faultsInRun(const std::vector<char32_t>& run, bool between, bool singleByte) {
    std::size_t faults = 0;
    bool letters = false;
    bool symbols = false;
    for (std::size_t index = 0; index < run.size(); ++index) {
        const Script now = scriptOf(run[index]);
        (now == Script::none ? symbols : letters) = true;
        if (between && now != Script::none && now != Script::latin) ++faults;  // a foreign letter inside a word
        if (index == 0) continue;
        const Script before = scriptOf(run[index - 1]);
        if (before != Script::none && now != Script::none && before != now) ++faults;
        // Half-width kana stand in runs of their own, not beside full-width characters.
        if ((before == Script::halfWidthKana) != (now == Script::halfWidthKana) &&
            (before == Script::none || now == Script::none)) {
            ++faults;
        }
        if (before == now && caseOf(run[index - 1]) < 0 && caseOf(run[index]) > 0) ++faults;
        // A single-byte code page's symbol inside a word: the second byte of a UTF-8 letter.
        const bool letterAfter = index + 1 < run.size() ? scriptOf(run[index + 1]) != Script::none : between;
        if (singleByte && before != Script::none && now == Script::none && letterAfter) ++faults;
    }
    // Three or more of letters and symbols mixed: the bytes of UTF-8 characters of two or more bytes.
    if (singleByte && run.size() >= 3 && letters && symbols) ++faults;
    return faults;
}

// The faults of `bytes` read in the code page `game` (see textFileForm).
std::size_t faultsInCodePage(std::string_view bytes, const TextEncoding& game) {
    const bool singleByte = isSingleByte(game);
    std::size_t faults = 0;
    std::vector<char32_t> run;
    char beforeRun = ' ';
    for (std::size_t at = 0; at <= bytes.size();) {
        if (at == bytes.size() || static_cast<unsigned char>(bytes[at]) < 0x80) {
            const char after = at < bytes.size() ? bytes[at] : ' ';
            if (!run.empty()) faults += faultsInRun(run, isAsciiLetter(beforeRun) && isAsciiLetter(after), singleByte);
            run.clear();
            if (at == bytes.size()) break;
            beforeRun = bytes[at++];
            continue;
        }
        const std::size_t length = game.characterLength(bytes.substr(at));
        const std::optional<char32_t> codePoint = length == 0 ? std::nullopt : game.decode(bytes.substr(at, length));
        at += length == 0 ? 1 : length;
        if (!codePoint || isControlOrPrivate(*codePoint)) {
            ++faults;
            run.push_back(0xFFFD);
            continue;
        }
        run.push_back(*codePoint);
    }
    return faults;
}

}  // namespace

TextFileForm textFileForm(std::string_view bytes, const TextEncoding& game) {
    if (game.isUtf8()) return TextFileForm::gameCodePage;
    if (bytes.starts_with(utf8ByteOrderMark)) return TextFileForm::utf8Marked;
    bool beyondAscii = false;
    // a character the game's code page has no form for, or a letter of a script it is not made for
    bool unlikely = false;
    const Scripts& own = ownScripts(game);
    std::string scratch;
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const auto [codePoint, length] = decodeUtf8(bytes.substr(at));
        if (length == 0) return TextFileForm::gameCodePage;
        beyondAscii = true;
        const Script script = scriptOf(codePoint);
        if (!unlikely && (isControlOrPrivate(codePoint) || (script != Script::none && !own.contains(script)) ||
                          !game.encode(codePoint, scratch))) {
            unlikely = true;
        }
        scratch.clear();
        at += length;
    }
    if (!beyondAscii) return TextFileForm::gameCodePage;
    if (unlikely && faultsInCodePage(bytes, game) == 0) return TextFileForm::gameCodePage;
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
        if (!appendConverted(codePoint, game, text, converted_)) {
            text += '?';
            Unrepresentable& seen = unrepresentable[codePoint];
            if (seen.count++ == 0) seen.first = {lineNumber, at};
        }
        at += length;
    }
}

SourcePosition Utf8Line::positionOf(std::size_t offset) const {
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
        if (offset < gameOffset + gameLength) {
            cursorUtf8_ = at;
            cursorGame_ = gameOffset;
            return {lineNumber_, at};
        }
        gameOffset += gameLength;
        at += length == 0 ? 1 : length;
    }
    return {lineNumber_, utf8_.size() + (offset - gameOffset)};
}

}  // namespace quillfold::check
