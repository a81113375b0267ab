#include "tools/quillfold-check/line_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;

const TextEncoding& windows1252() {
    static const std::unique_ptr<TextEncoding> encoding = TextEncoding::named("windows-1252");
    return *encoding;
}

LineCheck checked(std::string_view line, const GameState* state = nullptr) {
    CheckLookups lookups(state);
    return checkLine(line, lookups, windows1252());
}

struct Finding {
    const char* name;
    std::string_view line;
    std::size_t column;
    const char* says;
};

void PrintTo(const Finding& finding, std::ostream* out) { *out << finding.name; }

class Warnings : public ::testing::TestWithParam<Finding> {};

TEST_P(Warnings, NameTheEscapeAtItsBackslashAndWhatTheGameDoes) {
    const Finding& expected = GetParam();
    const LineCheck check = checked(expected.line);
    ASSERT_EQ(check.diagnostics.size(), 1u) << expected.line;
    EXPECT_EQ(check.diagnostics[0].severity, Diagnostic::Severity::warning);
    EXPECT_EQ(check.diagnostics[0].column, expected.column);
    EXPECT_THAT(check.diagnostics[0].message, HasSubstr(expected.says));
    EXPECT_FALSE(check.error);
}

INSTANTIATE_TEST_SUITE_P(
    Traps, Warnings,
    ::testing::Values(
        Finding{"NoMeaningWithSuggestion", "Door: \\B[4]", 6, "'\\B[4]' has no meaning: the game shows it as written; did you mean '\\b[4]'?"},
        Finding{"NoMeaning", "\\X[5]", 0, "'\\X[5]' has no meaning: the game shows it as written"},
        Finding{"ClosedByLaterEscape", "a \\V[3 \\C[2]red", 2, "'\\V[3 \\C[2]' is closed by the ']' of the later escape '\\C[2]'"},
        Finding{"ActorNameNotLineBreak", "Hi\\n[1]", 2, "'\\n[1]' is the actor-name code, not a line break"},
        Finding{"TrailingText", "\\V[12 gold]", 0, "the game reads the number 12 and ignores ' gold'"},
        Finding{"AboveInt32", "\\C[2147483648]\\N[99999999999]", 14, "above 2147483647, and the game reads 2147483647"},
        Finding{"BeyondGrowthCap", "\\b[1000001]", 0, "switch 1000001 is beyond 1000000, the largest number up to which the game grows"},
        Finding{"NoOpeningBracket", "C:\\V12]", 2, "the backslash starts the escape '\\V12]' though no '[' follows its code letter"}),
    [](const ::testing::TestParamInfo<Finding>& param) { return std::string(param.param.name); });

TEST(LineCheck, NumbersAtTheirLimitsAndHostCodesAreNoTrap) {
    for (const std::string_view line : {"\\N[2147483647] \\V[1000000] \\C[2]x\\c \\S[1] \\V[ 12 ] \\V[007]", "\\n\\n"}) {
        EXPECT_TRUE(checked(line).diagnostics.empty()) << line;
    }
}

TEST(LineCheck, AnErrorStandsAtTheBackslashOfTheFailingEscapeWithTheGamesText) {
    struct Case {
        std::string_view line;
        std::size_t column;
        expansion::EscapeError::Kind kind;
    };
    for (const Case& c : {Case{"ok \\V[3", 3, expansion::EscapeError::Kind::missingClosingBracket},
                          Case{"\\V[12] \\V[0]", 7, expansion::EscapeError::Kind::pointingToZeroOrBelow},
                          Case{"\\[1] \\V[12]", 0, expansion::EscapeError::Kind::missingTokenBeforeBracket},
                          // the line feed of '\n' stands one byte short: the error lies left of it
                          Case{"a\\nb \\V[x]", 5, expansion::EscapeError::Kind::pointingToZeroOrBelow},
                          Case{"\\V[3 \\nx", 0, expansion::EscapeError::Kind::missingClosingBracket}}) {
        const LineCheck check = checked(c.line);
        ASSERT_EQ(check.error, c.kind) << c.line;
        ASSERT_EQ(check.diagnostics.size(), 1u) << c.line;
        EXPECT_EQ(check.diagnostics[0].column, c.column) << c.line;
        EXPECT_EQ(check.diagnostics[0].message, fixedTextToUtf8(expansion::EscapeError(c.kind).text()));
        EXPECT_EQ(check.shown, c.line);
    }
}

TEST(LineCheck, ErrorsExplainAPathAndTheActorNameCode) {
    EXPECT_THAT(checked("C:\\Games").diagnostics.at(0).notes,
                ::testing::ElementsAre(HasSubstr("there is no way to write a literal backslash")));
    EXPECT_THAT(checked("Note\\n[tip]").diagnostics.at(0).notes,
                ::testing::ElementsAre(HasSubstr("'\\n' followed by '[' is the actor-name code"),
                                       HasSubstr("the escape's number is missing, 0 or negative")));
}

TEST(LineCheck, AnEscapeThatCameInWithAValueIsFoundAtTheEscapeThatBroughtIt) {
    GameState state;
    state.actors[3] = {"A\\B[2]", ""};
    state.actors[4] = {"\\V[3", ""};
    const LineCheck warned = checked("Hi \\N[3]!", &state);
    ASSERT_EQ(warned.diagnostics.size(), 1u);
    EXPECT_EQ(warned.diagnostics[0].column, 3u);
    EXPECT_THAT(warned.diagnostics[0].message, HasSubstr("'\\B[2]' has no meaning"));
    EXPECT_THAT(warned.diagnostics[0].notes, ::testing::ElementsAre(HasSubstr("the value of '\\N[3]'")));

    const LineCheck failed = checked("xy \\N[4]", &state);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.diagnostics.at(0).column, 3u);
}

TEST(LineCheck, WithAGameStateShowsTheExpandedLineAndFlagsEmptyValues) {
    GameState state;
    state.variables[3] = 2;
    state.actors[2] = {"Mia", ""};
    const LineCheck check = checked("\\N[\\V[3]] and \\N[99]", &state);
    EXPECT_EQ(check.shown, "Mia and \\N[99]");
    ASSERT_EQ(check.diagnostics.size(), 1u);
    EXPECT_EQ(check.diagnostics[0].column, 14u);
    EXPECT_THAT(check.diagnostics[0].message, HasSubstr("the name of actor 99 is empty in the game state"));
}

TEST(LineCheck, WrittenEscapesAreReadAsTheGameReadsThemAndNestedOnesAsWritten) {
    std::vector<std::string> keys;
    for (const WrittenEscape& escape : checked("\\V[012] \\C[1]\\n \\N[\\V[3]] \\B[4] \\B[4]").escapes) {
        keys.push_back(escape.key);
    }
    EXPECT_THAT(keys, ::testing::UnorderedElementsAre("V12", "V3", "N\\V[3]]", "B4", "B4"));
}

TEST(LineCheck, InADoubleByteCodePageACharacterEndingInTheBackslashByteIsFlagged) {
    const std::unique_ptr<TextEncoding> shiftJis = TextEncoding::named("shift_jis");
    ASSERT_TRUE(shiftJis);
    CheckLookups lookups(nullptr);
    // 0x95 0x5C is one character; the module still sees '\' and the code letter 'V'.
    const LineCheck check = checkLine("ab\x95\x5CV[1]", lookups, *shiftJis);
    ASSERT_EQ(check.diagnostics.size(), 1u);
    EXPECT_EQ(check.diagnostics[0].column, 2u);
    EXPECT_THAT(check.diagnostics[0].message, HasSubstr("ends in the byte 0x5C"));
    EXPECT_EQ(check.shown, "ab\x95" "1");
    EXPECT_TRUE(checkLine("ab\x95\x5CV[1]", lookups, windows1252()).diagnostics.empty());
}

}  // namespace
}  // namespace quillfold::check
