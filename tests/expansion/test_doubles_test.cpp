// The test doubles themselves: the fake game answers and records as it says, and the
// evaluation recorder records every evaluateEscape call, direct ones and those of its
// expansion, which is expandLine's.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation_recorder.hpp"
#include "expansion/evaluate_escape.hpp"
#include "expansion/expand_line.hpp"
#include "fake_game.hpp"

namespace quillfold::expansion {
namespace {

using namespace test_support;  // NOLINT(google-build-using-namespace)

// Game: variable 1 holds -4, switch 2 is on, actor 3 is 'Ann' with the title 'Mage', map
// event 4 is 'Door', entry 5 of catalogI is 'Key' / 'Opens doors'. Nothing else exists.
FakeGame smallGame() {
    FakeGame game;
    game.variables = {{1, -4}};
    game.switches = {{2, 1}};
    game.actors = {{3, {"Ann", "Mage"}}};
    game.mapEvents = {{4, "Door"}};
    game.catalogEntries = {{{Catalog::catalogI, 5}, {"Key", "Opens doors"}}};
    return game;
}

TEST(FakeGame, answersFromItsStateAndRecordsEveryCall) {
    FakeGame game = smallGame();
    GameLookups& lookups = game;

    EXPECT_EQ(lookups.variableValue(1), -4);
    EXPECT_EQ(lookups.variableValue(2), 0);
    EXPECT_EQ(lookups.switchValue(2), 1);
    EXPECT_EQ(lookups.switchValue(1), 0);
    EXPECT_EQ(lookups.actorName(3), "Ann");
    EXPECT_EQ(lookups.actorTitle(3), "Mage");
    EXPECT_EQ(lookups.actorName(4), "");
    EXPECT_EQ(lookups.mapEventName(4), "Door");
    EXPECT_EQ(lookups.mapEventName(3), "");
    EXPECT_EQ(lookups.catalogName(Catalog::catalogI, 5), "Key");
    EXPECT_EQ(lookups.catalogDescription(Catalog::catalogI, 5), "Opens doors");
    EXPECT_EQ(lookups.catalogName(Catalog::catalogA, 5), "");
    EXPECT_EQ(lookups.catalogDescription(Catalog::catalogF, 5), "");

    EXPECT_THAT(game.calls,
                ::testing::ElementsAre(variableCall(1), variableCall(2), switchCall(2), switchCall(1), actorNameCall(3),
                                       actorTitleCall(3), actorNameCall(4), mapEventCall(4), mapEventCall(3),
                                       catalogNameCall(Catalog::catalogI, 5),
                                       catalogDescriptionCall(Catalog::catalogI, 5),
                                       catalogNameCall(Catalog::catalogA, 5),
                                       catalogDescriptionCall(Catalog::catalogF, 5)));
}

TEST(FakeGame, callsPrintReadably) {
    EXPECT_EQ(::testing::PrintToString(catalogNameCall(Catalog::catalogF, 7)), "catalogName(catalogF, 7)");
    EXPECT_EQ(::testing::PrintToString(variableCall(12)), "variableValue(12)");
}

TEST(EvaluationRecorder, recordsDirectCalls) {
    EvaluationRecorder recorder;
    FakeGame game = smallGame();
    std::uint32_t consumed = 17;
    EXPECT_EQ(recorder.evaluate("3]x", 'N', consumed, game), "Ann");
    EXPECT_EQ(consumed, 2u);
    EXPECT_THAT(recorder.calls(), ::testing::ElementsAre(EvaluationCall{"3]x", 'N', 17}));
}

TEST(EvaluationRecorder, recordsTheCallsOfExpandLine) {
    EvaluationRecorder recorder;
    FakeGame game = smallGame();
    std::string line = "\\E[4]: \\d[3]";
    recorder.expandLine(line, game);
    EXPECT_EQ(line, "Door: Mage");
    EXPECT_THAT(recorder.calls(),
                ::testing::ElementsAre(EvaluationCall{"3]", 'd', 0}, EvaluationCall{"4]: Mage", 'E', 0}));
    recorder.clear();
    EXPECT_TRUE(recorder.calls().empty());
}

// The recorder's expansion is expandLine's, on short and on long lines, with and without
// an error.
TEST(EvaluationRecorder, expandsAsExpandLineDoes) {
    FakeGame game = smallGame();
    const std::string longPrefix(300, '.');
    for (const std::string& line : {std::string("\\E[4]: \\d[3] \\V[1]\\n\\C[2]"), std::string("\\N[3] \\V[0]"),
                                    longPrefix + "\\E[4]: \\d[3]\\n", longPrefix + "\\N[3 \\N[3]"}) {
        SCOPED_TRACE(line);
        EvaluationRecorder recorder;
        const ExpansionOutcome recorded = recorder.outcome(line, game);
        const ExpansionOutcome plain = expand(line, game);
        EXPECT_EQ(recorded.line, plain.line);
        EXPECT_EQ(recorded.error, plain.error);
        EXPECT_FALSE(recorder.calls().empty());
    }
}

}  // namespace
}  // namespace quillfold::expansion
