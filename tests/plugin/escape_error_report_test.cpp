// A malformed escape in a message: which lines change, what is saved, and the report.

#include <gmock/gmock.h>

#include "expansion/escape_error.hpp"
#include "host/error_report_text.hpp"
#include "host/window_constants.hpp"
#include "hook_fixture.hpp"

namespace quillfold::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The message at lines 1 to 3; line 4 is the command the host announces after it.
constexpr std::int32_t messageIndex = 1;
// The message command's index plus its three lines, 1 + 3. It has to move if a case ever gets
// another number of message texts.
constexpr std::int32_t nextCommandIndex = 4;

// One message with a single faulty line, and what the host must hold and show afterwards. The
// saved count includes the faulty line itself: a fault in the second message line gives 2,
// although only the first line's text was changed.
struct ErrorCase {
    const char* name;
    std::vector<std::string> messageTexts;  // lines 1 to 3
    std::int32_t eventId;
    std::vector<std::string> textsAfter;    // lines 0 to 4
    std::size_t savedCount;                 // texts saved: the message's lines up to the failing one
    std::string boxText;
};

void PrintTo(const ErrorCase& test, std::ostream* out) { *out << test.name; }


const ErrorCase errorCases[] = {
    {"InTheMessageCommandsOwnLine",
     {"Gold \\V[12", "Hero \\N[1]", "\\V[12]"},
     mapEventId,
     {"before", "Gold \\V[12", "Hero \\N[1]", "\\V[12]", "after"},
     1,
     "An error has occured:\r\n"
     "Error occured while parsing text!\n\xBBMissing closing bracket \xBB]\xAB!\xAB\r\n"
     "...at map event 5, page 2, line 2.\r\n"
     "Continue game?"},
    // The escape after the faulty one is replaced before the error: the partly rewritten line is
    // not written.
    {"InAMiddleContinuationLine",
     {"Gold \\V[12]", "\\V[0] \\N[1]", "Hero \\N[1]"},
     -12,
     {"before", "Gold 350", "\\V[0] \\N[1]", "Hero \\N[1]", "after"},
     2,
     "An error has occured:\r\n"
     "Error occured while parsing text!\n\xBBPointing to zero or below on \xBB"
     "1\xAB-based array!\xAB\r\n"
     "...at common event 12, line 2.\r\n"
     "Continue game?"},
    {"InTheLastContinuationLine",
     {"Gold \\V[12]", "Hero \\N[1]", "\\[1] \\V[12]"},
     0,
     {"before", "Gold 350", "Hero Alex", "\\[1] \\V[12]", "after"},
     3,
     "An error has occured:\r\n"
     "Error occured while parsing text!\n\xBBMissing token before opening bracket \xBB[\xAB!\xAB\r\n"
     "...at an unknown or battle event, line 2.\r\n"
     "Continue game?"},
};

class EscapeErrorInMessage : public HookTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    // Commands before and after the message show whether a change spills over its ends. Exactly
    // three texts are read from the case, without a size check.
    HostAddress addMessageScript() {
        const auto& texts = GetParam().messageTexts;
        return addScript({{codeOtherCommand, "before"},
                          {host::codeShowMessage, texts[0]},
                          {host::codeMessageLine, texts[1]},
                          {host::codeMessageLine, texts[2]},
                          {codeOtherCommand, "after"}});
    }
};

TEST_P(EscapeErrorInMessage, LeavesTheFailingLineAndLaterOnesAndReportsTheMessageCommandsLine) {
    const ErrorCase& error = GetParam();
    const HostAddress script = addMessageScript();

    // Only the message command is announced; its continuation lines must be handled within this
    // one call.
    announce(script, messageIndex, error.eventId);

    EXPECT_THAT(textsOf(script), ElementsAreArray(error.textsAfter));
    const auto& built = error.messageTexts;
    // The held texts are the ones the script was built with, not the expanded ones.
    EXPECT_THAT(heldTexts(), ElementsAreArray(built.begin(), built.begin() + static_cast<std::ptrdiff_t>(error.savedCount)));
    for (std::size_t later = error.savedCount; later < built.size(); ++later) {
        EXPECT_FALSE(textSlotTouched(lineOf(script, messageIndex + static_cast<std::int32_t>(later))))
            << "a line after the failing one was read";
    }

    // Asserted rather than expected, since front() of an empty list is undefined.
    ASSERT_EQ(host.windows.messageBoxes().size(), 1u);
    const auto& box = host.windows.messageBoxes().front();
    EXPECT_EQ(box.text, error.boxText);
    EXPECT_EQ(box.caption, "Plinthor");
    EXPECT_EQ(box.type, host::windows::mbYesNoIconWarning);
    EXPECT_EQ(box.owner, gameWindowHandle);
    EXPECT_THAT(host.windows.postedMessages(), IsEmpty()) << "the player answered Yes";
    expectCleanRun();
}

TEST_P(EscapeErrorInMessage, NextCommandPutsEachSavedTextBackIntoItsOwnLineOnly) {
    const ErrorCase& error = GetParam();
    const HostAddress script = addMessageScript();
    // Taken before the message, so the comparison at the end shows that expanding and putting back
    // leave no additional host string alive.
    const std::size_t stringsBefore = host.routines.liveHostStrings();
    announce(script, messageIndex, error.eventId);
    // Without this the writes of the expansion and the error box would still be logged, and the
    // checks below would take them for the work of the next command.
    host.forgetHistory();

    announce(script, nextCommandIndex, error.eventId);

    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    std::vector<HostAddress> savedLines;
    for (std::size_t saved = 0; saved < error.savedCount; ++saved) {
        savedLines.push_back(lineOf(script, messageIndex + static_cast<std::int32_t>(saved)));
    }
    // linesWritten() keeps the order of the first writes, so this also demands that the lines go
    // back in script order. The faulty line is among them, though its text never changed.
    EXPECT_THAT(linesWritten(), ElementsAreArray(savedLines));
    expectOnlyOwnTextsRestored();
    EXPECT_THAT(heldTexts(), IsEmpty());
    EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore);
    EXPECT_THAT(host.windows.messageBoxes(), IsEmpty());
    expectCleanRun();
}

INSTANTIATE_TEST_SUITE_P(Errors, EscapeErrorInMessage, ::testing::ValuesIn(errorCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The text checker previews a broken message's dialog with escapeErrorReport: it is the box
// the module shows, named by the message command's line.
TEST_F(HookTest, TheBoxShowsTheEscapeErrorReportOfTheError) {
    // The message stands at index 1, and that same index goes to escapeErrorReport below, which
    // has to turn it into the line number of the box.
    const HostAddress script =
        addScript({{codeOtherCommand, "before"}, {host::codeShowMessage, "\\V[12"}, {codeOtherCommand, "after"}});

    announce(script, 1);

    ASSERT_EQ(host.windows.messageBoxes().size(), 1u);
    EXPECT_EQ(host.windows.messageBoxes().front().text,
              host::escapeErrorReport(expansion::missingClosingBracketText, mapEventId, pageId, 1));
    expectCleanRun();
}

// The fixture opens the gate, so it is closed here before the message. The expansion must go on as
// with a box: the first line is rewritten, the faulty one stays, and both are held.
TEST_F(HookTest, ClosedDialogGateDropsTheReportButNotTheSavedTexts) {
    const HostAddress script = addScript({{host::codeShowMessage, "Gold \\V[12]"},
                                          {host::codeMessageLine, "\\V[0]"},
                                          {codeOtherCommand, "after"}});
    host.game.closeDialogGate();

    announce(script, 0);

    EXPECT_THAT(host.windows.messageBoxes(), IsEmpty());
    EXPECT_THAT(host.windows.postedMessages(), IsEmpty());
    EXPECT_THAT(textsOf(script), ElementsAreArray({"Gold 350", "\\V[0]", "after"}));
    EXPECT_THAT(heldTexts(), ElementsAreArray({"Gold \\V[12]", "\\V[0]"}));
    expectCleanRun();
}

TEST_F(HookTest, AnswerNoAsksTheGameWindowToCloseAndTheTextsStillGoBack) {
    const HostAddress script = addScript({{host::codeShowMessage, "\\V[12"}, {codeOtherCommand, "after"}});
    // Set before the announcement, because the box opens and is answered inside that call.
    host.windows.answerMessageBoxWith(simhost::SimulatedHost::noAnswer);

    announce(script, 0);
    ASSERT_EQ(host.windows.postedMessages().size(), 1u);
    EXPECT_EQ(host.windows.postedMessages().front(), (simhost::PostedMessage{gameWindowHandle, host::windows::wmClose, 0, 0}));

    // The close request is only posted, so the game may still announce commands, and the next one
    // must restore the text as after a Yes.
    announce(script, 1);
    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(heldTexts(), IsEmpty());
}

}  // namespace
}  // namespace quillfold::testing
