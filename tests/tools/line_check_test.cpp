#include "tools/quillfold-check/core/checking/line_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>


namespace quillfold::check {
namespace {

using ::testing::HasSubstr;

// The encoding is built on the first call and kept until the program exits, so the returned
// reference stays valid across tests.
const TextEncoding& windows1252() {
    static const std::unique_ptr<TextEncoding> encoding = TextEncoding::named("windows-1252");
    return *encoding;
}

// The lookups live for one call, so nothing read for one line carries over to the next. A null
// state means checking without a game state; a state that is passed must outlive the call.
LineCheck checked(std::string_view line, const GameState* state = nullptr) {
    CheckLookups lookups(state);
    return checkLine(line, lookups, windows1252());
}

// One row of the table below. `name` becomes part of the test's name, so it must be unique and
// hold just letters, digits or underscores; `says` is a fragment of the message, not the whole of
// it.
struct Finding {
    const char* name;
    std::string_view line;
    std::size_t column;
    const char* says;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// reports instead of the raw bytes of the struct.
void PrintTo(const Finding& finding, std::ostream* out) { *out << finding.name; }

class Warnings : public ::testing::TestWithParam<Finding> {};

TEST_P(Warnings, NameTheEscapeAtItsBackslashAndWhatTheGameDoes) {
    const Finding& expected = GetParam();
    const LineCheck check = checked(expected.line);
    // Stops the test here when the count differs, since the checks below index the first finding.
    ASSERT_EQ(check.diagnostics.size(), 1u) << expected.line;
    EXPECT_EQ(check.diagnostics[0].severity, Diagnostic::Severity::warning);
    EXPECT_EQ(check.diagnostics[0].column, expected.column);
    EXPECT_THAT(check.diagnostics[0].message, HasSubstr(expected.says));
    // A warning must leave the error unset: the game still gets through the line.
    EXPECT_FALSE(check.error);
}

INSTANTIATE_TEST_SUITE_P(
    Traps, Warnings,
    ::testing::Values(
        Finding{"NoMeaningWithSuggestion", "Door: \\B[4]", 6, "'\\B[4]' is no escape and is shown as written; did you mean '\\b[4]'?"},
        Finding{"NoMeaning", "\\X[5]", 0, "'\\X[5]' is no escape and is shown as written"},
        Finding{"ClosedByLaterEscape", "a \\V[3 \\C[2]red", 2, "'\\V[3 \\C[2]' is closed by the ']' of '\\C[2]'"},
        Finding{"ActorNameNotLineBreak", "Hi\\n[1]", 2, "'\\n[1]' is actor 1's name, not a line break"},
        Finding{"TrailingText", "\\V[12 gold]", 0, "the game reads the number 12 and ignores ' gold'"},
        Finding{"AboveInt32", "\\C[2147483648]\\N[99999999999]", 14, "above 2147483647, the game reads 2147483647"},
        Finding{"BeyondGrowthCap", "\\b[1000001]", 0, "beyond the game's 1000000 switches, it may read OFF"},
        Finding{"NoOpeningBracket", "C:\\V12]", 2, "'\\V12]' has no '[', yet the game reads it up to the next ']'"}),
    [](const ::testing::TestParamInfo<Finding>& param) { return std::string(param.param.name); });

// The counterpart of the warnings table: 2147483647 and 1000000 are the last values accepted, one
// below the numbers that warn there. Padding spaces and leading zeros inside the brackets draw
// nothing either.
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
    // In the second row `\V[12]` and the space fill bytes 0 to 6, so the failing `\V[0]` stands at
    // 7. In the fourth, `\n` shrinks to one byte during expansion, yet the column must still be 5,
    // counted in the line as written.
    for (const Case& c : {Case{"ok \\V[3", 3, expansion::EscapeError::Kind::missingClosingBracket},
                          Case{"\\V[12] \\V[0]", 7, expansion::EscapeError::Kind::pointingToZeroOrBelow},
                          Case{"\\[1] \\V[12]", 0, expansion::EscapeError::Kind::missingTokenBeforeBracket},
                          // the line feed of '\n' stands one byte short: the error lies left of it
                          Case{"a\\nb \\V[x]", 5, expansion::EscapeError::Kind::pointingToZeroOrBelow},
                          Case{"\\V[3 \\nx", 0, expansion::EscapeError::Kind::missingClosingBracket},
                          // a lone backslash at the end of the line, without a code letter
                          Case{"Done\\", 4, expansion::EscapeError::Kind::missingClosingBracket}}) {
        const LineCheck check = checked(c.line);
        // Comparing with the kind also fails when no error is set.
        ASSERT_EQ(check.error, c.kind) << c.line;
        ASSERT_EQ(check.diagnostics.size(), 1u) << c.line;
        EXPECT_EQ(check.diagnostics[0].column, c.column) << c.line;
        EXPECT_EQ(check.diagnostics[0].message, fixedTextToUtf8(expansion::EscapeError(c.kind).text()));
        // When expansion fails, the line is shown unexpanded, without the parts that had already
        // been replaced.
        EXPECT_EQ(check.shown, c.line);
    }
}

// `ElementsAre` fixes the number and the order of the notes, so an additional note fails the test
// just as a missing one does.
TEST(LineCheck, ErrorsExplainAPathAndTheActorNameCode) {
    EXPECT_THAT(checked("C:\\Games").diagnostics.at(0).notes,
                ::testing::ElementsAre(HasSubstr("there is no way to write a literal backslash")));
    const LineCheck lone = checked("Done\\");
    EXPECT_EQ(lone.diagnostics.at(0).escape, "\\");
    EXPECT_THAT(lone.diagnostics.at(0).notes, ::testing::ElementsAre(HasSubstr("here '\\';")));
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
    EXPECT_THAT(warned.diagnostics[0].message, HasSubstr("'\\B[2]' is no escape"));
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
    EXPECT_THAT(check.diagnostics[0].message, HasSubstr("the name of actor 99 is empty (--state)"));
}

TEST(LineCheck, WrittenEscapesAreReadAsTheGameReadsThemAndNestedOnesAsWritten) {
    std::vector<std::string> keys;
    // The range names a data member of the temporary result, which keeps the whole result alive
    // for the loop; a reference returned by an accessor would not.
    for (const WrittenEscape& escape : checked("\\V[012] \\C[1]\\n \\N[\\V[3]] \\B[4] \\B[4]").escapes) {
        keys.push_back(escape.key);
    }
    // `\V[012]` yields V12 because the number is read, while the nested escape keeps its text in
    // the key and also contributes its inner V3. A repeated escape is listed once per occurrence,
    // and `\C[1]` and `\n` are absent.
    EXPECT_THAT(keys, ::testing::UnorderedElementsAre("V12", "V3", "N\\V[3]]", "B4", "B4"));
}

const TextEncoding& shiftJis() {
    static const std::unique_ptr<TextEncoding> encoding = TextEncoding::named("shift_jis");
    return *encoding;
}

// 表 is 0x95 0x5C, ソ 0x83 0x5C, ゾ 0x83 0x5D, 功 (big5) 0xA5 0x5C: the game reads each whole, so
// that its second byte is text, never a backslash nor the ']' that closes an escape.
TEST(LineCheck, ADoubleByteCharactersSecondByteIsTextNeverABackslashNorABracket) {
    struct Case {
        const char* codePage;
        std::string_view line;
        std::vector<std::string> keys;  // the escapes of the line, from its end
    };
    for (const Case& c : std::vector<Case>{
             {"shift_jis", "\x83\x5C\x81\x5B\x83\x68", {}},          // ソード
             {"shift_jis", "ab\x95\x5CV[1]", {}},                    // 表V[1]
             {"shift_jis", "\x95\x5C[1] \x97\x5C x", {}},            // 表[1] 予 x
             {"shift_jis", "a\x95\x5Cnb", {}},                       // no line break
             {"shift_jis", "\x83\x5C\\V[1]\x83\x5C", {"V1"}},        // ソ\V[1]ソ
             {"shift_jis", "\\V[2]\x83\x5C\\V[1]", {"V1", "V2"}},
             {"shift_jis", "x\x83\\V[1]", {}},                       // the lead byte takes the ASCII 0x5C
             {"shift_jis", "\x83\x5C\\n\x83\x5C", {}},
             {"big5", "\xA5\x5C\\N[1]", {"N1"}},                     // 功\N[1]
             {"gbk", "\x81\x5C\\V[3]", {"V3"}},
         }) {
        const std::unique_ptr<TextEncoding> encoding = TextEncoding::named(c.codePage);
        CheckLookups lookups(nullptr);
        const LineCheck check = checkLine(c.line, lookups, *encoding);
        EXPECT_THAT(check.diagnostics, ::testing::IsEmpty()) << c.line;
        EXPECT_FALSE(check.error) << c.line;
        std::vector<std::string> keys;
        for (const WrittenEscape& escape : check.escapes) keys.push_back(escape.key);
        EXPECT_EQ(keys, c.keys) << c.line;
    }
    CheckLookups lookups(nullptr);
    EXPECT_EQ(checkLine("\x83\x5C\\n\x83\x5C", lookups, shiftJis()).shown, "\x83\x5C\n\x83\x5C");
    // a real backslash after such a character still fails as it does anywhere
    const LineCheck fails = checkLine("\x83\x5C\\", lookups, shiftJis());
    ASSERT_EQ(fails.diagnostics.size(), 1u);
    EXPECT_EQ(fails.diagnostics[0].column, 2u);
    EXPECT_EQ(fails.diagnostics[0].kind, check::Finding::missingBracket);
}

// In windows-1252 the same bytes are read one by one, as before: 0x95 is a bullet.
TEST(LineCheck, InASingleByteCodePageEveryByte5cIsABackslash) {
    CheckLookups lookups(nullptr);
    const LineCheck check = checkLine("ab\x95\x5CV[1]", lookups, windows1252());
    EXPECT_TRUE(check.diagnostics.empty());
    EXPECT_THAT(check.escapes, ::testing::ElementsAre(::testing::Field(&WrittenEscape::key, "V1")));
    EXPECT_EQ(checkLine("\x83\x5C", lookups, windows1252()).error, expansion::EscapeError::Kind::missingClosingBracket);
}

// `\V[3ゾ`: the second byte 0x5D of ゾ does not close the escape, which versions before 1.4 read
// as the number 3; the game's error names the character.
TEST(LineCheck, AnEscapeNotClosedBeforeACharacterEndingIn5dNamesThatCharacter) {
    CheckLookups lookups(nullptr);
    const LineCheck check = checkLine("\\V[3\x83\x5D\x83\x93\x83\x72", lookups, shiftJis());  // \V[3ゾンビ
    EXPECT_EQ(check.error, expansion::EscapeError::Kind::missingClosingBracket);
    ASSERT_EQ(check.diagnostics.size(), 1u);
    EXPECT_EQ(check.diagnostics[0].escape, "\\V[3\xE3\x82\xBE\xE3\x83\xB3\xE3\x83\x93");
    EXPECT_THAT(check.diagnostics[0].notes,
                ::testing::Contains(HasSubstr("'\xE3\x82\xBE' is one character, whose second byte 0x5D is not a ']'")));
    // closed after it, the escape reads 3 and ignores the character
    const LineCheck closed = checkLine("\\V[3\x83\x5D]", lookups, shiftJis());
    ASSERT_EQ(closed.diagnostics.size(), 1u);
    EXPECT_THAT(closed.diagnostics[0].message, HasSubstr("the game reads the number 3 and ignores '\xE3\x82\xBE'"));
    // a ']' of a later escape, beyond such a character, closes it as any ']'
    EXPECT_THAT(checkLine("\\V[3\x83\x5D \\C[1]", lookups, shiftJis()).diagnostics,
                ::testing::Contains(::testing::Field(&Diagnostic::kind, check::Finding::closedByLater)));
}

// A UTF-8 text converted into `game` as msgconv converts it, with its characters that read
// otherwise there.
struct Converted {
    std::string text;
    std::vector<ConvertedCharacter> characters;
};

Converted converted(std::string_view utf8, const TextEncoding& game) {
    Converted result;
    while (!utf8.empty()) {
        const auto [codePoint, length] = decodeUtf8(utf8);
        EXPECT_TRUE(appendConverted(codePoint, game, result.text, result.characters));
        utf8.remove_prefix(length);
    }
    return result;
}

// CP932 holds the yen sign as the backslash's byte and the overline as the tilde; a finding
// names each as the file has it.
TEST(LineCheck, ACharacterConvertedIntoABackslashIsNamedAsWrittenWithWhatTheGameGets) {
    struct Case {
        const char* name;
        std::string_view utf8;
        std::size_t column;  // in bytes of the converted line
        Diagnostic::Severity severity;
        std::string says;
        std::string escape;
    };
    using Severity = Diagnostic::Severity;
    const std::string yen = "\xC2\xA5";
    const std::string yenAdvice = "; write '\xEF\xBF\xA5'";
    for (const Case& c : std::vector<Case>{
             {"a price", "\xC2\xA5" "100", 0, Severity::error,
              "'" + yen + "' is a '\\' to the game: \"" + fixedTextToUtf8(expansion::missingClosingBracketText) + "\"" +
                  yenAdvice,
              yen},
             {"typed for a backslash", "a \xC2\xA5V[1]", 2, Severity::warning,
              "'" + yen + "' is a '\\' to the game, and starts an escape" + yenAdvice, yen},
             {"in an escape's text", "\\V[1\xE2\x80\xBE]", 0, Severity::warning,
              "'\\V[1\xE2\x80\xBE]': the game reads the number 1 and ignores '\xE2\x80\xBE'", "\\V[1\xE2\x80\xBE]"},
         }) {
        const Converted line = converted(c.utf8, shiftJis());
        CheckLookups lookups(nullptr);
        const LineCheck check = checkLine(line.text, lookups, shiftJis(), {line.characters, 0, line.text.size()});
        ASSERT_EQ(check.diagnostics.size(), 1u) << c.name;
        const Diagnostic& diagnostic = check.diagnostics[0];
        EXPECT_EQ(diagnostic.column, c.column) << c.name;
        EXPECT_EQ(diagnostic.severity, c.severity) << c.name;
        EXPECT_THAT(diagnostic.message, HasSubstr(c.says)) << c.name;
        EXPECT_THAT(diagnostic.notes, ::testing::IsEmpty()) << c.name;
        EXPECT_EQ(diagnostic.escape, c.escape) << c.name;
    }
    // the yen sign some keyboards type for a backslash starts an escape the game evaluates: a
    // translation keeps it as an escape, named as written
    // (the em dash becomes the bar 0x81 0x5C, a character read whole)
    const Converted line = converted("\xC2\xA5V[1] \xE2\x80\x94V[2]", shiftJis());
    CheckLookups lookups(nullptr);
    EXPECT_THAT(checkLine(line.text, lookups, shiftJis(), {line.characters, 0, line.text.size()}).escapes,
                ::testing::ElementsAre(::testing::AllOf(::testing::Field(&WrittenEscape::key, "V1"),
                                                        ::testing::Field(&WrittenEscape::shown, yen + "V[1]"))));
}

// Without a game state the check expands with placeholders; what a finding quotes is the
// escape as the file has it, not the line part-way through that expansion.
TEST(LineCheck, AFindingQuotesItsEscapeAsWrittenWithTheEscapesNestedInIt) {
    struct Case {
        std::string_view line;
        std::string escape;
        std::string says;
    };
    for (const Case& c : {
             Case{"\\V[12 \\N[1]", "\\V[12 \\N[1]", "Missing closing bracket"},
             Case{"\\B[\\V[2]]", "\\B[\\V[2]]", "'\\B[\\V[2]]' is no escape and is shown as written; did you mean "
                                                "'\\b[\\V[2]]'?"},
             Case{"\\V[12 \\N[1]]", "\\V[12 \\N[1]]", "the game reads the number 12 and ignores ' \\N[1]'"},
             Case{"\\V[1 \\X[\\V[2]]", "\\V[1 \\X[\\V[2]]", "closed by the ']' of '\\X[\\V[2]]'"},
             // a line break in an escape, and at the end of one that runs to the end of the line
             Case{"\\X[1\\n2]", "\\X[1\\n2]", "'\\X[1\\n2]' is no escape"},
             Case{"\\V[3 \\n", "\\V[3 \\n", "Missing closing bracket"},
             // the byte after the backslash is the placeholder of '\V[1]'
             Case{"C:\\\\V[1]", "\\\\V[1]", "here '\\\\V[1]'"},
         }) {
        const LineCheck check = checked(c.line);
        ASSERT_FALSE(check.diagnostics.empty()) << c.line;
        EXPECT_EQ(check.diagnostics[0].escape, c.escape) << c.line;
        std::string messages = check.diagnostics[0].message;
        for (const std::string& note : check.diagnostics[0].notes) messages += "\n" + note;
        EXPECT_THAT(messages, HasSubstr(c.says)) << c.line;
    }
}

// The two quotes differ in source: `\B[7]` comes from the actor's name, while the note must give
// the bringer as `\N[\V[3]]`, not as the `\N[2]` it becomes once variable 3 has been read.
TEST(LineCheck, AnEscapeThatCameInWithAValueIsShownAsItStandsAndItsBringerAsWritten) {
    GameState state;
    state.variables[3] = 2;
    state.actors[2] = {"A\\B[7]", ""};
    const LineCheck check = checked("Hi \\N[\\V[3]]!", &state);
    ASSERT_EQ(check.diagnostics.size(), 1u);
    EXPECT_EQ(check.diagnostics[0].escape, "\\B[7]");
    EXPECT_THAT(check.diagnostics[0].notes, ::testing::ElementsAre(HasSubstr("the value of '\\N[\\V[3]]'")));
}

}  // namespace
}  // namespace quillfold::check
