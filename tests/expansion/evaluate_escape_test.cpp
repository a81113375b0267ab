// Escape evaluation: the edge cases of evaluateEscape, and its code table checked for every
// byte, against a fake game that records each lookup.

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "expansion/escape_error.hpp"
#include "expansion/evaluate_escape.hpp"
#include "expansion_outcome.hpp"
#include "fake_game.hpp"
#include "test_names.hpp"

namespace quillfold::expansion {
namespace {

using test_support::actorNameCall;
using test_support::actorTitleCall;
using test_support::catalogDescriptionCall;
using test_support::catalogNameCall;
using test_support::consumedSentinel;
using test_support::errorName;
using test_support::evaluate;
using test_support::EvaluationOutcome;
using test_support::expectedText;
using test_support::FakeGame;
using test_support::LookupCall;
using test_support::mapEventCall;
using test_support::rowName;
using test_support::switchCall;
using test_support::variableCall;
using test_support::visible;
using test_support::visibleShort;
using Kind = EscapeError::Kind;

constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

// The game of the edge-case table: variable 7 holds -15, variable 12 holds 350,
// switch 4 is on, switch 5 is off, actor 1 is named 'Alex' with the title 'Knight', actor 99
// does not exist, and entry 2 of catalogA has the name 'Potion' and the description
// 'Heals 50 HP'. Nothing else exists (a variable that is not set reads 0).
FakeGame evaluationGame() {
    FakeGame game;
    game.variables = {{7, -15}, {12, 350}};
    game.switches = {{4, 1}, {5, 0}};
    game.actors = {{1, {"Alex", "Knight"}}};
    game.catalogEntries = {{{Catalog::catalogA, 2}, {"Potion", "Heals 50 HP"}}};
    return game;
}

// The `consumed` column: a value, "not written", or "—" (after an error it is not looked at).
struct Consumed {
    enum class Expect { value, notWritten, notLookedAt } expect;
    std::uint32_t value;
};
constexpr Consumed consumedIs(std::uint32_t value) { return {Consumed::Expect::value, value}; }
constexpr Consumed notWritten{Consumed::Expect::notWritten, 0};
constexpr Consumed notLookedAt{Consumed::Expect::notLookedAt, 0};

struct EvaluateRow {
    char codeLetter;
    std::string argumentText;
    std::optional<std::string> result;  // the value text; not set when an error is expected
    std::optional<Kind> error;
    Consumed consumed;
    std::vector<LookupCall> lookups;  // exactly the lookups made, in order
    const char* why;
};

std::ostream& operator<<(std::ostream& out, const EvaluateRow& row) {
    out << "code letter 0x" << std::hex << static_cast<int>(static_cast<unsigned char>(row.codeLetter)) << std::dec
        << " argument " << visibleShort(row.argumentText) << " -> ";
    if (row.error) out << "error " << errorName(*row.error);
    else out << visible(*row.result);
    return out << " (" << row.why << ")";
}

EvaluateRow value(char codeLetter, std::string argumentText, std::string result, Consumed consumed,
                  std::vector<LookupCall> lookups, const char* why) {
    return {codeLetter, std::move(argumentText), std::move(result), std::nullopt, consumed, std::move(lookups), why};
}

EvaluateRow failure(char codeLetter, std::string argumentText, Kind error, const char* why) {
    // An error comes before any lookup: the bracket test and the number test are made first.
    return {codeLetter, std::move(argumentText), std::nullopt, error, notLookedAt, {}, why};
}

// The edge cases of evaluateEscape, with the game of evaluationGame().
const EvaluateRow edgeCaseTable[] = {
    value('V', "12]", "350", consumedIs(3), {variableCall(12)}, "plain variable"),
    value('V', "12] and \\V[7]", "350", consumedIs(3), {variableCall(12)}, "only the first ']' counts"),
    value('v', " 12]", "350", consumedIs(4), {variableCall(12)}, "lower-case v, leading space"),
    value('V', "+12]", "350", consumedIs(4), {variableCall(12)}, "plus sign"),
    value('V', "0012]", "350", consumedIs(5), {variableCall(12)}, "leading zeros"),
    value('V', "12abc]", "350", consumedIs(6), {variableCall(12)}, "trailing letters ignored"),
    value('V', "12 7]", "350", consumedIs(5), {variableCall(12)}, "a space ends the number"),
    value('V', "7]", "-15", consumedIs(2), {variableCall(7)}, "negative value"),
    failure('V', "0x7]", Kind::pointingToZeroOrBelow, "no hexadecimal: reads 0"),
    failure('V', "]", Kind::pointingToZeroOrBelow, "empty number text"),
    failure('V', "   ]", Kind::pointingToZeroOrBelow, "blank number text"),
    failure('V', "abc]", Kind::pointingToZeroOrBelow, "non-numeric number text"),
    failure('V', "0]", Kind::pointingToZeroOrBelow, "zero"),
    failure('V', "-3]", Kind::pointingToZeroOrBelow, "negative"),
    failure('V', "-2147483648]", Kind::pointingToZeroOrBelow, "smallest int32"),
    // "the value of variableValue(2147483647)": in this game that variable is not set and reads 0.
    value('V', "2147483648]", "0", consumedIs(11), {variableCall(int32Max)}, "clamped to 2147483647"),
    failure('V', "12", Kind::missingClosingBracket, "no ']'"),
    failure('V', "", Kind::missingClosingBracket, "empty argument text"),
    value('b', "4]", "1", consumedIs(2), {switchCall(4)}, "switch on"),
    value('b', "5]", "0", consumedIs(2), {switchCall(5)}, "switch off"),
    value('B', "4]", "", consumedIs(2), {}, "upper-case B has no meaning"),
    value('N', "1]", "Alex", consumedIs(2), {actorNameCall(1)}, "actor name"),
    value('n', "1]", "Alex", consumedIs(2), {actorNameCall(1)}, "lower-case n is the actor name too"),
    value('D', "1]", "Knight", consumedIs(2), {actorTitleCall(1)}, "actor title"),
    value('N', "99]", "", consumedIs(3), {actorNameCall(99)}, "no such actor"),
    value('A', "2]", "Heals 50 HP", consumedIs(2), {catalogDescriptionCall(Catalog::catalogA, 2)},
          "catalogA description"),
    value('a', "2]", "Potion", consumedIs(2), {catalogNameCall(Catalog::catalogA, 2)}, "catalogA name"),
    value('c', "", "", notWritten, {}, "host message code c"),
    value('S', "0]", "", notWritten, {}, "host message code S"),
    value('s', "anything", "", notWritten, {}, "host message code s"),
    value('X', "5]", "", consumedIs(2), {}, "letter without meaning"),
    failure('X', "0]", Kind::pointingToZeroOrBelow, "letter without meaning still needs a number"),
    failure('X', "abc", Kind::missingClosingBracket, "letter without meaning still needs ']'"),
    failure('\0', "", Kind::missingClosingBracket, "byte 0"),

    // A number text of tab, line feed or carriage return bytes followed by
    // digits reads as those digits.
    value('V', "\t12]", "350", consumedIs(4), {variableCall(12)}, "tab before the digits"),
    value('V', "\n12]", "350", consumedIs(4), {variableCall(12)}, "line feed before the digits"),
    value('V', "\r12]", "350", consumedIs(4), {variableCall(12)}, "carriage return before the digits"),
    value('V', "\t\n\r\v\f 12]", "350", consumedIs(9), {variableCall(12)}, "every white-space byte"),
    failure('V', "\xA0"
                 "12]",
            Kind::pointingToZeroOrBelow, "0xA0 is not white space"),
};

void expectRow(const EvaluateRow& row, FakeGame& game) {
    const EvaluationOutcome outcome = evaluate(row.codeLetter, row.argumentText, game);

    if (row.error) {
        ASSERT_TRUE(outcome.error.has_value()) << "returned " << visible(outcome.result.value_or(""));
        EXPECT_EQ(errorName(*outcome.error), errorName(*row.error));
        EXPECT_EQ(outcome.errorText, expectedText(*row.error));
    } else {
        ASSERT_FALSE(outcome.error.has_value()) << "raised " << errorName(*outcome.error);
        EXPECT_EQ(visible(*outcome.result), visible(*row.result));
    }

    switch (row.consumed.expect) {
        case Consumed::Expect::value: EXPECT_EQ(outcome.consumed, row.consumed.value); break;
        case Consumed::Expect::notWritten: EXPECT_EQ(outcome.consumed, consumedSentinel) << "consumed was written"; break;
        case Consumed::Expect::notLookedAt: break;
    }

    EXPECT_THAT(game.calls, ::testing::ElementsAreArray(row.lookups));
}

class EvaluateEscapeTable : public ::testing::TestWithParam<EvaluateRow> {};

TEST_P(EvaluateEscapeTable, givesTheTablesResult) {
    const EvaluateRow& row = GetParam();
    SCOPED_TRACE(::testing::PrintToString(row));
    FakeGame game = evaluationGame();
    expectRow(row, game);
}

// The evaluator keeps no state: the same escape evaluated again gives the same outcome.
TEST_P(EvaluateEscapeTable, givesTheSameResultWhenEvaluatedAgain) {
    const EvaluateRow& row = GetParam();
    SCOPED_TRACE(::testing::PrintToString(row));
    FakeGame game = evaluationGame();
    for (int round = 0; round < 3; ++round) {
        game.calls.clear();
        expectRow(row, game);
    }
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, EvaluateEscapeTable, ::testing::ValuesIn(edgeCaseTable),
                         [](const ::testing::TestParamInfo<EvaluateRow>& row) {
                             std::string label(1, row.param.codeLetter);
                             label += row.param.argumentText;
                             return rowName(row.index, label);
                         });

// Further case: 'F' and 'f' with the same argument give the same text, the name of the
// catalogF entry. Game: entry 3 of catalogF has the name 'Elixir' and the description
// 'Restores all'; entry 4 does not exist.
TEST(EvaluateEscapeFurther, upperAndLowerFGiveTheSameName) {
    FakeGame game;
    game.catalogEntries = {{{Catalog::catalogF, 3}, {"Elixir", "Restores all"}}};

    for (const char letter : {'F', 'f'}) {
        SCOPED_TRACE(letter);
        game.calls.clear();
        const EvaluationOutcome outcome = evaluate(letter, "3]", game);
        ASSERT_FALSE(outcome.error.has_value());
        EXPECT_EQ(*outcome.result, "Elixir");
        EXPECT_EQ(outcome.consumed, 2u);
        EXPECT_THAT(game.calls, ::testing::ElementsAre(catalogNameCall(Catalog::catalogF, 3)));

        game.calls.clear();
        const EvaluationOutcome missing = evaluate(letter, "4]", game);
        EXPECT_EQ(missing.result, std::optional<std::string>(""));
        EXPECT_THAT(game.calls, ::testing::ElementsAre(catalogNameCall(Catalog::catalogF, 4)));
    }
    for (const char* argument : {"3]", "4]", " 3]x", "03]"}) {
        FakeGame upper = game;
        FakeGame lower = game;
        EXPECT_EQ(evaluate('F', argument, upper).result, evaluate('f', argument, lower).result) << argument;
    }
}

// Further case: a variable that holds -2147483648 gives '-2147483648'; and the formatting of
// 'V' in general: a plain signed decimal, no '+', no leading zeros, no digit grouping.
// Game: variable n holds the value of the row; nothing else is set.
TEST(EvaluateEscapeFurther, variableValuesArePlainSignedDecimals) {
    const struct {
        std::int32_t stored;
        const char* text;
    } rows[] = {
        {int32Min, "-2147483648"}, {int32Min + 1, "-2147483647"}, {int32Max, "2147483647"}, {0, "0"},
        {-15, "-15"},  {-1, "-1"},  {1, "1"},  {7, "7"},  {10, "10"},  {1000, "1000"},  {1000000, "1000000"},
        {-1000, "-1000"},
    };
    for (const auto& row : rows) {
        FakeGame game;
        game.variables = {{1, row.stored}};
        for (const char letter : {'V', 'v'}) {
            const EvaluationOutcome outcome = evaluate(letter, "1]", game);
            ASSERT_FALSE(outcome.error.has_value());
            EXPECT_EQ(*outcome.result, row.text) << letter << " with " << row.stored;
        }
    }
}

// A clamped id reaches the lookup as 2147483647, whatever the digits. Game: variable
// 2147483647 holds 77, actor 2147483647 is named 'Last'.
TEST(EvaluateEscapeFurther, clampedIdsReachTheLookupAsTheLargestInt32) {
    FakeGame game;
    game.variables = {{int32Max, 77}};
    game.actors = {{int32Max, {"Last", ""}}};

    for (const std::string& argument : {std::string("2147483647]"), std::string("2147483648]"),
                                        std::string("99999999999999999999]"), std::string(500, '9') + "]"}) {
        game.calls.clear();
        EXPECT_EQ(evaluate('V', argument, game).result, std::optional<std::string>("77"));
        EXPECT_EQ(evaluate('N', argument, game).result, std::optional<std::string>("Last"));
        EXPECT_THAT(game.calls, ::testing::ElementsAre(variableCall(int32Max), actorNameCall(int32Max)));
    }
}

// 'b' writes the stored byte as an unsigned decimal number, never as a word. Game: switch 1
// holds the byte of the row.
TEST(EvaluateEscapeFurther, switchBytesAreUnsignedDecimals) {
    const struct {
        std::uint8_t stored;
        const char* text;
    } rows[] = {{0, "0"}, {1, "1"}, {2, "2"}, {9, "9"}, {10, "10"}, {127, "127"}, {128, "128"}, {255, "255"}};
    for (const auto& row : rows) {
        FakeGame game;
        game.switches = {{1, row.stored}};
        const EvaluationOutcome outcome = evaluate('b', "1]", game);
        ASSERT_FALSE(outcome.error.has_value());
        EXPECT_EQ(*outcome.result, row.text);
        EXPECT_THAT(game.calls, ::testing::ElementsAre(switchCall(1)));
    }
}

// Text lookups give the looked-up text unchanged, byte for byte: backslashes, escapes, line
// feeds, bytes of 0x80 and above and zero bytes included. Game: actor 1 has the name and the
// title below, map event 1 and the entries 1 of all three catalogues carry the same text.
TEST(EvaluateEscapeFurther, textValuesAreReturnedByteForByte) {
    std::string text = "A\\V[2]\\n\\[ \xBB\xAB\xFF\x80\n\r";
    text += '\0';
    text += "end]";

    FakeGame game;
    game.actors = {{1, {text, text}}};
    game.mapEvents = {{1, text}};
    for (const Catalog catalog : {Catalog::catalogA, Catalog::catalogI, Catalog::catalogF}) {
        game.catalogEntries[{catalog, 1}] = {text, text};
    }
    for (const char letter : {'N', 'n', 'D', 'd', 'E', 'e', 'A', 'a', 'I', 'i', 'F', 'f'}) {
        const EvaluationOutcome outcome = evaluate(letter, "1]", game);
        ASSERT_FALSE(outcome.error.has_value()) << letter;
        EXPECT_EQ(visible(*outcome.result), visible(text)) << letter;
    }
}

// `consumed` is the position of the first ']' plus one, however far it lies and whatever
// comes after it; it is written before the number test, so it holds its value even when the
// number test fails ("may already hold its value"), but an error never comes with a lookup.
TEST(EvaluateEscapeFurther, consumedIsThePositionOfTheFirstBracketPlusOne) {
    FakeGame game = evaluationGame();
    const std::string longArgument = std::string(300, ' ') + "12" + std::string(200, 'x') + "]]]\\V[7]";
    const EvaluationOutcome outcome = evaluate('V', longArgument, game);
    EXPECT_EQ(outcome.result, std::optional<std::string>("350"));
    EXPECT_EQ(outcome.consumed, 503u);
    EXPECT_THAT(game.calls, ::testing::ElementsAre(variableCall(12)));
}

// The bracket test comes before the number test: without ']' the error is always the
// bracket error, whatever number the text holds.
TEST(EvaluateEscapeFurther, bracketTestComesBeforeNumberTest) {
    FakeGame game = evaluationGame();
    for (const char* argument : {"0", "-3", "", " ", "abc", "12", "2147483648", "[12["}) {
        const EvaluationOutcome outcome = evaluate('V', argument, game);
        ASSERT_TRUE(outcome.error.has_value()) << argument;
        EXPECT_EQ(errorName(*outcome.error), errorName(Kind::missingClosingBracket)) << argument;
        EXPECT_EQ(outcome.consumed, consumedSentinel) << "consumed written before the bracket was found";
    }
    EXPECT_TRUE(game.calls.empty());
}

// The code table for every byte. Game, so that every lookup of id 3 is told apart
// by its text: variable 3 holds 303, switch 3 holds the byte 7, actor 3 is named 'Name3' with
// the title 'Title3', map event 3 is named 'Event3', entry 3 of catalogA/catalogI/catalogF has
// the name 'NameA3'/'NameI3'/'NameF3' and the description 'DescA3'/'DescI3'/'DescF3'.
FakeGame codeTableGame() {
    FakeGame game;
    game.variables = {{3, 303}};
    game.switches = {{3, 7}};
    game.actors = {{3, {"Name3", "Title3"}}};
    game.mapEvents = {{3, "Event3"}};
    game.catalogEntries = {
        {{Catalog::catalogA, 3}, {"NameA3", "DescA3"}},
        {{Catalog::catalogI, 3}, {"NameI3", "DescI3"}},
        {{Catalog::catalogF, 3}, {"NameF3", "DescF3"}},
    };
    return game;
}

struct CodeRow {
    std::string value;
    std::optional<LookupCall> lookup;
};

// The code table, written out: the value and the lookup of each letter for id 3; every
// other byte gives empty text and makes no lookup.
CodeRow codeTableRow(char letter) {
    switch (letter) {
        case 'V':
        case 'v': return {"303", variableCall(3)};
        case 'b': return {"7", switchCall(3)};
        case 'N':
        case 'n': return {"Name3", actorNameCall(3)};
        case 'D':
        case 'd': return {"Title3", actorTitleCall(3)};
        case 'E':
        case 'e': return {"Event3", mapEventCall(3)};
        case 'A': return {"DescA3", catalogDescriptionCall(Catalog::catalogA, 3)};
        case 'a': return {"NameA3", catalogNameCall(Catalog::catalogA, 3)};
        case 'I': return {"DescI3", catalogDescriptionCall(Catalog::catalogI, 3)};
        case 'i': return {"NameI3", catalogNameCall(Catalog::catalogI, 3)};
        case 'F':
        case 'f': return {"NameF3", catalogNameCall(Catalog::catalogF, 3)};
        default: return {"", std::nullopt};
    }
}

bool isHostMessageCode(char letter) { return letter == 'C' || letter == 'S' || letter == 'c' || letter == 's'; }

TEST(EvaluateEscapeCodeTable, everyByteAsCodeLetter) {
    for (int byteValue = 0; byteValue < 256; ++byteValue) {
        const char letter = static_cast<char>(byteValue);
        SCOPED_TRACE(::testing::Message() << "code letter 0x" << std::hex << byteValue);
        FakeGame game = codeTableGame();

        const EvaluationOutcome outcome = evaluate(letter, "3]", game);
        ASSERT_FALSE(outcome.error.has_value());
        if (isHostMessageCode(letter)) {
            EXPECT_EQ(*outcome.result, "");
            EXPECT_EQ(outcome.consumed, consumedSentinel);
            EXPECT_TRUE(game.calls.empty());
            continue;
        }
        const CodeRow expected = codeTableRow(letter);
        EXPECT_EQ(*outcome.result, expected.value);
        EXPECT_EQ(outcome.consumed, 2u);
        if (expected.lookup) {
            EXPECT_THAT(game.calls, ::testing::ElementsAre(*expected.lookup));
        } else {
            EXPECT_TRUE(game.calls.empty()) << "a letter without meaning made a lookup";
        }
    }
}

// No letter gives a description from catalogF.
TEST(EvaluateEscapeCodeTable, noLetterGivesACatalogFDescription) {
    for (int byteValue = 0; byteValue < 256; ++byteValue) {
        FakeGame game = codeTableGame();
        const EvaluationOutcome outcome = evaluate(static_cast<char>(byteValue), "3]", game);
        EXPECT_NE(outcome.result.value_or(""), "DescF3") << "code letter 0x" << std::hex << byteValue;
        for (const LookupCall& call : game.calls) {
            EXPECT_FALSE(call == catalogDescriptionCall(Catalog::catalogF, 3));
        }
    }
}

// Every byte but 'C', 'S', 'c' and 's' needs the ']' and a number of at least 1, letters
// without meaning and the byte 0 included; the four host codes need neither and read nothing.
TEST(EvaluateEscapeCodeTable, everyByteNeedsBracketAndNumberButTheHostCodes) {
    const char* const withoutBracket[] = {"", "3", "abc", "0", "[3["};
    const char* const belowOne[] = {"]", "0]", "-1]", "-2147483648]", " ]", "abc]", "0x3]", "-9999999999]"};
    for (int byteValue = 0; byteValue < 256; ++byteValue) {
        const char letter = static_cast<char>(byteValue);
        SCOPED_TRACE(::testing::Message() << "code letter 0x" << std::hex << byteValue);
        FakeGame game = codeTableGame();
        const auto expectRejected = [&](const char* argument, Kind expectedError) {
            const EvaluationOutcome outcome = evaluate(letter, argument, game);
            if (isHostMessageCode(letter)) {
                EXPECT_EQ(outcome.result, std::optional<std::string>("")) << argument;
                EXPECT_EQ(outcome.consumed, consumedSentinel);
            } else {
                ASSERT_TRUE(outcome.error.has_value()) << argument;
                EXPECT_EQ(errorName(*outcome.error), errorName(expectedError)) << argument;
            }
        };
        for (const char* argument : withoutBracket) expectRejected(argument, Kind::missingClosingBracket);
        for (const char* argument : belowOne) expectRejected(argument, Kind::pointingToZeroOrBelow);
        EXPECT_TRUE(game.calls.empty()) << "a lookup before the number passed the test";
    }
}

// The id reaches the lookup exactly as read: 1-based, not shifted, not clamped below the int32
// maximum. Game: empty (every lookup gives 0 or empty text).
TEST(EvaluateEscapeCodeTable, idIsPassedExactlyAsRead) {
    const struct {
        const char* argument;
        std::int32_t id;
    } rows[] = {{"1]", 1}, {"2]", 2}, {"007]", 7}, {" +42]", 42}, {"\t65535]", 65535}, {"1000000]", 1000000},
                {"1000001]", 1000001}, {"2147483646]", 2147483646}, {"2147483647]", int32Max}};
    for (const auto& row : rows) {
        for (const char letter : {'V', 'v', 'b', 'N', 'n', 'D', 'd', 'E', 'e', 'A', 'a', 'I', 'i', 'F', 'f'}) {
            FakeGame game;
            const EvaluationOutcome outcome = evaluate(letter, row.argument, game);
            ASSERT_FALSE(outcome.error.has_value());
            LookupCall expected = *codeTableRow(letter).lookup;
            expected.id = row.id;
            EXPECT_THAT(game.calls, ::testing::ElementsAre(expected)) << letter << " " << row.argument;
        }
    }
}

}  // namespace
}  // namespace quillfold::expansion
