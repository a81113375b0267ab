// A plain-text file saved as UTF-8 for a game whose code page is not: how it is told from text
// in the game's code page, and how its findings are placed in it.

#include "tools/quillfold-check/core/reading/utf8_text_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/tools/check_run_fixture.hpp"

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct GameText {
    const char* codePage;
    const char* text;  // UTF-8
};

// Game lines as authors and translators write them, in the languages of each kind of code page.
constexpr GameText gameTexts[] = {
    {"shift_jis", "所持金：\\V[12]"},
    {"shift_jis", "\\N[1]「よくぞ来た、勇者よ。魔王を倒してくれ！」"},
    {"shift_jis", "表示する"},
    {"shift_jis", "宿屋に泊まりますか？　１泊１０ゴールドです。"},
    {"shift_jis", "ソード"},
    {"shift_jis", "ｱｲﾃﾑを手に入れた！"},
    {"shift_jis", "あ"},
    {"shift_jis", "嘘"},
    {"shift_jis", "「……」"},
    {"shift_jis", "ポーション×３を手に入れた。"},
    {"gbk", "你好，勇者！欢迎来到村庄。"},
    {"gbk", "获得了\\V[12]金币。"},
    {"gbk", "是"},
    {"big5", "你好，勇者！歡迎來到村莊。"},
    {"big5", "許功蓋"},
    {"euc-kr", "안녕하세요, 용사님! 마을에 오신 것을 환영합니다."},
    {"euc-kr", "\\V[12]골드를 얻었다."},
    {"euc-kr", "예"},
    {"windows-1251", "Привет, герой! Добро пожаловать в деревню."},
    {"windows-1251", "Да"},
    {"windows-1251", "Ё"},
    {"windows-1252", "Bienvenue au village, héros ! Voulez-vous dormir à l'auberge ?"},
    {"windows-1252", "Willkommen im Dorf, Held! Möchtest du übernachten?"},
    {"windows-1252", "é"},
    {"windows-1252", "¿Qué?"},
    {"windows-1252", "Größe"},
    {"windows-1250", "Zażółć gęślą jaźń."},
    {"windows-1253", "Καλώς ήρθες, ήρωα!"},
    {"windows-1254", "Köye hoş geldin, kahraman!"},
    {"windows-1255", "שלום, גיבור!"},
    {"windows-1256", "مرحبا أيها البطل"},
};

TEST(Utf8TextFile, GameTextSavedAsUtf8IsUtf8AndInTheGamesCodePageIsNot) {
    for (const GameText& line : gameTexts) {
        const std::unique_ptr<TextEncoding> game = TextEncoding::named(line.codePage);
        ASSERT_TRUE(game) << line.codePage;
        const std::string utf8 = std::string(line.text) + "\r\n";
        EXPECT_EQ(textFileForm(utf8, *game), TextFileForm::utf8Unmarked) << line.codePage << ": " << line.text;
        EXPECT_EQ(textFileForm(*game->fromUtf8(utf8), *game), TextFileForm::gameCodePage) << line.text;
        EXPECT_EQ(textFileForm(std::string(utf8ByteOrderMark) + utf8, *game), TextFileForm::utf8Marked);
    }
}

TEST(Utf8TextFile, CodePageTextThatIsValidUtf8StaysTheCodePages) {
    const GameText valid[] = {
        {"shift_jis", "ﾃｽ"},          // C3 BD: 'ý' in UTF-8, which a Japanese game cannot show
        {"windows-1252", "CAFÉ…"},    // C9 85: 'Ʌ'
        {"windows-1252", "plain \\V[1] ASCII"},  // ASCII is both
        {"shift_jis", "plain \\V[1] ASCII"},
    };
    for (const GameText& line : valid) {
        const std::unique_ptr<TextEncoding> game = TextEncoding::named(line.codePage);
        EXPECT_EQ(textFileForm(*game->fromUtf8(line.text), *game), TextFileForm::gameCodePage) << line.text;
    }
    // a game in UTF-8 reads UTF-8
    EXPECT_EQ(textFileForm("所持金", *TextEncoding::named("utf-8")), TextFileForm::gameCodePage);
}

TEST(Utf8TextFile, ALineIsConvertedAndItsBytesLeadBackToTheUtf8Columns) {
    const std::unique_ptr<TextEncoding> game = TextEncoding::named("shift_jis");
    UnrepresentableCharacters missing;
    const std::string utf8 = "表示😀\\V[1]";
    const Utf8Line line(utf8, 3, *game, missing);
    EXPECT_EQ(line.text, "\x95\x5C\x8E\xA6?\\V[1]");
    EXPECT_EQ(line.positionOf(1).column, 0U);   // the 0x5C of 表: at 表
    EXPECT_EQ(line.positionOf(2).column, 3U);   // 示
    EXPECT_EQ(line.positionOf(4).column, 6U);   // the '?' of 😀
    EXPECT_EQ(line.positionOf(5).column, 10U);  // the backslash
    EXPECT_EQ(line.positionOf(0).line, 3U);
    EXPECT_EQ(line.positionOf(line.text.size()).column, utf8.size());
    ASSERT_EQ(missing.size(), 1U);
    EXPECT_EQ(missing.begin()->first, U'\U0001F600');
    EXPECT_EQ(missing.begin()->second.first.column, 6U);
}

class Utf8TextRun : public CheckRunFixture {};

TEST_F(Utf8TextRun, ANotepadUtf8FileIsNamedOnceAndCheckedAsTheGameWillHoldIt) {
    const std::string texts = file("texts.txt", "所持金：\\V[12]\r\n画面に表示する\\V[0]\r\nじゃあね😀\r\n");
    EXPECT_EQ(run({"--encoding", "shift_jis", texts}), exitFindings);
    // what to write is the file in the game's code page; the rest is said once, in a note
    EXPECT_THAT(out_, HasSubstr(texts + ":1:1: warning: the file is UTF-8, not shift_jis: save it in shift_jis (in "
                                        "Notepad: ANSI) [utf8-file]\n" +
                                texts + ":1:1: note: The game reads each byte of a message as a byte of its code page, "
                                        "so that a UTF-8 file's texts are not what it shows. Its texts are checked as the "
                                        "game will hold them once saved in its code page"));
    // the escape at its column, counted in the UTF-8 file's characters; no mojibake
    EXPECT_THAT(out_, HasSubstr(texts + ":2:8: error: Pointing to zero or below"));
    EXPECT_THAT(out_, HasSubstr("   2 | 画面に表示する\\V[0]\n"
                                "     |               ^\n"));
    EXPECT_THAT(out_, HasSubstr(texts + ":3:5: warning: '😀' is not in shift_jis"));
    EXPECT_THAT(out_, Not(HasSubstr("喀")));
    EXPECT_THAT(out_, HasSubstr("1 file, 3 messages: 1 error, 2 warnings"));

    // with a byte order mark, which takes no column
    const std::string marked = file("marked.txt", "\xEF\xBB\xBF表\\V[0]\n");
    EXPECT_EQ(run({"--encoding", "shift_jis", marked}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(marked + ":1:1: warning: the file is UTF-8 (with a byte order mark), not shift_jis"));
    EXPECT_THAT(out_, HasSubstr(marked + ":1:2: error: Pointing to zero or below"));

    // the same text in the game's code page: no warning of UTF-8, the same finding
    const std::string native = file("native.txt", "\x89\xE6\x96\xCA\x82\xC9\x95\x5C\x8E\xA6\\V[0]\n");
    EXPECT_EQ(run({"--encoding", "shift_jis", native}), exitFindings);
    EXPECT_THAT(out_, Not(HasSubstr("UTF-8")));
    EXPECT_THAT(out_, HasSubstr(native + ":1:6: error: Pointing to zero or below"));
}

TEST_F(Utf8TextRun, ComparedFilesAreEachReadAsTheyAreSaved) {
    const std::string original = file("en.txt", "Gold: \\V[12]\n");
    const std::string translated = file("ja.txt", "所持金：\\V[13]\n");
    EXPECT_EQ(run({"--encoding", "shift_jis", "--compare", original, translated}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(translated + ":1:1: warning: the file is UTF-8"));
    EXPECT_THAT(out_, HasSubstr(translated + ":1:5: error: the translation has '\\V[13]' where the original has "
                                             "'\\V[12]' (" + original + ":1:7)"));
}

}  // namespace
}  // namespace quillfold::check
