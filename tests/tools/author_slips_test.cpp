// What an author writes that the game cannot hold or read as meant: a game-state text with a
// character the code page lacks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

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
                                "place\n"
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
}

}  // namespace
}  // namespace quillfold::check
