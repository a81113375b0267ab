// The hook fuzzer's input bytes decode to the scenarios fuzz/make_seeds.py means.

#include "standin/hook_scenario.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/window_constants.hpp"

namespace quillfold::standin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A line's kind byte holds the kind in its low two bits; the bits above choose among the codes of
// an other line. So 2 decodes to code 0, and 2 | (1 << 2) = 6 to codeOtherCommand.
constexpr std::uint8_t message = 0;
constexpr std::uint8_t continuation = 1;
constexpr std::uint8_t other = 2;
constexpr std::uint8_t picture = 2 | (1 << 2);  // an other line, the second of the other codes

void append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

// One line of input: kind, text length, text. The length is a single byte, so a text may have at
// most 255 bytes.
Bytes line(std::uint8_t kind, const std::string& text = {}) {
    Bytes bytes{kind, static_cast<std::uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// One script of input: its line count, then the lines. The count is the plain number, whereas the
// count of scripts in the input's second byte is one less than the scripts that follow.
Bytes script(const std::vector<Bytes>& lines) {
    Bytes bytes{static_cast<std::uint8_t>(lines.size())};
    for (const Bytes& one : lines) append(bytes, one);
    return bytes;
}

HookScenario decode(const Bytes& bytes) { return decodeHookScenario(bytes.data(), bytes.size()); }

// The input gives two announcements, and the decoder adds a closing one for each script, so that
// each script's last line is reached as well.
TEST(HookScenario, AnnouncementsAndTheClosingOnes) {
    Bytes input{0, 1};  // gate closed; two scripts
    append(input, script({line(message, "Gold: \\V[12]"), line(continuation, "Hero")}));
    append(input, script({line(other)}));
    // An announcement takes three bytes: script, line, event. The line is taken modulo the
    // script's length, and the event byte is signed, so 0xFE is -2.
    append(input, {0, 1, 5, 1, 7, 0xFE});  // script 0 line 1, event 5; script 1 line 7 % 2, event -2

    const HookScenario scenario = decode(input);

    EXPECT_FALSE(scenario.dialog.gateOpen);
    ASSERT_EQ(scenario.scripts.size(), 2u);
    // Two lines were given; the third is the decoder's own, with code 0 and no text.
    ASSERT_EQ(scenario.scripts[0].size(), 3u) << "every script ends in a command that is no message";
    EXPECT_EQ(scenario.scripts[0][0].code, host::codeShowMessage);
    EXPECT_EQ(scenario.scripts[0][0].text, "Gold: \\V[12]");
    EXPECT_EQ(scenario.scripts[0][1].code, host::codeMessageLine);
    EXPECT_EQ(scenario.scripts[0][2].code, 0);
    EXPECT_EQ(scenario.scripts[0][2].text, "");
    EXPECT_EQ(scenario.scripts[1][0].code, 0);

    ASSERT_EQ(scenario.steps.size(), 4u);
    const Announcement& first = scenario.steps[0].announcement;
    EXPECT_EQ(first.script, 0u);
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(first.eventId, 5);
    EXPECT_EQ(first.pageId, 5);
    const Announcement& second = scenario.steps[1].announcement;
    EXPECT_EQ(second.script, 1u);
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(second.eventId, -2);
    EXPECT_EQ(second.pageId, 6);
    // The closing announcements follow in script order, so step 2 belongs to script 0 and step 3
    // to script 1. They name the last line, with event 1 and page 0.
    for (std::size_t at = 2; at < 4; ++at) {
        const Announcement& closing = scenario.steps[at].announcement;
        EXPECT_EQ(closing.script, at - 2);
        EXPECT_EQ(closing.index, static_cast<std::int32_t>(scenario.scripts[at - 2].size()) - 1);
        EXPECT_EQ(closing.eventId, 1);
        EXPECT_EQ(closing.pageId, 0);
    }
}

// The first byte alone sets up the dialog; the rest of the input is absent here and the decoder
// has to cope with that.
TEST(HookScenario, DialogModes) {
    struct Case {
        std::uint8_t mode;
        bool gateOpen;
        std::int32_t answer;
        bool childWindow;
    };
    // Mode 6 is mode 2 with the bit of value 4 added: the answer stays the same and the child
    // window comes on top.
    const Case cases[] = {{0, false, host::windows::idYes, false}, {1, true, 7, false},
                          {2, true, ScriptedWindows::noAnswer, false}, {3, true, host::windows::idYes, false},
                          {6, true, ScriptedWindows::noAnswer, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const HookScenario scenario = decode({c.mode});
        EXPECT_EQ(scenario.dialog.gateOpen, c.gateOpen);
        // With the gate closed the answer is not compared, so the one in the first row carries no
        // meaning.
        if (c.gateOpen) {
            EXPECT_EQ(scenario.dialog.answer, c.answer);
        }
        EXPECT_EQ(scenario.dialog.childWindow, c.childWindow);
    }
}

// A map change replaces a script's lines in the middle of a scenario, so the decoder must track
// the current length for the announcements after it.
TEST(HookScenario, AMapChangeRebuildsAndLaterIndexesFollowTheNewLines) {
    Bytes input{0, 0};
    append(input, script({line(other, "start"), line(message, "Gold \\V[12]"), line(continuation, "\\N[1]")}));
    // A step that starts with 0xF0 is a map change of script 0 here. The next byte is the
    // rotation, and a whole script follows.
    append(input, {0xF0, 3});
    append(input, script({line(other), line(picture, "Picture01")}));
    append(input, {0, 5, 1});  // line 5 of three lines now

    const HookScenario scenario = decode(input);

    ASSERT_EQ(scenario.steps.size(), 3u);
    ASSERT_EQ(scenario.steps[0].kind, ScenarioStep::Kind::mapChange);
    const MapChange& change = scenario.steps[0].mapChange;
    EXPECT_EQ(change.script, 0u);
    EXPECT_EQ(change.rotation, 3u);
    // Two lines were given and the ending one is added, just as for a script at the start.
    ASSERT_EQ(change.lines.size(), 3u);
    EXPECT_EQ(change.lines[1].code, codeOtherCommand);
    EXPECT_EQ(change.lines[1].text, "Picture01");
    // 5 % 3 = 2. Counted against the old script of four lines it would have been 5 % 4 = 1.
    EXPECT_EQ(scenario.steps[1].announcement.index, 2);
    EXPECT_EQ(scenario.steps[2].announcement.index, 2) << "the closing announcement takes the new last line";
}

// The six digits of 123456 are cut to the first four, while the ten digits of 1234567890 stay
// whole. Short numbers such as 12 are not touched.
TEST(HookScenario, LongRunsOfDigitsAreCutUnlessTheyReachBeyondTheGrowthBound) {
    Bytes input{0, 0};
    append(input, script({line(message, "\\V[123456]\\V[1234567890]\\b[12]")}));
    EXPECT_EQ(decode(input).scripts[0][0].text, "\\V[1234]\\V[1234567890]\\b[12]");
}

// An empty vector's data() may be null, so the decoder must not read from it. The one script holds
// just the added ending line, and the one step is its closing announcement.
TEST(HookScenario, AnEmptyInputIsOneScriptOfOneLineAnnouncedOnce) {
    const HookScenario scenario = decode({});
    ASSERT_EQ(scenario.scripts.size(), 1u);
    EXPECT_EQ(scenario.scripts[0].size(), 1u);
    EXPECT_EQ(scenario.steps.size(), 1u);
}

}  // namespace
}  // namespace quillfold::standin
