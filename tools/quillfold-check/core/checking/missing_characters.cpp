#include "tools/quillfold-check/core/checking/missing_characters.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "tools/quillfold-check/core/encoding/code_page_table.hpp"
#include "tools/quillfold-check/core/encoding/po_charsets.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"
#include "tools/quillfold-check/core/report/finding_output.hpp"
#include "tools/quillfold-check/core/report/input_file.hpp"

namespace quillfold::check {
namespace {

// The Windows code pages a game may be in, as the warning names them and the language it says
// of each; the single-byte ones first, so that they win a tie (Cyrillic letters are also in
// shift_jis).
struct Candidate {
    const char* name;
    const char* language;  // "if the game is ..."
};
constexpr Candidate candidates[] = {
    {"windows-1250", N_("in a Central European language")},
    {"windows-1251", N_("in Cyrillic")},
    {"windows-1252", N_("in a Western European language")},
    {"windows-1253", N_("in Greek")},
    {"windows-1254", N_("in Turkish")},
    {"windows-1255", N_("in Hebrew")},
    {"windows-1256", N_("in Arabic")},
    {"windows-1257", N_("in a Baltic language")},
    {"windows-1258", N_("in Vietnamese")},
    {"windows-874", N_("in Thai")},
    {"shift_jis", N_("in Japanese")},
    {"gbk", N_("in simplified Chinese")},
    {"big5", N_("in traditional Chinese")},
    {"euc-kr", N_("in Korean")},
};

// A code page's table, read once in a process and only when a guess needs it.
std::shared_ptr<const TextEncoding> loaded(const std::string& name) { return poCharsetNamed(name); }

// How many of the characters of `missing` (counting each as often as it occurs) `name` holds,
// of those `counted` picks.
template <typename Counted>
std::size_t heldIn(const std::string& name, const UnrepresentableCharacters& missing, Counted counted) {
    const std::shared_ptr<const TextEncoding> encoding = loaded(name);
    if (encoding == nullptr) return 0;
    std::size_t held = 0;
    std::string scratch;
    for (const auto& [codePoint, seen] : missing) {
        if (counted(codePoint) && encoding->encode(codePoint, scratch)) held += seen.count;
    }
    return held;
}

// Punctuation, symbols and emoji, which every script's text may hold: they tell no code page.
bool isSymbol(char32_t codePoint) {
    return (codePoint >= 0x00A0 && codePoint <= 0x00BF) || codePoint == 0x00D7 || codePoint == 0x00F7 ||
           (codePoint >= 0x2000 && codePoint <= 0x2BFF) || (codePoint >= 0x2E00 && codePoint <= 0x2E7F) ||
           (codePoint >= 0x3000 && codePoint <= 0x303F) || (codePoint >= 0xFE30 && codePoint <= 0xFE6F) ||
           (codePoint >= 0xFF00 && codePoint <= 0xFF65) || (codePoint >= 0xFFE0 && codePoint <= 0xFFEF) ||
           (codePoint >= 0x1F000 && codePoint <= 0x1FAFF);
}
bool isLetter(char32_t codePoint) { return !isSymbol(codePoint); }

bool isKana(char32_t codePoint) {
    return (codePoint >= 0x3040 && codePoint <= 0x30FF) || (codePoint >= 0x31F0 && codePoint <= 0x31FF) ||
           (codePoint >= 0xFF66 && codePoint <= 0xFF9F);
}
bool isHangul(char32_t codePoint) {
    return (codePoint >= 0x1100 && codePoint <= 0x11FF) || (codePoint >= 0x3130 && codePoint <= 0x318F) ||
           (codePoint >= 0xAC00 && codePoint <= 0xD7AF);
}
bool isHan(char32_t codePoint) {
    return (codePoint >= 0x3400 && codePoint <= 0x4DBF) || (codePoint >= 0x4E00 && codePoint <= 0x9FFF) ||
           (codePoint >= 0xF900 && codePoint <= 0xFAFF) || (codePoint >= 0x20000 && codePoint <= 0x2FFFF);
}

// The code page of CJK text by its script, or nothing when it is not CJK text (less than half
// of its `letters` are kana, Hangul or Han).
std::optional<std::string> byScript(const UnrepresentableCharacters& missing, std::size_t letters) {
    std::size_t kana = 0;
    std::size_t hangul = 0;
    std::size_t han = 0;
    for (const auto& [codePoint, seen] : missing) {
        if (isKana(codePoint)) kana += seen.count;
        if (isHangul(codePoint)) hangul += seen.count;
        if (isHan(codePoint)) han += seen.count;
    }
    const std::size_t cjk = kana + hangul + han;
    if (cjk * 2 < letters) return std::nullopt;
    // Japanese text has kana, Korean Hangul, each a good part of it; Chinese Han alone.
    const std::size_t own = std::max(kana, hangul);
    if (own * 10 >= cjk) return std::string(kana >= hangul ? "shift_jis" : "euc-kr");
    const std::size_t simplified = heldIn("gb2312", missing, isHan);
    const std::size_t traditional = heldIn("big5", missing, isHan);
    return std::string(traditional > simplified ? "big5" : "gbk");
}

// The code page that holds the most of their letters, the first of a tie; empty when none holds any.
std::string byCoverage(const UnrepresentableCharacters& missing) {
    std::string best;
    std::size_t bestHeld = 0;
    for (const Candidate& candidate : candidates) {
        const std::size_t held = heldIn(candidate.name, missing, isLetter);
        if (held > bestHeld) {
            best = candidate.name;
            bestHeld = held;
        }
    }
    return best;
}

const char* languageOf(const std::string& name) {
    for (const Candidate& candidate : candidates) {
        if (candidate.name == name) return tr(candidate.language);
    }
    return "";
}

template <typename Counted>
std::size_t occurrences(const UnrepresentableCharacters& missing, Counted counted) {
    std::size_t total = 0;
    for (const auto& [codePoint, seen] : missing) {
        if (counted(codePoint)) total += seen.count;
    }
    return total;
}

// The character as the warning quotes it: one that shows nothing between the quotes (a
// control, such as the C1 control EUC-KR reads in a UHC syllable, a user-defined character, a
// zero-width or direction mark) by its code point.
std::string quotedForm(char32_t codePoint) {
    const bool unseen = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x00AD ||
                        isPrivateUse(codePoint) || (codePoint >= 0x200B && codePoint <= 0x200F) ||
                        (codePoint >= 0x2028 && codePoint <= 0x202E) || (codePoint >= 0x2060 && codePoint <= 0x206F) ||
                        codePoint == 0xFEFF;
    std::string form;
    if (!unseen) {
        appendUtf8(form, codePoint);
        return form;
    }
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

// A warning for each character, at its first place, in the order of the file.
void reportEach(FindingOutput& findings, const InputFile& file, const UnrepresentableCharacters& missing,
                const TextEncoding& game) {
    std::vector<std::pair<char32_t, Unrepresentable>> inOrder(missing.begin(), missing.end());
    std::stable_sort(inOrder.begin(), inOrder.end(), [](const auto& left, const auto& right) {
        return left.second.first.line != right.second.first.line ? left.second.first.line < right.second.first.line
                                                                 : left.second.first.column < right.second.first.column;
    });
    for (const auto& [codePoint, seen] : inOrder) {
        const std::string character = quotedForm(codePoint);
        findings.report(file, seen.first, "warning", Finding::noForm,
                        trf("'%1$s' is not in %2$s (%3$s, first here): write another character",
                            {character, game.name(), timesText(seen.count)}),
                        true);
    }
}

}  // namespace

std::optional<std::string> likelyCodePage(const UnrepresentableCharacters& missing) {
    const std::size_t letters = occurrences(missing, isLetter);
    if (letters == 0) return std::nullopt;
    std::optional<std::string> guess = byScript(missing, letters);
    if (!guess) guess = byCoverage(missing);
    // "Most": a code page that holds no more than half of their letters is no good guess.
    if (guess->empty() || heldIn(*guess, missing, isLetter) * 2 <= letters) return std::nullopt;
    return guess;
}

void reportMissingCharacters(FindingOutput& findings, const InputFile& file, const UnrepresentableCharacters& missing,
                             const TextEncoding& game) {
    if (missing.size() <= fewMissingCharacters) {
        reportEach(findings, file, missing, game);
        return;
    }
    const std::size_t total = occurrences(missing, [](char32_t) { return true; });
    const std::string counts[] = {std::to_string(total), std::to_string(missing.size())};
    std::string message;
    if (const std::optional<std::string> guess = likelyCodePage(missing)) {
        message = trf("%1$s characters are not in %2$s; a game %4$s: --encoding %3$s",
                      {counts[0], game.name(), *guess, languageOf(*guess)});
    } else {
        message = trf("%1$s characters (%2$s kinds) are not in %3$s: write others",
                      {counts[0], counts[1], game.name()});
    }
    findings.report(file, {1, 0}, "warning", Finding::noForm, message, false);
}

}  // namespace quillfold::check
