// A message command announced to the hook: which lines are read, rewritten and saved.

#include <gmock/gmock.h>

#include <algorithm>

#include "hook_fixture.hpp"

namespace quillfold::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One script and what announcing its message must leave behind. textsAfter has an entry for each
// line of the script, so lines outside the message are checked for staying as built.
struct MessageCase {
    const char* name;
    std::vector<ScriptLineSpec> lines;
    std::int32_t messageIndex;
    std::int32_t messageLength;  // the message command's line and its continuation lines
    std::vector<std::string> textsAfter;
};

// GoogleTest finds this by argument-dependent lookup, so a failure report shows the case name and
// not the raw bytes of the struct.
void PrintTo(const MessageCase& test, std::ostream* out) { *out << test.name; }


// Lines outside the message carry escapes in the first two cases, so a scan that runs too far
// shows up as a changed text. In the first case even a continuation line stays as built, because
// another command stands between it and the message. In the second, the two characters \n become a
// real line break.
const MessageCase messageCases[] = {
    {"NextLineIsAnotherCommand",
     {{host::codeShowMessage, "Gold: \\V[12]"}, {codeOtherCommand, "\\V[12]"}, {host::codeMessageLine, "\\N[1]"}},
     0, 1,
     {"Gold: 350", "\\V[12]", "\\N[1]"}},
    {"TwoContinuationLines",
     {{codeOtherCommand, "\\V[12]"},
      {host::codeShowMessage, "Gold: \\V[12]"},
      {host::codeMessageLine, "Hero: \\N[1]"},
      {host::codeMessageLine, "\\D[1]\\nswitch \\b[3]"},
      {codeOtherCommand, "\\N[1]"}},
     1, 3,
     {"\\V[12]", "Gold: 350", "Hero: Alex", "Hero\nswitch 2", "\\N[1]"}},
    {"LastLineIsTheEndOfTheScript",
     {{codeOtherCommand, "before"}, {host::codeShowMessage, "\\N[1]:"}, {host::codeMessageLine, "\\V[12] gold"}},
     1, 2,
     {"before", "Alex:", "350 gold"}},
    {"LinesWithoutEscapesAndEmptyLines",
     {{host::codeShowMessage, "Plain text"}, {host::codeMessageLine, ""}, {host::codeMessageLine, "\\V[12]"},
      {host::codeMessageLine, "also plain"}},
     0, 4,
     {"Plain text", "", "350", "also plain"}},
};

class MessageExpansion : public HookTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageExpansion, RewritesEveryLineOfTheMessageAndSavesItsUnexpandedTexts) {
    const MessageCase& message = GetParam();
    const HostAddress script = addScript(message.lines);

    announce(script, message.messageIndex);

    EXPECT_THAT(textsOf(script), ElementsAreArray(message.textsAfter));
    const std::vector<std::string> built = scriptTextsOf(script);
    const auto first = built.begin() + message.messageIndex;
    EXPECT_THAT(heldTexts(), ElementsAreArray(first, first + message.messageLength));

    // Every line of the message that has a text is written back, changed or not; no other.
    std::vector<HostAddress> messageLinesWithText;
    for (std::int32_t index = message.messageIndex; index < message.messageIndex + message.messageLength; ++index) {
        if (!built[static_cast<std::size_t>(index)].empty()) messageLinesWithText.push_back(lineOf(script, index));
    }
    EXPECT_THAT(linesWritten(), ElementsAreArray(messageLinesWithText));
    expectCleanRun();
}

TEST_P(MessageExpansion, ReadsOnlyTheLinesOfTheMessageAndTheCodeOfTheLineAfterIt) {
    const MessageCase& message = GetParam();
    const HostAddress script = addScript(message.lines);

    announce(script, message.messageIndex);

    // The message command's own line is taken as passed; the scan then looks up each line after
    // it up to the first that is no continuation line, and never past the end of the script.
    const auto lineCount = static_cast<std::int32_t>(message.lines.size());
    const std::int32_t lastLookedUp = std::min(message.messageIndex + message.messageLength, lineCount - 1);
    std::vector<std::int32_t> expectedLookups;
    for (std::int32_t index = message.messageIndex + 1; index <= lastLookedUp; ++index) expectedLookups.push_back(index);
    EXPECT_THAT(lineEntriesRead(script), ElementsAreArray(expectedLookups));

    for (std::int32_t index = 0; index < lineCount; ++index) {
        // Touched means read or written, so this also holds for an empty line of the message,
        // whose slot is read though nothing is written to it.
        const bool inMessage = index >= message.messageIndex && index < message.messageIndex + message.messageLength;
        EXPECT_EQ(textSlotTouched(lineOf(script, index)), inMessage) << "line " << index;
    }
    expectCleanRun();
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageExpansion, ::testing::ValuesIn(messageCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A continuation line is expanded only as part of a scan that began at a message command.
// Announced directly, it just ends the message held before it.
TEST_F(HookTest, ContinuationLineAnnouncedByItselfIsOnlyTheRestoreStep) {
    const HostAddress script = addScript({{host::codeShowMessage, "Gold: \\V[12]"},
                                          {codeOtherCommand, "between"},
                                          {host::codeMessageLine, "Hero: \\N[1]"}});
    announce(script, 0);
    // Drops the writes of the first expansion, so that the checks below see the second
    // announcement alone.
    host.forgetHistory();

    announce(script, 2);

    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(linesWritten(), ElementsAreArray({lineOf(script, 0)}));
    EXPECT_FALSE(textSlotTouched(lineOf(script, 2)));
    EXPECT_THAT(heldTexts(), IsEmpty());
    expectCleanRun();
}

TEST_F(HookTest, MessageDirectlyAfterAMessageRestoresTheFirstThenExpandsTheSecond) {
    const HostAddress script = addScript({{host::codeShowMessage, "A: \\V[12]"},
                                          {host::codeMessageLine, "a: \\N[1]"},
                                          {host::codeShowMessage, "B: \\N[1]"},
                                          {host::codeMessageLine, "b: \\V[12]"},
                                          {codeOtherCommand, "after"}});
    announce(script, 0);
    // The second message is still unexpanded at this point: the scan stops at a new message
    // command as it does at a plain one.
    ASSERT_THAT(textsOf(script), ElementsAreArray({"A: 350", "a: Alex", "B: \\N[1]", "b: \\V[12]", "after"}));

    announce(script, 2);

    EXPECT_THAT(textsOf(script), ElementsAreArray({"A: \\V[12]", "a: \\N[1]", "B: Alex", "b: 350", "after"}));
    // The first message's texts must be gone from the held ones, or a later command would restore
    // them a second time.
    EXPECT_THAT(heldTexts(), ElementsAreArray({"B: \\N[1]", "b: \\V[12]"}));
    expectCleanRun();
}

}  // namespace
}  // namespace quillfold::testing
