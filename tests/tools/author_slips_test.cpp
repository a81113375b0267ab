// What an author writes that the game cannot hold or read as meant: a game-state text with a
// character the code page lacks, full-width brackets, digits and backslashes that an input
// method wrote where an escape wants half-width ones.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/quillfold-check/core/checking/line_check.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

#include "tests/tools/check_run_fixture.hpp"

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class AuthorSlips : public CheckRunFixture {};

TEST_F(AuthorSlips, AStateTextCharacterTheCodePageLacksIsNamedAtItsPlaceAndTheRunGoesOn) {
    const std::string state = file("state.json",
                                   "{\n"
                                   "  \"mapEvents\": {\"5\": \"Old \\u00c5 Well\"},\n"
                                   "  \"actors\": {\"1\": {\"name\": \"Amélie Ōno\", \"title\": \"Knight\"}}\n"
                                   "}\n");
    const std::string texts = file("texts.txt", "Hi \\N[1] at \\N[1]!\n\\V[0]\n");
    EXPECT_EQ(run({"--encoding", "shift_jis", "--state", state, texts}), exitFindings);
    // in the order of the file, each character once a text, a \u escape at the escape
    EXPECT_THAT(out_, HasSubstr("state.json:2:27: warning: mapEvents.5: the character U+00C5 'Å' has no form in "
                                "shift_jis, the game's code page, which cannot hold it; the previews show '?' in its "
                                "place [no-form]\n"
                                "   2 |   \"mapEvents\": {\"5\": \"Old \\u00c5 Well\"},\n"
                                "     |                           ^\n"));
    EXPECT_THAT(out_, HasSubstr("state.json:3:31: warning: actors.1.name: the character U+00E9 'é'"));
    EXPECT_THAT(out_, HasSubstr("state.json:3:36: warning: actors.1.name: the character U+014C 'Ō'"));
    // the run goes on: the texts are checked, and previewed as the game holds the name
    EXPECT_THAT(out_, HasSubstr("  | Hi Am?lie ?no at Am?lie ?no!\n"));
    EXPECT_THAT(out_, HasSubstr("texts.txt:2:1: error: Pointing to zero"));
    EXPECT_THAT(out_, HasSubstr("1 file, 2 messages: 1 error, 3 warnings"));
    // what the code page holds is no finding
    EXPECT_EQ(run({"--encoding", "windows-1252", "--state", state, texts}), exitFindings);
    EXPECT_THAT(out_, Not(HasSubstr("'é'")));
    EXPECT_THAT(out_, HasSubstr("U+014C 'Ō'"));
    EXPECT_EQ(run({"--encoding", "windows-1252", "--werror", "--state", state, file("clean.txt", "\\N[1]\n")}),
              exitFindings);
    // a state in another code page than the game's: one warning, at the first
    const std::string japanese = file("ja.json", "{\"actors\": {\"1\": {\"name\": \"アレックス\", \"title\": \"騎士\"}}}");
    EXPECT_EQ(run({"--encoding", "windows-1252", "--state", japanese, texts}), exitFindings);
    EXPECT_THAT(out_, HasSubstr("ja.json:1:28: warning: actors.1.name: the character U+30A2 'ア' has no form in "
                                "windows-1252, the game's code page, which cannot hold it, nor 6 other characters of the "
                                "state's texts; the previews show '?' in their places [no-form]\n"));
    EXPECT_THAT(out_, Not(HasSubstr("U+30EC")));
    EXPECT_THAT(out_, HasSubstr("  | Hi ????? at ????" "?!\n"));
}

struct FullWidthCase {
    std::string line;  // UTF-8
    std::string finding;
    std::string note;  // empty: none
};

// The same slips in a Shift_JIS game and in a UTF-8 one: each names the full-width characters
// with their code points, and the half-width ones to write.
TEST(FullWidthSlips, AFullWidthBracketDigitOrBackslashIsNamedWithTheHalfWidthOneToWrite) {
    const FullWidthCase cases[] = {
        {"所持金：\\V［12］", "Missing closing bracket", "'［' (U+FF3B) and '］' (U+FF3D) are full-width: write the half-width '[' and ']'"},
        {"\\N[１]さん", "Pointing to zero", "'１' (U+FF11) is full-width: write the half-width '1'"},
        {"\\V[１２]", "Pointing to zero", "'１' (U+FF11) and '２' (U+FF12) are full-width: write the half-width '1' and '2'"},
        {"\\V[1２]", "the game reads the number 1 and ignores '２'", "'２' (U+FF12) is full-width: write the half-width '2'"},
        {"\\V［１２］円", "Missing closing bracket",
         "'［' (U+FF3B), '１' (U+FF11), '２' (U+FF12) and '］' (U+FF3D) are full-width: write the half-width '[', '1', '2' and ']'"},
        {"所持金：＼V[12]", "'＼V[12]' starts no escape, and the game shows it as written: '＼' (U+FF3C) is full-width: "
                           "write the half-width '\\' (the byte 0x5C, which a Japanese font draws as '¥')", ""},
        {"￥N［1］さん", "'￥N［1］' starts no escape, and the game shows it as written: '￥' (U+FFE5), '［' (U+FF3B) and "
                        "'］' (U+FF3D) are full-width: write the half-width '\\' (the byte 0x5C, which a Japanese font draws "
                        "as '¥'), '[' and ']'", ""},
    };
    for (const char* codePage : {"shift_jis", "utf-8"}) {
        const std::unique_ptr<TextEncoding> encoding = TextEncoding::named(codePage);
        for (const FullWidthCase& slip : cases) {
            CheckLookups lookups(nullptr);
            const LineCheck check = checkLine(*encoding->fromUtf8(slip.line), lookups, *encoding);
            ASSERT_EQ(check.diagnostics.size(), 1U) << slip.line;
            const Diagnostic& diagnostic = check.diagnostics.front();
            EXPECT_THAT(diagnostic.message, HasSubstr(slip.finding)) << codePage;
            if (slip.note.empty()) {
                EXPECT_THAT(diagnostic.notes, ::testing::IsEmpty());
            } else {
                EXPECT_THAT(diagnostic.notes, ::testing::Contains(slip.note)) << codePage << " " << slip.line;
                EXPECT_THAT(diagnostic.notes, ::testing::Not(::testing::Contains(HasSubstr("backslash"))));
            }
        }
    }
}

TEST(FullWidthSlips, WhatIsNoEscapeMeantGetsNoNote) {
    const std::unique_ptr<TextEncoding> encoding = TextEncoding::named("shift_jis");
    // a full-width backslash or yen sign in prose, and full-width digits outside an escape
    for (const char* line : {"値段は￥500です", "＼(^o^)／", "第１章 \\V[1]", "￥V を押す", "\\V[12]の１２"}) {
        CheckLookups lookups(nullptr);
        const LineCheck check = checkLine(*encoding->fromUtf8(line), lookups, *encoding);
        EXPECT_THAT(check.diagnostics, ::testing::IsEmpty()) << line << ": " << check.diagnostics.front().message;
    }
}

TEST_F(AuthorSlips, AFullWidthBracketInAPoTranslationIsNamedAtItsPlace) {
    const std::string po = file("ja.po",
                                "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                "msgid \"Gold: \\\\V[12]\"\nmsgstr \"所持金：\\\\V［12］\"\n");
    EXPECT_EQ(run({"--encoding", "shift_jis", po}), exitFindings);
    EXPECT_THAT(out_, HasSubstr("ja.po:5:13: error: Missing closing bracket"));
    EXPECT_THAT(out_, HasSubstr("ja.po:5:13: note: '［' (U+FF3B) and '］' (U+FF3D) are full-width: write the half-width '[' and ']'\n"));
}

}  // namespace
}  // namespace quillfold::check
