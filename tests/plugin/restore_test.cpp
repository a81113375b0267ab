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
    // The commands before and after the message carry escapes as well, so a text expanded or
    // restored in the wrong line would change what the tests compare. The script has 12 lines, and
    // index 10 is the command that follows the message.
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
    // Counted once the script is built but before anything is expanded, so that an equal count
    // after the restore shows that the strings made for the expansion were released.
    const std::size_t stringsBefore = host.routines.liveHostStrings();
    announce(script, 7);
    ASSERT_EQ(textsOf(script)[7], "Gold: 350");
    // Without this the texts set by the expansion would still be in the history, and
    // expectOnlyOwnTextsRestored would take them for wrong writes.
    host.forgetHistory();

    announce(script, 10);

    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(linesWritten(), ElementsAreArray(linesOf(script, 7, 3)));
    expectOnlyOwnTextsRestored();
    EXPECT_THAT(heldTexts(), IsEmpty());
    EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore);
    expectCleanRun();

    // A changed variable shows that the message is read and expanded again, not shown from a kept
    // expansion.
    setVariable(12, 999);
    announce(script, 7);
    EXPECT_EQ(textsOf(script)[7], "Gold: 999") << "the next showing is expanded afresh";
}

// The order matters here. Were the line read before its restore, the module would find "Gold:
// 350", with no escape left to expand, and would hold that as the unexpanded text; the line could
// then never show 999.
TEST_F(Restore, SameMessageAnnouncedAgainIsRestoredThenExpandedWithCurrentValues) {
    const HostAddress script = addScript(messageAtSeven());
    announce(script, 7);
    setVariable(12, 999);

    announce(script, 7);

    EXPECT_EQ(textsOf(script)[7], "Gold: 999");
    EXPECT_THAT(heldTexts(), ElementsAreArray({"Gold: \\V[12]", "Hero: \\N[1]", "\\D[1] \\b[3]"}))
        << "only unexpanded texts, each once";
    // The second announcement both restored and expanded, so its writes are dropped before the
    // pure restore is checked.
    host.forgetHistory();

    announce(script, 10);
    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    expectOnlyOwnTextsRestored();
}

// The message ends with the script, so no line follows it and the next command announced has a
// lower index. The restore has to go by the index held with each text, not by the position of the
// announced line.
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

// A held message belongs to one script, identified by its address. A command of another script
// must neither restore the message nor drop it, so the test first checks that nothing happened and
// then lets the right script continue.
TEST_P(CommandOfAnotherScriptFirst, TouchesNothingButItsCodeAndTheTextsWaitForTheirOwnScript) {
    const HostAddress messageScript = addScript(messageAtSeven());
    const HostAddress otherScript = addScript(std::vector<ScriptLineSpec>(6, ScriptLineSpec{codeOtherCommand, "\\V[12]"}));
    announce(messageScript, 7);
    // Kept to show that the message still stands expanded, as it may still be on display, after
    // the other script's command.
    const std::vector<std::string> expanded = textsOf(messageScript);
    host.forgetHistory();

    const HostAddress announced = lineOf(otherScript, GetParam());
    announce(otherScript, GetParam());

    // The exact list allows one access, the four-byte read of the announced line's command code.
    // Even looking up a line of the script that holds the message would add an entry and fail.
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

// Two messages are held at the same time, one for each script. The next command of either script
// restores that script's texts and leaves the other's message expanded and held.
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
    // The first script's three texts have left the store, and the second's one text remains for
    // its own next command.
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
    // Taken before the replacement, since lineOf gives the new record afterwards.
    const HostAddress replacedLine = lineOf(script, 8);
    const HostAddress newLine = replaceLine(script, 8, {host::codeMessageLine, "new \\V[12]"});
    host.forgetHistory();

    announce(script, 10);

    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(script, 7), lineOf(script, 9)}));
    EXPECT_EQ(host.game.lineText(newLine), "new \\V[12]");
    EXPECT_FALSE(textSlotTouched(newLine));
    EXPECT_FALSE(textSlotTouched(replacedLine)) << "the old record is no line of the script any more";
    // The text that found no line is released as well; kept, it could be tried again at a later
    // command.
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectOnlyOwnTextsRestored();
    expectCleanRun();
}

// A map change while a script's message is held: the host frees the script and builds the
// new map's script in the same blocks, so the held text's record stands at its index again.
struct ReusedRecord {
    // What the rebuilt script holds in the reused record. The name also becomes part of the test's
    // name, so it must be unique and made of letters, digits and underscores.
    const char* name;
    ScriptLineSpec newLine;
    friend void PrintTo(const ReusedRecord& reused, std::ostream* out) { *out << reused.name; }
};

// The cases come closer and closer to what the module left behind. The first differs in command
// code and text, the second in text, the third in command code. In the last, code and text are
// both equal, so comparing contents could not tell it from the module's own expansion; what
// differs is the string the slot refers to.
const ReusedRecord reusedRecords[] = {
    {"PictureCommand", {231, "Picture01"}},
    {"MessageOfTheNewMap", {host::codeShowMessage, "Welcome, \\N[1]"}},
    {"OtherCommandHoldingTheExpandedText", {231, "Gold 350"}},
    // The same command code and the very text the module left, in a new HostString.
    {"MessageOfTheNewMapHoldingTheExpandedText", {host::codeShowMessage, "Gold 350"}},
};

class RecordReusedAfterAMapChange : public Restore, public ::testing::WithParamInterface<ReusedRecord> {};

// The record's address and index match what was held, so the check that covers a replaced line
// passes here. The restore must also see that the slot no longer refers to the string the module
// put there.
TEST_P(RecordReusedAfterAMapChange, KeepsTheNewMapsTextAndTheHeldTextIsReleased) {
    const HostAddress script = addScript({{codeOtherCommand, "start"}, {host::codeShowMessage, "Gold \\V[12]"}});
    const HostAddress other = addScript({{codeOtherCommand, "elsewhere"}});
    announce(script, 1);
    // The other script's command comes between the message and the rebuild and leaves the message
    // held, so that the script is freed while its text is still waiting.
    announce(other, 0);
    const HostAddress record = lineOf(script, 1);
    rebuildScript(script, {{codeOtherCommand, "new map"}, GetParam().newLine});
    // The test means nothing unless the address is reused: with a new address the restore would
    // already stop at the record.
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
    // This agrees with the check above only because the fixture takes a text set by the host as
    // the line's new built text.
    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(script, 7), lineOf(script, 9)}));
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectOnlyOwnTextsRestored();
    expectCleanRun();
}

TEST_F(Restore, LineGivenAnEqualTextInANewStringByTheHostKeepsIt) {
    const HostAddress script = addScript(messageAtSeven());
    announce(script, 7);
    ASSERT_EQ(textsOf(script)[8], "Hero: Alex");
    setTextByHost(script, 8, "Hero: Alex");
    host.forgetHistory();

    announce(script, 10);

    EXPECT_EQ(textsOf(script)[8], "Hero: Alex");
    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(script, 7), lineOf(script, 9)}));
    EXPECT_THAT(heldTexts(), IsEmpty());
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
    // Looked up while index 8 is still part of the script.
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

// A script with a two-line message at 0 and 1, and a command after it.
const std::vector<ScriptLineSpec> twoLineMessage{
    {host::codeShowMessage, "Gold \\V[12]"}, {host::codeMessageLine, "Hero \\N[1]"}, {codeOtherCommand, "after"}};
// What a script of twoLineMessage keeps showing once its held texts have been given up.
const std::vector<std::string> twoLineMessageExpanded{"Gold 350", "Hero Alex", "after"};

// Checks the limit on how many scripts may have a message held at once. The limit counts scripts,
// not lines, and a script past it costs the least recently announced one its whole message, which
// then stays expanded.
class HeldScriptBound : public Restore {
protected:
    // Taken from the module, so the tests follow a change of the limit.
    static constexpr std::size_t limit = plugin::SavedLines::heldScriptLimit;

    // The scripts have equal contents, so the module can tell them apart by address alone.
    std::vector<HostAddress> addScripts(std::size_t count) {
        std::vector<HostAddress> scripts;
        for (std::size_t made = 0; made < count; ++made) scripts.push_back(addScript(twoLineMessage));
        return scripts;
    }

    // The script's next command: its texts come back, or, given up, its lines keep their
    // expansion and nothing but the command code is read.
    void expectRestoredAtNextCommand(HostAddress script) {
        // Index 2 is the plain command after the message. It restores and holds nothing new, so
        // the number of held scripts goes down by one.
        announce(script, 2);
        EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    }
    void expectGivenUpWhole(HostAddress script) {
        // The exact access list below must cover this one announcement.
        host.forgetHistory();
        announce(script, 2);
        // No access beyond the command code means that the module no longer knows the script: a
        // single line still held would need a lookup in the line array.
        EXPECT_EQ(host.memory.accesses(),
                  (std::vector<simhost::Access>{{simhost::AccessKind::read, lineOf(script, 2) + host::offset::lineCommandCode, 4}}));
        EXPECT_THAT(textsOf(script), ElementsAreArray(twoLineMessageExpanded));
    }
};

TEST_F(HeldScriptBound, ScriptPastTheLimitMakesTheLeastRecentlyAnnouncedGiveUpItsWholeMessage) {
    const std::vector<HostAddress> scripts = addScripts(limit + 1);
    for (std::size_t shown = 0; shown < limit; ++shown) announce(scripts[shown], 0);
    // Announced again, the first script is the most recent one; the second is now the oldest.
    announce(scripts[0], 0);
    // Announcing script 0 again replaced its entry and added none. From oldest to newest the order
    // is now 1, 2, up to limit - 1, then 0.
    ASSERT_EQ(plugin::savedLines().heldScriptCount(), limit);
    host.forgetHistory();

    // One script too many: script 1 is the oldest and must go. Had the second announcement of
    // script 0 not counted, script 0 would go instead.
    announce(scripts[limit], 0);

    EXPECT_EQ(plugin::savedLines().heldScriptCount(), limit);
    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(scripts[limit], 0), lineOf(scripts[limit], 1)}))
        << "giving up writes nothing";
    expectGivenUpWhole(scripts[1]);
    expectRestoredAtNextCommand(scripts[0]);
    // Scripts 2 to limit and script 0 make up the full limit, so the store must be empty after
    // they are restored.
    for (std::size_t later = 2; later <= limit; ++later) expectRestoredAtNextCommand(scripts[later]);
    EXPECT_TRUE(plugin::savedLines().empty());
    expectCleanRun();
}

// Four times the bound: the scripts announced last get their texts back, each earlier one
// gave up both its lines, never one of them.
TEST_F(HeldScriptBound, FourTimesTheLimitKeepsTheLastScriptsAnnounced) {
    // None of these scripts is announced twice, so the order of age is simply the order of the
    // array.
    const std::vector<HostAddress> scripts = addScripts(4 * limit);
    for (const HostAddress script : scripts) announce(script, 0);
    EXPECT_EQ(plugin::savedLines().heldScriptCount(), limit);

    for (std::size_t at = 0; at < scripts.size(); ++at) {
        SCOPED_TRACE("script " + std::to_string(at));
        // The last limit scripts survive, so the boundary lies at 4 * limit - limit. With a limit
        // of 10, scripts 0 to 29 of 40 would be given up and 30 to 39 restored. Checking the
        // given-up ones first changes nothing for the rest, since a plain command of an unknown
        // script holds nothing.
        if (at < 3 * limit) {
            expectGivenUpWhole(scripts[at]);
        } else {
            expectRestoredAtNextCommand(scripts[at]);
        }
    }
    EXPECT_TRUE(plugin::savedLines().empty());
    expectCleanRun();
}

// A message longer than any bound is held whole however many scripts come in between, up to
// the bound; past it, it is given up whole. Then 100,000 scripts go through, more than the
// held-script table's slots, and every lookup still ends.
TEST_F(HeldScriptBound, LongMessageIsHeldWholeThroughOtherScriptsAndGivenUpWhole) {
    constexpr std::int32_t messageLines = 5000;
    std::vector<ScriptLineSpec> lines{{host::codeShowMessage, "First \\V[12]"}};
    // The vector already has the message command, so this adds 4999 continuation lines. The
    // message fills indexes 0 to 4999, and the command after it stands at index messageLines.
    lines.resize(messageLines, ScriptLineSpec{host::codeMessageLine, "More \\N[1]"});
    lines.push_back({codeOtherCommand, "after"});
    const HostAddress longScript = addScript(lines);
    const HostAddress other = addScript(twoLineMessage);
    // Counting the continuation texts finds a message restored in part, which a look at its first
    // line alone would miss.
    const auto expectAllExpanded = [&] {
        const std::vector<std::string> texts = textsOf(longScript);
        EXPECT_EQ(texts.front(), "First 350");
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "More Alex"), messageLines - 1);
    };

    announce(longScript, 0);
    for (std::size_t shown = 1; shown < limit; ++shown) {
        announce(other, 0);  // restores and holds it again: one script, announced anew each time
    }
    // The long script and the other one are two held scripts, so limit - 2 more reach the limit
    // exactly without pushing one out.
    for (const HostAddress script : addScripts(limit - 2)) announce(script, 0);
    ASSERT_EQ(plugin::savedLines().heldScriptCount(), limit) << "the long message's script is the oldest, still held";
    expectAllExpanded();
    // The first command after the 5000 lines brings back the whole message, though it was the
    // oldest entry.
    announce(longScript, messageLines);
    EXPECT_THAT(textsOf(longScript), ElementsAreArray(scriptTextsOf(longScript)));

    // Held anew, the long message is now the youngest entry. The older limit - 1 scripts go first,
    // and it is given up when the one numbered limit of the new scripts is announced.
    announce(longScript, 0);
    const std::vector<HostAddress> many = addScripts(100'000);
    for (const HostAddress script : many) announce(script, 0);
    EXPECT_EQ(plugin::savedLines().heldScriptCount(), limit);
    host.forgetHistory();
    announce(longScript, messageLines);
    // A message given up in part would show up here as a write to one of the lines still held.
    EXPECT_THAT(linesWritten(), IsEmpty()) << "given up whole: not one of its lines is written";
    expectAllExpanded();
    for (std::size_t at = many.size() - limit; at < many.size(); ++at) expectRestoredAtNextCommand(many[at]);
    EXPECT_TRUE(plugin::savedLines().empty());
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
    // A small model of the expansion for these texts, which have at most one complete escape: six
    // characters are replaced by 350. The unclosed escape is not found, so that text is expected
    // back unchanged.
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
        // Cleared at each step, so that the writes judged below belong to this announcement.
        host.forgetHistory();
        announce(step.script, step.index);
        const auto& built = step.script == first ? builtFirst : builtSecond;
        for (const auto& call : host.calls.callsOf(simhost::Routine::hostStringSet)) {
            // A write is recorded with the address of the slot, so the slot is compared with the
            // text field of a given line.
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
    // The same number of live strings as before the run shows that none was leaked or released
    // twice over all the steps.
    EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore);
}

}  // namespace
}  // namespace quillfold::testing
