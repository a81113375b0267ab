#include "tools/quillfold-check/core/checking/missing_characters.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/check_run_fixture.hpp"
#include "tools/quillfold-check/console/console_run.hpp"

namespace quillfold::check {
namespace {

// Each character of `utf8` beyond ASCII as often as it occurs, as if the game had none of them.
UnrepresentableCharacters charactersOf(std::string_view utf8) {
    UnrepresentableCharacters missing;
    while (!utf8.empty()) {
        const auto [codePoint, length] = decodeUtf8(utf8);
        if (codePoint >= 0x80) ++missing[codePoint].count;
        utf8.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return missing;
}

struct Guess {
    const char* text;
    const char* codePage;  // null: no guess
};
const Guess guesses[] = {
    {"ありがとう、勇者よ。また会おう！", "shift_jis"},
    {"ｱﾘｶﾞﾄｳ", "shift_jis"},  // half-width katakana
    {"감사합니다, 용사님. 다시 만나요", "euc-kr"},
    {"大韓民國 만세", "euc-kr"},  // Han with Hangul
    {"谢谢你，勇者们。我们再见", "gbk"},
    {"謝謝你，勇者們。我們再見", "big5"},
    {"大山小川", "gbk"},  // Han of both: simplified by default
    {"Спасибо, герой!", "windows-1251"},
    {"Дякую, ґанок і їжак", "windows-1251"},  // Ukrainian letters, which shift_jis lacks
    {"Ευχαριστώ, ήρωα", "windows-1253"},
    {"Dziękuję, źdźbło łąki", "windows-1250"},  // also all in windows-1257: the first wins
    {"Děkuji, řeka ůň", "windows-1250"},
    {"şğıİ", "windows-1254"},
    {"Paldies, varonī ķēķis ļoti ņ ģ", "windows-1257"},
    {"ขอบคุณครับ", "windows-874"},
    {"תודה רבה", "windows-1255"},
    {"شكرا لك", "windows-1256"},
    // punctuation, symbols and emoji tell nothing; letters that no code page mostly holds
    {"★♪→♥…「」", nullptr},
    {"😀😁🎉", nullptr},
    {"ⲁⲃⲅ ⴰⴱⴳ ᚠᚢᚦ", nullptr},
    {"", nullptr},
};

TEST(MissingCharacters, TheLikelyCodePageIsTheOneTheirScriptOrMostOfThemSay) {
    for (const Guess& guess : guesses) {
        SCOPED_TRACE(guess.text);
        const std::optional<std::string> found = likelyCodePage(charactersOf(guess.text));
        if (guess.codePage == nullptr) {
            EXPECT_EQ(found, std::nullopt);
        } else {
            EXPECT_EQ(found, std::optional<std::string>(guess.codePage));
        }
    }
}

class MissingCharactersRun : public CheckRunFixture {
protected:
    // Checks a UTF-8 PO file whose one entry translates as `translation`; the output.
    std::string check(const std::string& translation, std::vector<std::string> options = {}) {
        path_ = file("de.po", "msgid \"\"\n"
                              "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                              "\n"
                              "msgid \"Text\"\n"
                              "msgstr \"" +
                                  translation + "\"\n");
        options.push_back(path_);
        run(options);
        return out_;
    }

    std::string path_;
};

TEST_F(MissingCharactersRun, AFewCharactersGetAWarningEachAndMoreOneForTheFile) {
    // up to five different characters: a warning each, at its first place
    std::string out = check("абвгдд");
    EXPECT_THAT(out, ::testing::HasSubstr(path_ + ":5:9: warning: 'а' is not in windows-1252 (once, first here): write another "
                                                  "character [no-form]"));
    EXPECT_THAT(out, ::testing::HasSubstr(path_ + ":5:13: warning: 'д' is not in windows-1252 (twice, first here)"));
    EXPECT_THAT(out, ::testing::HasSubstr("0 errors, 5 warnings"));
    // six, and twenty: one warning for the file, at its start, without a line under it
    out = check("абвгдее");
    EXPECT_THAT(out, ::testing::StartsWith(
                         path_ + ":1:1: warning: 7 characters are not in windows-1252; a game in Cyrillic: --encoding "
                                 "windows-1251 [no-form]\n" +
                                 path_ + ":1:1: note: The game shows '?' for a character its code page does not hold, and the "
                                 "line is checked with '?' in its place. The last line names the code page checked "
                                 "against; if the game's is another one, name it with --encoding. (quillfold-check "
                                 "--explain no-form)\n"
                                 "1 file, 1 message: 0 errors, 1 warning (code page windows-1252)\n"));
    out = check("абвгдежзийклмнопрсту");
    EXPECT_THAT(out, ::testing::HasSubstr(":1:1: warning: 20 characters are not in"));
    EXPECT_THAT(out, ::testing::HasSubstr("0 errors, 1 warning"));
    // in the right code page, none
    EXPECT_THAT(check("абвгдежзийклмнопрсту", {"--encoding", "windows-1251"}), ::testing::HasSubstr("0 errors, 0 warnings"));
}

TEST_F(MissingCharactersRun, ACharacterThatCannotBeSeenIsNamedByItsCodePoint) {
    // a C1 control (what EUC-KR reads in a UHC syllable's lead byte), a user-defined character,
    // a format character: written raw, the warning would quote nothing a reader can see
    const std::pair<const char*, const char*> cases[] = {
        {"\xC2\x8C", "'U+008C' is not in shift_jis"},
        {"\xEE\x80\x80", "'U+E000' is not in gbk"},
        {"\xE2\x80\x8B", "'U+200B' is not in shift_jis"},
    };
    for (const auto& [character, says] : cases) {
        const std::string page = std::string_view(says).ends_with("gbk") ? "gbk" : "shift_jis";
        EXPECT_THAT(check(std::string("x ") + character, {"--encoding", page}), ::testing::HasSubstr(says)) << says;
    }
    // a character one sees is quoted as it is
    EXPECT_THAT(check("x \xC3\xA9", {"--encoding", "windows-1251"}), ::testing::HasSubstr("'\xC3\xA9' is not in"));
}

TEST_F(MissingCharactersRun, TheFileWarningNamesTheCodePageWhenOneHoldsMostOfThem) {
    EXPECT_THAT(check("ありがとう、勇者よ"),
                ::testing::HasSubstr(": 9 characters are not in windows-1252; a game in Japanese: --encoding shift_jis "
                                     "[no-form]\n"));
    // a Chinese file for a Japanese game: its simplified Han are not in shift_jis
    EXPECT_THAT(check("谢谢你们这说书长", {"--encoding", "shift_jis"}),
                ::testing::HasSubstr("are not in shift_jis; a game in simplified Chinese: --encoding gbk"));
    EXPECT_THAT(check("😀😁😂🤣😃😄"),
                ::testing::HasSubstr(": 6 characters (6 kinds) are not in windows-1252: write others "
                                     "[no-form]\n"));
}

TEST_F(MissingCharactersRun, OnlyWhatTheGameShowsCountsTheOriginalsOfTranslatedEntriesNot) {
    // A Chinese translation of a Japanese game, checked in windows-1252: the kana of its msgids,
    // which the game does not show, neither count nor say shift_jis.
    const std::string po = file("zh.po", "msgid \"\"\n"
                                         "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                         "\n"
                                         "msgid \"ありがとう、ゆうしゃさま\"\n"
                                         "msgstr \"谢谢你们这说书长\"\n"
                                         "\n"
                                         "msgid \"まおうをたおせ\"\n"
                                         "msgstr \"打倒魔王\"\n");
    run({po});
    EXPECT_THAT(out_, ::testing::HasSubstr(": 12 characters are not in windows-1252"));
    EXPECT_THAT(out_, ::testing::HasSubstr("--encoding gbk"));
    // the untranslated one, which the game shows, counts; alone, its 7 kana say shift_jis
    const std::string ja = file("ja.po", "msgid \"\"\n"
                                         "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                         "\n"
                                         "msgid \"ありがとう、ゆうしゃさま\"\n"
                                         "msgstr \"Thanks\"\n"
                                         "\n"
                                         "msgid \"まおうをたおせ\"\n"
                                         "msgstr \"\"\n");
    run({ja});
    EXPECT_THAT(out_, ::testing::HasSubstr(": 7 characters are not in windows-1252; a game in Japanese: --encoding "
                                           "shift_jis"));
}

}  // namespace
}  // namespace quillfold::check
