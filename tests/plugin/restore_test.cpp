// The unexpanded texts going back into the script: each only into the line it was read from,
// whatever the host announces next.

#include <gmock/gmock.h>

#include <algorithm>

#include "hook_fixture.hpp"
#include "plugin/message_hook.hpp"
#include "host/host_records.hpp"

namespace quillfold::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Lines 0 to 6 other commands, the message at 7 to 9, then two more commands.
std::vector<ScriptLineSpec> messageAtSeven() {
    std::vector<ScriptLineSpec> lines(7, ScriptLineSpec{codeOtherCommand, "\\V[12] other"});
    lines.push_back({host::codeShowMessage, "Gold: \\V[12]"});
    lines.push_back({host::codeMessageLine, "Hero: \\N[1]"});
    lines.push_back({host::codeMessageLine, "\\D[1] \\b[3]"});
    lines.push_back({codeOtherCommand, "next"});
    lines.push_back({codeOtherCommand, "\\N[1] last"});
    return lines;
}

class Restore : public HookTest {
protected:
    std::vector<HostAddress> linesOf(HostAddress script, std::int32_t first, std::int32_t count) const {
        std::vector<HostAddress> lines;
        for (std::int32_t index = first; index < first + count; ++index) lines.push_back(lineOf(script, index));
        return lines;
    }
};

TEST_F(Restore, NextCommandWritesBackExactlyTheSavedTextsAndTheHostStringsTheyReplaced) {
    const HostAddress script = addScript(messageAtSeven());
    const std::size_t stringsBefore = host.routines.liveHostStrings();
    announce(script, 7);
    ASSERT_EQ(textsOf(script)[7], "Gold: 350");
    host.forgetHistory();

    announce(script, 10);

    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(linesWritten(), ElementsAreArray(linesOf(script, 7, 3)));
    expectOnlyOwnTextsRestored();
    EXPECT_THAT(heldTexts(), IsEmpty());
    EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore);
    expectCleanRun();

    setVariable(12, 999);
    announce(script, 7);
    EXPECT_EQ(textsOf(script)[7], "Gold: 999") << "the next showing is expanded afresh";
}

TEST_F(Restore, SameMessageAnnouncedAgainIsRestoredThenExpandedWithCurrentValues) {
    const HostAddress script = addScript(messageAtSeven());
    announce(script, 7);
    setVariable(12, 999);

    announce(script, 7);

    EXPECT_EQ(textsOf(script)[7], "Gold: 999");
    EXPECT_THAT(heldTexts(), ElementsAreArray({"Gold: \\V[12]", "Hero: \\N[1]", "\\D[1] \\b[3]"}))
        << "only unexpanded texts, each once";
    host.forgetHistory();

    announce(script, 10);
    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    expectOnlyOwnTextsRestored();
}

TEST_F(Restore, ScriptStartingOverAfterItsLastLineGetsTheTextsBackIntoTheMessage) {
    const HostAddress script = addScript({{codeOtherCommand, "start \\V[12]"},
                                          {host::codeShowMessage, "Gold \\V[12]"},
                                          {host::codeMessageLine, "\\N[1]"}});
    announce(script, 1);
    host.forgetHistory();

    announce(script, 0);

    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(linesWritten(), ElementsAreArray(linesOf(script, 1, 2)));
    expectOnlyOwnTextsRestored();
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectCleanRun();
}

// A command of another script, at an index that would place the texts before its first line
// (0, 1) or into its own lines (3, 5), comes before the message's own next command.
class CommandOfAnotherScriptFirst : public Restore, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(CommandOfAnotherScriptFirst, TouchesNothingButItsCodeAndTheTextsWaitForTheirOwnScript) {
    const HostAddress messageScript = addScript(messageAtSeven());
    const HostAddress otherScript = addScript(std::vector<ScriptLineSpec>(6, ScriptLineSpec{codeOtherCommand, "\\V[12]"}));
    announce(messageScript, 7);
    const std::vector<std::string> expanded = textsOf(messageScript);
    host.forgetHistory();

    const HostAddress announced = lineOf(otherScript, GetParam());
    announce(otherScript, GetParam());

    EXPECT_EQ(host.memory.accesses(),
              (std::vector<simhost::Access>{{simhost::AccessKind::read, announced + host::offset::lineCommandCode, 4}}));
    EXPECT_THAT(host.calls.routineCalls(), IsEmpty());
    EXPECT_THAT(textsOf(otherScript), ElementsAreArray(scriptTextsOf(otherScript)));
    EXPECT_THAT(textsOf(messageScript), ElementsAreArray(expanded));
    EXPECT_THAT(heldTexts(), ElementsAreArray({"Gold: \\V[12]", "Hero: \\N[1]", "\\D[1] \\b[3]"}));
    host.forgetHistory();

    announce(messageScript, 10);

    EXPECT_THAT(textsOf(messageScript), ElementsAreArray(scriptTextsOf(messageScript)));
    EXPECT_THAT(linesWritten(), ElementsAreArray(linesOf(messageScript, 7, 3)));
    expectOnlyOwnTextsRestored();
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectCleanRun();
}

INSTANTIATE_TEST_SUITE_P(AtIndex, CommandOfAnotherScriptFirst, ::testing::Values(0, 1, 3, 5));

TEST_F(Restore, MessagesOfTwoScriptsRunningSideBySideEachGoBackIntoTheirOwnLines) {
    const HostAddress first = addScript(messageAtSeven());
    const HostAddress second = addScript({{host::codeShowMessage, "Second \\N[1]"}, {codeOtherCommand, "after"}});

    announce(first, 7);
    announce(second, 0);
    EXPECT_EQ(textsOf(first)[7], "Gold: 350") << "the first script's message is still shown";
    EXPECT_EQ(textsOf(second)[0], "Second Alex");
    host.forgetHistory();

    announce(first, 10);
    EXPECT_THAT(textsOf(first), ElementsAreArray(scriptTextsOf(first)));
    EXPECT_EQ(textsOf(second)[0], "Second Alex");
    EXPECT_THAT(heldTexts(), ElementsAreArray({"Second \\N[1]"}));
    expectOnlyOwnTextsRestored();
    host.forgetHistory();

    announce(second, 1);
    EXPECT_THAT(textsOf(second), ElementsAreArray(scriptTextsOf(second)));
    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(second, 0)}));
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectCleanRun();
}

TEST_F(Restore, LineReplacedByTheHostMeanwhileGetsNoText) {
    const HostAddress script = addScript(messageAtSeven());
    announce(script, 7);
    const HostAddress replacedLine = lineOf(script, 8);
    const HostAddress newLine = replaceLine(script, 8, {host::codeMessageLine, "new \\V[12]"});
    host.forgetHistory();

    announce(script, 10);

    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(script, 7), lineOf(script, 9)}));
    EXPECT_EQ(host.game.lineText(newLine), "new \\V[12]");
    EXPECT_FALSE(textSlotTouched(newLine));
    EXPECT_FALSE(textSlotTouched(replacedLine)) << "the old record is no line of the script any more";
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectOnlyOwnTextsRestored();
    expectCleanRun();
}

// A map change while a script's message is held: the host frees the script and builds the
// new map's script in the same blocks, so the held text's record stands at its index again.
struct ReusedRecord {
    const char* name;
    ScriptLineSpec newLine;
    friend void PrintTo(const ReusedRecord& reused, std::ostream* out) { *out << reused.name; }
};

const ReusedRecord reusedRecords[] = {
    {"PictureCommand", {231, "Picture01"}},
    {"MessageOfTheNewMap", {host::codeShowMessage, "Welcome, \\N[1]"}},
    {"OtherCommandHoldingTheExpandedText", {231, "Gold 350"}},
};

class RecordReusedAfterAMapChange : public Restore, public ::testing::WithParamInterface<ReusedRecord> {};

TEST_P(RecordReusedAfterAMapChange, KeepsTheNewMapsTextAndTheHeldTextIsReleased) {
    const HostAddress script = addScript({{codeOtherCommand, "start"}, {host::codeShowMessage, "Gold \\V[12]"}});
    const HostAddress other = addScript({{codeOtherCommand, "elsewhere"}});
    announce(script, 1);
    announce(other, 0);
    const HostAddress record = lineOf(script, 1);
    rebuildScript(script, {{codeOtherCommand, "new map"}, GetParam().newLine});
    ASSERT_EQ(lineOf(script, 1), record) << "the record stands at its old index again";
    host.forgetHistory();

    announce(script, 0);

    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(linesWritten(), IsEmpty());
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectCleanRun();
}

INSTANTIATE_TEST_SUITE_P(NewLine, RecordReusedAfterAMapChange, ::testing::ValuesIn(reusedRecords),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Restore, LineEmptiedByTheHostMeanwhileStaysEmptyWhileTheOtherLinesAreRestored) {
    const HostAddress script = addScript(messageAtSeven());
    announce(script, 7);
    setTextByHost(script, 8, "");
    host.forgetHistory();

    announce(script, 10);

    EXPECT_EQ(textsOf(script)[8], "");
    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(script, 7), lineOf(script, 9)}));
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectOnlyOwnTextsRestored();
    expectCleanRun();
}

TEST_F(Restore, EmptyLineFilledByTheHostMeanwhileKeepsTheHostsText) {
    const HostAddress script = addScript({{host::codeShowMessage, "Gold \\V[12]"},
                                          {host::codeMessageLine, ""},
                                          {host::codeMessageLine, "\\N[1]"},
                                          {codeOtherCommand, "after"}});
    announce(script, 0);
    ASSERT_EQ(textsOf(script)[1], "");
    setTextByHost(script, 1, "Filled \\V[12]");
    host.forgetHistory();

    announce(script, 3);

    EXPECT_EQ(textsOf(script)[1], "Filled \\V[12]");
    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(script, 0), lineOf(script, 2)}));
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectCleanRun();
}

TEST_F(Restore, ScriptShortenedMeanwhileIsNotReadOrWrittenPastItsEnd) {
    const HostAddress script = addScript(messageAtSeven());
    announce(script, 7);
    const HostAddress goneLine = lineOf(script, 8);
    setLineCount(script, 8);  // lines 8 and later are gone
    host.forgetHistory();

    announce(script, 0);

    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(script, 7)}));
    EXPECT_FALSE(textSlotTouched(goneLine));
    EXPECT_THAT(lineEntriesRead(script), ::testing::Each(::testing::Lt(8)));
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectOnlyOwnTextsRestored();
    expectCleanRun();
}

TEST_F(Restore, TextsOfOtherScriptsPastTheLimitAreDroppedOldestFirstAndNeverWritten) {
    constexpr std::size_t limit = plugin::SavedLines::heldTextLimit;
    std::vector<HostAddress> scripts;
    for (std::size_t made = 0; made <= limit; ++made) {
        scripts.push_back(addScript({{host::codeShowMessage, "Gold \\V[12]"}, {codeOtherCommand, "after"}}));
    }
    for (std::size_t shown = 0; shown < limit; ++shown) announce(scripts[shown], 0);
    ASSERT_EQ(heldTexts().size(), limit);
    host.forgetHistory();

    announce(scripts[limit], 0);

    EXPECT_EQ(heldTexts().size(), limit);
    EXPECT_EQ(plugin::savedLines().held().front().script, scripts[1]);
    EXPECT_EQ(plugin::savedLines().held().back().script, scripts[limit]);
    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(scripts[limit], 0)})) << "dropping writes nothing";
    host.forgetHistory();

    const HostAddress announced = lineOf(scripts[0], 1);
    announce(scripts[0], 1);
    EXPECT_EQ(host.memory.accesses(),
              (std::vector<simhost::Access>{{simhost::AccessKind::read, announced + host::offset::lineCommandCode, 4}}));
    EXPECT_EQ(textsOf(scripts[0])[0], "Gold 350") << "its text was given up; the line keeps the expansion";

    announce(scripts[1], 1);
    EXPECT_EQ(textsOf(scripts[1])[0], "Gold \\V[12]");
    EXPECT_EQ(heldTexts().size(), limit - 1);
    expectCleanRun();
}

// The bound gives up texts of other scripts, never those of the message being shown: its
// lines would keep their expansion for good.
TEST_F(Restore, MessageLongerThanTheLimitKeepsAllItsTextsAndGivesUpOtherScriptsFirst) {
    constexpr std::size_t limit = plugin::SavedLines::heldTextLimit;
    const HostAddress other = addScript({{host::codeShowMessage, "Other \\V[12]"}, {codeOtherCommand, "after"}});
    std::vector<ScriptLineSpec> lines{{host::codeShowMessage, "First \\V[12]"}};
    lines.resize(limit + 1, ScriptLineSpec{host::codeMessageLine, "More \\N[1]"});
    lines.push_back({codeOtherCommand, "after"});
    const HostAddress script = addScript(lines);
    announce(other, 0);

    announce(script, 0);

    EXPECT_EQ(heldTexts().size(), limit + 1);
    EXPECT_EQ(plugin::savedLines().held().front().script, script);
    EXPECT_EQ(heldTexts().front(), "First \\V[12]");
    host.forgetHistory();

    announce(script, static_cast<std::int32_t>(limit + 1));
    EXPECT_TRUE(textsOf(script) == scriptTextsOf(script)) << "the first line reads '" << textsOf(script)[0] << "'";
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectOnlyOwnTextsRestored();
    expectCleanRun();
}

// A long run over two scripts with messages, repeats, restarts, errors and interleaving:
// whatever the order, a line only ever receives its own unexpanded text or, while its own
// message is being shown, that text's expansion.
TEST_F(Restore, NoLineIsEverWrittenWithATextThatWasNotReadFromIt) {
    const HostAddress first = addScript({{codeOtherCommand, "a0 \\V[12]"},
                                         {host::codeShowMessage, "a1 \\V[12]"},
                                         {host::codeMessageLine, "a2 \\V[12]"},
                                         {codeOtherCommand, "a3 \\V[12]"},
                                         {host::codeShowMessage, "a4 \\V[12]"},
                                         {host::codeMessageLine, "a5 \\V[12"},
                                         {host::codeMessageLine, "a6 \\V[12]"}});
    const HostAddress second = addScript({{host::codeShowMessage, "b0 \\V[12]"},
                                          {host::codeShowMessage, "b1 \\V[12]"},
                                          {host::codeMessageLine, "b2 \\V[12]"},
                                          {codeOtherCommand, "b3 \\V[12]"}});
    const auto expansionOf = [](std::string text) {
        if (const auto escape = text.find("\\V[12]"); escape != std::string::npos) text.replace(escape, 6, "350");
        return text;
    };
    struct Step {
        HostAddress script;
        std::int32_t index;
    };
    const std::vector<Step> steps{
        {first, 1},  {second, 0}, {first, 3},  {second, 1}, {first, 1}, {first, 1},  {second, 0},
        {first, 4},  {second, 3}, {first, 0},  {second, 2}, {first, 4}, {second, 1}, {first, 2},
        {second, 0}, {first, 6},  {second, 1}, {second, 1}, {first, 5}, {second, 3}, {first, 3},
    };

    const std::vector<std::string> builtFirst = scriptTextsOf(first);
    const std::vector<std::string> builtSecond = scriptTextsOf(second);
    const std::size_t stringsBefore = host.routines.liveHostStrings();
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << (step.script == first ? "first" : "second") << " line " << step.index);
        host.forgetHistory();
        announce(step.script, step.index);
        const auto& built = step.script == first ? builtFirst : builtSecond;
        for (const auto& call : host.calls.callsOf(simhost::Routine::hostStringSet)) {
            const auto isTextSlotOf = [&](HostAddress script, std::int32_t index) {
                return lineOf(script, index) + host::offset::lineText == call.first;
            };
            bool ownText = false;
            for (std::int32_t index = 0; index < static_cast<std::int32_t>(builtFirst.size()); ++index) {
                ownText |= isTextSlotOf(first, index) && call.text == builtFirst[static_cast<std::size_t>(index)];
            }
            for (std::int32_t index = 0; index < static_cast<std::int32_t>(builtSecond.size()); ++index) {
                ownText |= isTextSlotOf(second, index) && call.text == builtSecond[static_cast<std::size_t>(index)];
            }
            // An expansion only into the announced message: its own line or a continuation line.
            bool expansionOfAnnouncedMessage = false;
            for (std::int32_t index = step.index; index < static_cast<std::int32_t>(built.size()); ++index) {
                const std::int32_t code = static_cast<std::int32_t>(
                    host.memory.word(lineOf(step.script, index) + host::offset::lineCommandCode));
                if (index > step.index && code != host::codeMessageLine) break;
                if (index == step.index && code != host::codeShowMessage) break;
                expansionOfAnnouncedMessage |= isTextSlotOf(step.script, index) &&
                                               call.text == expansionOf(built[static_cast<std::size_t>(index)]);
            }
            EXPECT_TRUE(ownText || expansionOfAnnouncedMessage) << "wrote '" << call.text << "'";
        }
        expectCleanRun();
    }

    announce(first, 3);
    announce(second, 3);
    EXPECT_THAT(textsOf(first), ElementsAreArray(builtFirst));
    EXPECT_THAT(textsOf(second), ElementsAreArray(builtSecond));
    EXPECT_THAT(heldTexts(), IsEmpty());
    EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore);
}

}  // namespace
}  // namespace quillfold::testing
