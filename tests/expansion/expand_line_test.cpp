// Line expansion: the edge cases of expandLine with the number of evaluateEscape calls and
// the lookups of every row, and the properties of the backward scan.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation_recorder.hpp"
#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "expansion_outcome.hpp"
#include "fake_game.hpp"
#include "test_names.hpp"

namespace quillfold::expansion {
namespace {

using test_support::actorNameCall;
using test_support::actorTitleCall;
using test_support::errorName;
using test_support::EvaluationCall;
using test_support::EvaluationRecorder;
using test_support::expand;
using test_support::ExpansionOutcome;
using test_support::expectedText;
using test_support::FakeGame;
using test_support::LookupCall;
using test_support::rowName;
using test_support::switchCall;
using test_support::variableCall;
using test_support::visible;
using test_support::visibleShort;
using Kind = EscapeError::Kind;

// The game of the edge-case table: variable 2 holds 9, variable 3 holds 2,
// variable 12 holds 350, switch 4 is on, switch 5 is off, actor 1 is named 'Alex' with the
// title 'Knight', actor 2 is named 'Mia', actor 3 is named 'A\V[2]', actor 4 is named
// 'ABCDEFG\V[2]', and actor 99 does not exist. Nothing else exists.
FakeGame expansionGame() {
    FakeGame game;
    game.variables = {{2, 9}, {3, 2}, {12, 350}};
    game.switches = {{4, 1}, {5, 0}};
    game.actors = {
        {1, {"Alex", "Knight"}},
        {2, {"Mia", ""}},
        {3, {"A\\V[2]", ""}},
        {4, {"ABCDEFG\\V[2]", ""}},
    };
    return game;
}

struct ExpandRow {
    std::string lineIn;
    // The line afterwards; for an error row, the line at the moment the error is raised.
    std::string lineOut;
    std::optional<Kind> error;
    // The number of evaluateEscape calls: one per iteration of the backward scan that reaches
    // a value escape, worked out row by row.
    std::size_t evaluations;
    // Exactly the lookups made, in order (right to left, inner escape first).
    std::vector<LookupCall> lookups;
};

std::ostream& operator<<(std::ostream& out, const ExpandRow& row) {
    out << visibleShort(row.lineIn) << " -> ";
    if (row.error) out << "error " << errorName(*row.error) << " with the line at " << visible(row.lineOut);
    else out << visible(row.lineOut);
    return out;
}

ExpandRow expands(std::string lineIn, std::string lineOut, std::size_t evaluations, std::vector<LookupCall> lookups = {}) {
    return {std::move(lineIn), std::move(lineOut), std::nullopt, evaluations, std::move(lookups)};
}

ExpandRow fails(std::string lineIn, Kind error, std::string lineAtError, std::size_t evaluations,
                std::vector<LookupCall> lookups = {}) {
    return {std::move(lineIn), std::move(lineAtError), error, evaluations, std::move(lookups)};
}

const std::vector<LookupCall> sixTimesActor99(6, actorNameCall(99));

// The edge cases of expandLine, with the game of expansionGame(). For an error row the third
// value is the line when the error is raised: the line keeps the replacements made by earlier
// iterations (as in '\[1] \V[12]', '\\n' and '\\V[2]'), and is unchanged otherwise.
const ExpandRow edgeCaseTable[] = {
    expands("", "", 0),
    expands("Hello", "Hello", 0),
    expands("Gold: \\V[12]", "Gold: 350", 1, {variableCall(12)}),
    expands("a\\V[3]b\\V[12]c", "a2b350c", 2, {variableCall(12), variableCall(3)}),
    expands("\\N[1] \\D[1]", "Alex Knight", 2, {actorTitleCall(1), actorNameCall(1)}),
    expands("\\b[4]/\\b[5]", "1/0", 2, {switchCall(5), switchCall(4)}),
    expands("Hero: \\N[\\V[3]]", "Hero: Mia", 2, {variableCall(3), actorNameCall(2)}),
    expands("Line1\\nLine2", "Line1\nLine2", 0),
    expands("abc\\n", "abc\n", 0),
    expands("\\n\\n", "\n\n", 0),
    expands("\\n[1]", "Alex", 1, {actorNameCall(1)}),
    expands("\\V(12]", "350", 1, {variableCall(12)}),
    expands("\\V12]", "9", 1, {variableCall(2)}),
    expands("\\V[\n12]", "350", 1, {variableCall(12)}),
    expands("\\V[\\n+12]", "350", 1, {variableCall(12)}),
    expands("ab\\V[12]]", "ab350]", 1, {variableCall(12)}),
    expands("A]\\V[12]", "A]350", 1, {variableCall(12)}),
    expands("\\N]1]", "Alex", 1, {actorNameCall(1)}),
    expands("\\C[2]Red", "\\C[2]Red", 8),
    expands("abc\\c", "abc\\c", 2),
    expands("\\X[5]", "\\X[5]", 5),
    expands("\\B[4]", "\\B[4]", 5),
    expands("\\N[99]", "\\N[99]", 6, sixTimesActor99),
    expands("\\N[3]", "A9", 2, {actorNameCall(3), variableCall(2)}),
    expands("x\\N[4] and more text here", "xABCDEFG9 and more text here", 2, {actorNameCall(4), variableCall(2)}),
    expands("\\N[4]", "ABCDEFG\\V[2]", 1, {actorNameCall(4)}),
    fails("\\V[0]", Kind::pointingToZeroOrBelow, "\\V[0]", 1),
    fails("\\V[]", Kind::pointingToZeroOrBelow, "\\V[]", 1),
    fails("\\Nx]", Kind::pointingToZeroOrBelow, "\\Nx]", 1),
    fails("\\V[3", Kind::missingClosingBracket, "\\V[3", 1),
    fails("\\V[12] \\V[3", Kind::missingClosingBracket, "\\V[12] \\V[3", 1),
    fails("\\X", Kind::missingClosingBracket, "\\X", 1),
    fails("\\N", Kind::missingClosingBracket, "\\N", 1),
    fails("C:\\Games", Kind::missingClosingBracket, "C:\\Games", 1),
    fails("Done\\", Kind::missingClosingBracket, "Done\\", 1),
    fails("\\V[12]\\", Kind::missingClosingBracket, "\\V[12]\\", 1),
    fails("\\\\n", Kind::missingClosingBracket, "\\\n", 1),
    fails("\\\\V[2]", Kind::missingClosingBracket, "\\9", 2, {variableCall(2)}),
    fails("x\\[", Kind::missingTokenBeforeBracket, "x\\[", 0),
    fails("\\[1] \\V[12]", Kind::missingTokenBeforeBracket, "\\[1] 350", 1, {variableCall(12)}),
};

class ExpandLineTable : public ::testing::TestWithParam<ExpandRow> {
protected:
    EvaluationRecorder recorder;
};

TEST_P(ExpandLineTable, givesTheTablesLine) {
    const ExpandRow& row = GetParam();
    SCOPED_TRACE(::testing::PrintToString(row));
    FakeGame game = expansionGame();

    const ExpansionOutcome outcome = expand(row.lineIn, game);

    if (row.error) {
        ASSERT_TRUE(outcome.error.has_value()) << "no error; line " << visible(outcome.line);
        EXPECT_EQ(errorName(*outcome.error), errorName(*row.error));
        EXPECT_EQ(outcome.errorText, expectedText(*row.error));
    } else {
        ASSERT_FALSE(outcome.error.has_value()) << "raised " << errorName(*outcome.error);
    }
    EXPECT_EQ(visible(outcome.line), visible(row.lineOut));
}

TEST_P(ExpandLineTable, makesTheScansEvaluationsAndLookups) {
    const ExpandRow& row = GetParam();
    SCOPED_TRACE(::testing::PrintToString(row));
    FakeGame game = expansionGame();

    (void)recorder.outcome(row.lineIn, game);

    const std::vector<EvaluationCall>& calls = recorder.calls();
    EXPECT_EQ(calls.size(), row.evaluations);
    EXPECT_THAT(game.calls, ::testing::ElementsAreArray(row.lookups));

    // Every call comes with `consumed` set to 0; the loop makes at most as many iterations as
    // the line had bytes; each evaluation makes at most one lookup, always with an id of 1 or more.
    for (const EvaluationCall& call : calls) EXPECT_EQ(call.consumedOnEntry, 0u);
    EXPECT_LE(calls.size(), row.lineIn.size());
    EXPECT_LE(game.calls.size(), calls.size());
    for (const LookupCall& call : game.calls) EXPECT_GE(call.id, 1);
}

// A line of more than a few hundred bytes is expanded over a split line. A prefix without a
// backslash changes nothing but the positions: the scan ends at the first iteration below the
// line's own backslashes. So every row holds with it, with the very same evaluations.
const std::string longPlainPrefix(1000, '.');

TEST_P(ExpandLineTable, holdsBehindALongPlainPrefix) {
    const ExpandRow& row = GetParam();
    SCOPED_TRACE(::testing::PrintToString(row));
    FakeGame shortGame = expansionGame();
    (void)recorder.outcome(row.lineIn, shortGame);
    const std::vector<EvaluationCall> shortCalls = recorder.calls();

    recorder.clear();
    FakeGame longGame = expansionGame();
    const ExpansionOutcome outcome = recorder.outcome(longPlainPrefix + row.lineIn, longGame);

    EXPECT_EQ(outcome.error, row.error);
    EXPECT_EQ(visible(outcome.line), visible(longPlainPrefix + row.lineOut));
    EXPECT_EQ(recorder.calls(), shortCalls);
    EXPECT_THAT(longGame.calls, ::testing::ElementsAreArray(row.lookups));
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ExpandLineTable, ::testing::ValuesIn(edgeCaseTable),
                         [](const ::testing::TestParamInfo<ExpandRow>& row) {
                             return rowName(row.index, row.param.lineIn);
                         });

class ExpandLineScan : public ::testing::Test {
protected:
    EvaluationRecorder recorder;
};

// '\C[2]Red' (8 bytes): each of the 8 iterations finds the backslash at 0 again and hands
// evaluateEscape the same call; the line is not changed.
TEST_F(ExpandLineScan, anEscapeThatStaysIsEvaluatedOncePerIteration) {
    FakeGame game = expansionGame();
    std::string line = "\\C[2]Red";
    recorder.expandLine(line, game);
    EXPECT_EQ(line, "\\C[2]Red");
    EXPECT_THAT(recorder.calls(), ::testing::Each(EvaluationCall{"2]Red", 'C', 0}));
    EXPECT_EQ(recorder.calls().size(), 8u);
    EXPECT_TRUE(game.calls.empty());
}

// The same for a looked-up value that is empty: every evaluation asks the game again.
TEST_F(ExpandLineScan, anEmptyValueIsLookedUpAgainInEachIteration) {
    FakeGame game = expansionGame();
    std::string line = "\\N[99]tail";  // 10 bytes
    recorder.expandLine(line, game);
    EXPECT_EQ(line, "\\N[99]tail");
    EXPECT_EQ(recorder.calls().size(), 10u);
    EXPECT_THAT(game.calls, ::testing::ElementsAreArray(std::vector<LookupCall>(10, actorNameCall(99))));
}

// The argument text handed over runs from the third byte after the backslash to the end of
// the line, and is empty when at most two bytes follow the backslash.
TEST_F(ExpandLineScan, argumentTextRunsToTheEndOfTheLine) {
    FakeGame game = expansionGame();
    std::string line = "a\\V[12] \\N[1]b";
    recorder.expandLine(line, game);
    EXPECT_EQ(line, "a350 Alexb");
    EXPECT_THAT(recorder.calls(),
                ::testing::ElementsAre(EvaluationCall{"1]b", 'N', 0}, EvaluationCall{"12] Alexb", 'V', 0}));

    for (const char* ending : {"\\c", "\\C", "\\s", "\\S"}) {
        recorder.clear();
        std::string stays = std::string("abc") + ending;
        recorder.expandLine(stays, game);
        EXPECT_EQ(stays, std::string("abc") + ending);
        EXPECT_THAT(recorder.calls(), ::testing::Each(EvaluationCall{"", ending[1], 0}));
        EXPECT_EQ(recorder.calls().size(), 2u) << ending;
    }

    recorder.clear();
    std::string twoAfter = "\\X[";
    EXPECT_THROW(recorder.expandLine(twoAfter, game), EscapeError);
    EXPECT_THAT(recorder.calls(), ::testing::ElementsAre(EvaluationCall{"", 'X', 0}));

    recorder.clear();
    std::string lone = "\\";
    EXPECT_THROW(recorder.expandLine(lone, game), EscapeError);
    EXPECT_THAT(recorder.calls(), ::testing::ElementsAre(EvaluationCall{"", '\0', 0}));
}

// The loop makes at most as many iterations as the line had bytes when passed in, even when
// every value brings its own escape back. Game: actor 5 is named '\N[5]' (its own escape).
TEST_F(ExpandLineScan, aSelfReproducingValueEndsAfterOneIterationPerByte) {
    FakeGame game;
    game.actors = {{5, {"\\N[5]", ""}}};
    std::string line = "\\N[5]";
    recorder.expandLine(line, game);
    EXPECT_EQ(line, "\\N[5]");
    EXPECT_EQ(recorder.calls().size(), 5u);
    EXPECT_EQ(game.calls.size(), 5u);
}

// Values are scanned again in part: a backslash that a value brings in at or before the next
// scan position is expanded, one further right is not. Game: actor 6 is named
// '\V[1]xxxxxxx\V[1]' (its backslashes at 0 and 12), variable 1 holds 4.
TEST_F(ExpandLineScan, insertedValuesAreRescannedUpToTheScanPosition) {
    FakeGame game;
    game.actors = {{6, {"\\V[1]xxxxxxx\\V[1]", ""}}};
    game.variables = {{1, 4}};

    // '\N[6]' (5 bytes): the value is inserted at scan position 4; the next search, at or
    // before 3, finds the value's first backslash; its second one is never reached.
    std::string shortLine = "\\N[6]";
    recorder.expandLine(shortLine, game);
    EXPECT_EQ(shortLine, "4xxxxxxx\\V[1]");

    // 21 bytes: the value is inserted at scan position 20, and both of its backslashes lie at
    // or before 19; the right one is expanded first.
    recorder.clear();
    game.calls.clear();
    std::string longLine = "\\N[6] and a long tail";
    recorder.expandLine(longLine, game);
    EXPECT_EQ(longLine, "4xxxxxxx4 and a long tail");
    EXPECT_EQ(recorder.calls().size(), 3u);
    EXPECT_THAT(game.calls, ::testing::ElementsAre(actorNameCall(6), variableCall(1), variableCall(1)));
}

// A nested escape is handled inner escape first, and the id of the outer one is the value of
// the inner one. Game: that of the edge-case table, and actor 9 is named 'Zed'.
TEST_F(ExpandLineScan, nestedEscapesAreHandledInnerFirst) {
    FakeGame game = expansionGame();
    game.actors[9] = {"Zed", ""};
    std::string line = "\\N[\\V[\\V[3]]]";  // variable 3 holds 2, variable 2 holds 9
    recorder.expandLine(line, game);
    EXPECT_EQ(line, "Zed");
    EXPECT_THAT(game.calls, ::testing::ElementsAre(variableCall(3), variableCall(2), actorNameCall(9)));
    EXPECT_EQ(recorder.calls().size(), 3u);
}

// Every byte 0x5C is a backslash, even as the second byte of a double-byte character (in
// Shift-JIS, 0x95 0x5C is one character).
TEST_F(ExpandLineScan, everyByte5CIsABackslash) {
    FakeGame game = expansionGame();
    std::string value = "\x95\\V[12]";
    recorder.expandLine(value, game);
    EXPECT_EQ(visible(value), visible("\x95"
                                      "350"));

    std::string newline = "\x95\\n";
    recorder.expandLine(newline, game);
    EXPECT_EQ(visible(newline), visible("\x95\n"));

    std::string trailing = "\x95\\";
    EXPECT_THROW(recorder.expandLine(trailing, game), EscapeError);
}

// An upper-case 'N' never makes a newline; '\n' before '[' is the actor-name code.
TEST_F(ExpandLineScan, onlyLowerCaseNWithoutBracketIsANewline) {
    FakeGame game = expansionGame();
    std::string line = "\\n\\nx\\n";
    recorder.expandLine(line, game);
    EXPECT_EQ(line, "\n\nx\n");
    EXPECT_TRUE(recorder.calls().empty());

    std::string upper = "\\Nx";
    const ExpansionOutcome outcome = recorder.outcome(upper, game);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(errorName(*outcome.error), errorName(Kind::missingClosingBracket));
}

// Of several malformed escapes, the rightmost decides the error, and nothing to its left is
// evaluated.
TEST_F(ExpandLineScan, theRightmostMalformedEscapeDecides) {
    FakeGame game = expansionGame();
    const struct {
        const char* line;
        Kind error;
    } rows[] = {
        {"\\V[0] \\[", Kind::missingTokenBeforeBracket},
        {"\\[ \\V[0]", Kind::pointingToZeroOrBelow},
        {"\\V[0] \\V[3", Kind::missingClosingBracket},
        {"\\V[3 \\V[0]", Kind::pointingToZeroOrBelow},
    };
    for (const auto& row : rows) {
        recorder.clear();
        game.calls.clear();
        const ExpansionOutcome outcome = recorder.outcome(row.line, game);
        ASSERT_TRUE(outcome.error.has_value()) << row.line;
        EXPECT_EQ(errorName(*outcome.error), errorName(row.error)) << row.line;
        EXPECT_EQ(outcome.line, row.line);
        EXPECT_LE(recorder.calls().size(), 1u) << row.line;
        EXPECT_TRUE(game.calls.empty()) << row.line;
    }
}

// The expansion keeps no state between calls: the same line gives the same result again, and
// the result follows the game's current state.
TEST_F(ExpandLineScan, eachCallReadsTheCurrentGame) {
    FakeGame game = expansionGame();
    std::string first = "Gold: \\V[12]";
    recorder.expandLine(first, game);
    EXPECT_EQ(first, "Gold: 350");

    game.variables[12] = -7;
    std::string second = "Gold: \\V[12]";
    recorder.expandLine(second, game);
    EXPECT_EQ(second, "Gold: -7");
}

// Long lines where the split line's bookkeeping matters: replacements that shrink the line
// bring escapes already handled back before the scan position, values bring in backslashes
// and ']' bytes before and beyond it, and a later replacement to their left moves them. Each
// line is expanded once as it is and once behind a long plain prefix, which must give the
// same line (behind the prefix), error, evaluations and lookups. Game: that of the edge-case
// table; actor 5 is named '\N[5]' (its own escape), actor 6 ']]\V[3]]', actor 7 'x' and
// actor 8 the 300 bytes of '\X[1' and blanks.
TEST_F(ExpandLineScan, longLinesGiveWhatShortOnesGive) {
    FakeGame game = expansionGame();
    game.actors[5] = {"\\N[5]", ""};
    game.actors[6] = {"]]\\V[3]]", ""};
    game.actors[7] = {"x", ""};
    game.actors[8] = {"\\X[1" + std::string(296, ' '), ""};
    const std::string lines[] = {
        "\\V[3]\\V[3]\\V[3]\\V[3]\\C[1]",
        "\\N[7]\\N[7]\\N[7]\\N[7]\\N[5]  ",
        "\\V[2]\\V[2]\\N[6]\\V[2]\\N[6]x]",
        "\\N[8] \\N[8]]",
        "\\X[1\\N[6]\\X[1\\N[7]\\n\\n]",
        "\\N[\\V[\\V[3]]] \\V[12] \\n[1]\\n",
        "\\V[12]\\N[5]\\V[12]\\N[99]\\V[",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(visible(line));
        recorder.clear();
        game.calls.clear();
        const ExpansionOutcome shortOutcome = recorder.outcome(line, game);
        const std::vector<EvaluationCall> shortCalls = recorder.calls();
        const std::vector<LookupCall> shortLookups = game.calls;

        recorder.clear();
        game.calls.clear();
        const ExpansionOutcome longOutcome = recorder.outcome(longPlainPrefix + line, game);
        EXPECT_EQ(visible(longOutcome.line), visible(longPlainPrefix + shortOutcome.line));
        EXPECT_EQ(longOutcome.error, shortOutcome.error);
        EXPECT_EQ(recorder.calls(), shortCalls);
        EXPECT_EQ(game.calls, shortLookups);
    }
}

// A long line of escapes that stay, closed by the one ']' at its end: each escape is evaluated
// once per iteration until the scan passes it, over the whole rest of the line.
TEST_F(ExpandLineScan, aLongLineOfEscapesThatStayIsEvaluatedAtEveryIteration) {
    FakeGame game = expansionGame();
    std::string line;
    for (int escape = 0; escape < 100; ++escape) line += "\\N[99";
    line += "xyz]";  // 504 bytes: the last escape at 495
    const std::string original = line;
    recorder.expandLine(line, game);
    EXPECT_EQ(line, original);
    ASSERT_EQ(recorder.calls().size(), original.size());
    EXPECT_EQ(recorder.calls().front(), (EvaluationCall{original.substr(498), 'N', 0}));
    EXPECT_EQ(recorder.calls().back(), (EvaluationCall{original.substr(3), 'N', 0}));
    EXPECT_THAT(game.calls, ::testing::ElementsAreArray(std::vector<LookupCall>(original.size(), actorNameCall(99))));
}

}  // namespace
}  // namespace quillfold::expansion
