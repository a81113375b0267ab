// The error report: its text, the dialog gate, the owner of the box and the close request.

#include "host/error_report.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "host/error_report_text.hpp"
#include "host/window_constants.hpp"
#include "tests/host/binding_fixture.hpp"
#include "host/host_records.hpp"

namespace quillfold::testing {
namespace {

namespace location = host::location;
namespace offset = host::offset;
namespace windows = host::windows;
using simhost::AccessAllowList;
using simhost::PostedMessage;
using simhost::SimulatedHost;

// Runs reportScriptError against a simulated host and checks what the host recorded: message boxes
// with their text and owner, posted messages, and memory accesses. A test first sets up the gate,
// the windows and the player's answer, then calls loadModule, which clears the records, and then
// reports. The tests cover the wording, the effect of the answer, the closed gate, and changes of
// gate and window between reports.
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t idNo = 7;
// The two handles differ, so a case can tell which window became the owner of the box and received
// the close request.
constexpr HostAddress gameWindowHandle = 0x00020A1C;
constexpr HostAddress rootWindowHandle = 0x00010010;

class ErrorReportTest : public BindingTest {
protected:
    // The text shown by reportScriptError in a box the player answers with Yes.
    std::string shownText(std::string_view text, std::int32_t eventId, std::int32_t pageId, std::int32_t lineIndex) {
        // Clears the boxes of earlier calls, so that exactly one is expected even when a test
        // calls this in a loop on the same host.
        host.forgetHistory();
        host::reportScriptError(text, eventId, pageId, lineIndex);
        EXPECT_EQ(host.windows.messageBoxes().size(), 1u);
        // EXPECT_EQ does not end the test, so an empty list must be caught here before its first
        // element is read.
        return host.windows.messageBoxes().empty() ? std::string() : host.windows.messageBoxes()[0].text;
    }

    // The gate variable and the window chain, the only host memory the report may read.
    AccessAllowList reportAllowList() const {
        // Follows the window chain through the host's memory as it stands at the call, so call it
        // once the game is set up. A null link ends the list, and reads beyond it then count as
        // not allowed.
        AccessAllowList allowed;
        // For the window, the fixed location itself may be read during a report. For the gate only
        // the variable may be, so reading location::dialogGate again after loading would fail the
        // check.
        allowed.read(host.game.variableOf(location::dialogGate)).read(location::gameWindow);
        const HostAddress variable = host.game.variableOf(location::gameWindow);
        allowed.read(variable);
        if (const HostAddress first = host.memory.word(variable)) {
            allowed.read(first + offset::windowSecondRecord);
            if (const HostAddress second = host.memory.word(first + offset::windowSecondRecord)) {
                allowed.read(second + offset::windowHandle);
            }
        }
        return allowed;
    }
};

TEST_F(ErrorReportTest, ReportTextNamesTheErrorAndTheScriptLocation) {
    struct Case {
        const char* label;
        std::string text;
        std::int32_t eventId;
        std::int32_t pageId;
        std::int32_t lineIndex;
        std::string location;
    };
    // The sign of the event id picks the wording: positive is a map event with its page, negative
    // a common event with the sign removed, zero neither, and the page is left out of the last
    // two. The line shown is the index plus one. At the limits, -int32Min and int32Max + 1 are
    // both 2147483648, which does not fit in an int32, so the text must come from wider
    // arithmetic.
    const Case cases[] = {
        {"neither, page not shown", "", 0, 7, 0, "...at an unknown or battle event, line 1."},
        {"map event", "Bad value", 5, 2, 0, "...at map event 5, page 2, line 1."},
        {"map event, page 0", "x", 3, 0, 9, "...at map event 3, page 0, line 10."},
        {"common event", "x", -12, 99, 3, "...at common event 12, line 4."},
        {"most negative event id, largest index", "x", int32Min, 1, int32Max,
         "...at common event 2147483648, line 2147483648."},
        {"largest event id, most negative page", "x", int32Max, int32Min, -1,
         "...at map event 2147483647, page -2147483648, line 0."},
        {"most negative index", "x", 0, 0, int32Min, "...at an unknown or battle event, line -2147483647."},
    };
    // With the gate closed no box would appear, and shownText would have nothing to return.
    host.game.openDialogGate();
    loadModule();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(shownText(c.text, c.eventId, c.pageId, c.lineIndex),
                  "An error has occured:\r\n" + c.text + "\r\n" + c.location + "\r\nContinue game?");
    }
}

TEST_F(ErrorReportTest, TheErrorTextIsShownByteForByte) {
    host.game.openDialogGate();
    loadModule();
    // Mixes a lone line feed, a CR LF pair and bytes above 0x7F, so that any line-end conversion
    // or re-encoding would show up as a difference.
    const std::string text = "Error occured while parsing text!\n\xBB" "Missing closing bracket \xBB]\xAB!\xAB\r\nmore";
    EXPECT_EQ(shownText(text, 1, 1, 0),
              "An error has occured:\r\n" + text + "\r\n...at map event 1, page 1, line 1.\r\nContinue game?");
    // Ties composeErrorReport to the box, so that the next test can use it as the expected text.
    EXPECT_EQ(host::composeErrorReport(text, 1, 1, 0), host.windows.messageBoxes()[0].text);
}

TEST_F(ErrorReportTest, TheAnswerDecidesAboutTheCloseRequest) {
    struct Case {
        const char* label;
        std::function<void(SimulatedHost&)> setUp;
        std::int32_t answer;
        // The expected owner of the box, 0 for none. Where a close request is expected, it must go
        // to this same window.
        HostAddress owner;
        bool closeRequested;
    };
    const auto topLevel = [](SimulatedHost& h) {
        h.windows.addWindow(gameWindowHandle);
        h.game.setGameWindow(gameWindowHandle);
    };
    // The game window is a child of the root window here, and the cases expect the root as owner
    // and as target of the close request.
    const auto child = [](SimulatedHost& h) {
        h.windows.addWindow(rootWindowHandle);
        h.windows.addWindow(gameWindowHandle, windows::wsChild | 0x10000000, rootWindowHandle);
        h.game.setGameWindow(gameWindowHandle);
    };
    // Only Yes continues the game: No, a failed box and any other answer in the table ask the
    // window to close. Without a window there is nothing to close, so No posts no message there.
    const Case cases[] = {
        {"yes", topLevel, windows::idYes, gameWindowHandle, false},
        {"no", topLevel, idNo, gameWindowHandle, true},
        {"the box failed", topLevel, SimulatedHost::noAnswer, gameWindowHandle, true},
        {"another answer", topLevel, 2, gameWindowHandle, true},
        {"child window, no", child, idNo, rootWindowHandle, true},
        {"child window, yes", child, windows::idYes, rootWindowHandle, false},
        {"no game window record", [](SimulatedHost&) {}, idNo, 0, false},
        {"no second window record", [](SimulatedHost& h) { h.game.setGameWindowWithoutSecondRecord(); }, idNo, 0, false},
        {"null window handle", [](SimulatedHost& h) { h.game.setGameWindow(0); }, idNo, 0, false},
        {"window destroyed while the box is open",
         [](SimulatedHost& h) {
             h.windows.addWindow(gameWindowHandle);
             h.game.setGameWindow(gameWindowHandle);
             // Destroys the window after the box has taken it as owner but before the answer is
             // handled. The owner is still recorded, yet no close request may follow, so the
             // window has to be checked again after the box returns.
             h.windows.whileMessageBoxIsOpen([&h] { h.windows.destroyWindow(gameWindowHandle); });
         },
         idNo, gameWindowHandle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new host starts without the earlier case's windows, gate and records, so the gate is
        // opened and the module loaded again for each case.
        startFreshHost();
        host.game.openDialogGate();
        c.setUp(host);
        host.windows.answerMessageBoxWith(c.answer);
        loadModule();

        host::reportScriptError("Bad value", 5, 2, 0);

        // ASSERT ends the test here, as the next line reads the first box.
        ASSERT_EQ(host.windows.messageBoxes().size(), 1u);
        const simhost::MessageBoxCall& box = host.windows.messageBoxes()[0];
        EXPECT_EQ(box.owner, c.owner);
        EXPECT_EQ(box.caption, "Plinthor");
        EXPECT_EQ(box.type, 0x34u);
        EXPECT_EQ(box.text, host::composeErrorReport("Bad value", 5, 2, 0));
        if (c.closeRequested) {
            // Compares the whole list, so a second message or one to another window also fails.
            EXPECT_EQ(host.windows.postedMessages(), (std::vector{PostedMessage{c.owner, windows::wmClose, 0, 0}}));
        } else {
            EXPECT_TRUE(host.windows.postedMessages().empty());
        }
        EXPECT_TRUE(host.calls.routineCalls().empty());
        expectOnlyAllowed(reportAllowList());
        expectCleanRun();
    }
}

TEST_F(ErrorReportTest, AClosedGateShowsNothingAndReadsOnlyTheGate) {
    struct Case {
        const char* label;
        std::function<void(SimulatedHost&)> closeGate;
    };
    const Case cases[] = {
        {"gate variable holds null", [](SimulatedHost& h) { h.game.closeDialogGate(); }},
        {"no gate variable", [](SimulatedHost& h) { h.memory.setWord(location::dialogGate, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startFreshHost();
        host.windows.addWindow(gameWindowHandle);
        host.game.setGameWindow(gameWindowHandle);
        // Were a box shown by mistake, the answer No would also lead to a close request, so both
        // checks below can catch it.
        host.windows.answerMessageBoxWith(idNo);
        c.closeGate(host);
        loadModule();

        host::reportScriptError("Bad value", 5, 2, 0);

        EXPECT_TRUE(host.windows.messageBoxes().empty());
        EXPECT_TRUE(host.windows.postedMessages().empty());
        AccessAllowList gateOnly;
        // In the second case there is no gate variable, so the list stays empty and any recorded
        // access fails.
        if (const HostAddress gate = host.game.variableOf(location::dialogGate)) gateOnly.read(gate);
        expectOnlyAllowed(gateOnly);
        expectCleanRun();
    }
}

TEST_F(ErrorReportTest, GateAndWindowAreLookedUpAtEveryReport) {
    host.game.openDialogGate();
    host.windows.addWindow(gameWindowHandle);
    host.game.setGameWindow(gameWindowHandle);
    loadModule();

    host::reportScriptError("a", 1, 1, 0);
    // The module is not loaded again between the reports, so a gate or window remembered from
    // loading or from the first report would be noticed.
    host.game.closeDialogGate();
    host::reportScriptError("b", 1, 1, 0);
    host.game.openDialogGate();
    host.windows.addWindow(rootWindowHandle);
    host.game.setGameWindow(rootWindowHandle);
    host::reportScriptError("c", 1, 1, 0);

    // Three reports but two boxes: "b" fell on the closed gate, so the second box belongs to "c"
    // and must have the new window as owner.
    ASSERT_EQ(host.windows.messageBoxes().size(), 2u);
    EXPECT_EQ(host.windows.messageBoxes()[0].owner, gameWindowHandle);
    EXPECT_EQ(host.windows.messageBoxes()[1].owner, rootWindowHandle);
    EXPECT_EQ(host::gameWindow(), rootWindowHandle);
}

}  // namespace
}  // namespace quillfold::testing
