// The exported boundary: what the common case costs, that no exception reaches the host, and
// the version word the loader reads.

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "allocation_counter.hpp"
#include "hook_fixture.hpp"
#include "plugin/exports.hpp"
#include "host/host_records.hpp"

namespace quillfold::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One announcement of a script's second line that should cost the host almost nothing. The flag
// decides whether a message of another script is announced first, so that the module already holds
// texts while the measured call runs.
struct CommonCallback {
    const char* name;
    std::int32_t announcedCode;
    bool textsOfAnotherScriptHeld;
};

void PrintTo(const CommonCallback& test, std::ostream* out) { *out << test.name; }


const CommonCallback commonCases[] = {
    {"OtherCommandNothingHeld", codeOtherCommand, false},
    {"LoneContinuationLineNothingHeld", host::codeMessageLine, false},
    {"OtherCommandWhileAnotherScriptsTextsAreHeld", codeOtherCommand, true},
};

class CommonCase : public HookTest, public ::testing::WithParamInterface<CommonCallback> {};

// Both texts contain escapes, so a wrongly started expansion would show in them. The command is
// announced twice: first with the access log on, to see what is read, then with the log off, to
// count allocations.
TEST_P(CommonCase, ReadsOnlyTheCommandCodeWordAndAllocatesNothing) {
    const CommonCallback& common = GetParam();
    const HostAddress script = addScript({{codeOtherCommand, "\\V[12]"}, {common.announcedCode, "\\N[1]"}});
    if (common.textsOfAnotherScriptHeld) {
        const HostAddress other = addScript({{host::codeShowMessage, "\\V[12]"}, {codeOtherCommand, ""}});
        announce(other, 0);
    }
    const HostAddress line = lineOf(script, 1);
    // Drops what the setup and the other script's message have logged, so the access list below
    // belongs to one callback alone.
    host.forgetHistory();

    announce(script, 1);

    // Comparing the whole list fails on a second read as well as on a wrong address or size.
    EXPECT_EQ(host.memory.accesses(),
              (std::vector<simhost::Access>{{simhost::AccessKind::read, line + host::offset::lineCommandCode, 4}}));
    EXPECT_THAT(host.calls.routineCalls(), IsEmpty());
    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));

    // The simulated host's own access log allocates; it is off while the module is measured.
    host.memory.recordAccesses(false);
    bool result = false;
    // Calls the export directly because announce() has an assertion and a line lookup of its own,
    // which would run inside the counted stretch. The result is checked after counting has
    // stopped.
    const std::size_t allocations = allocationsDuring([&] { result = onEventCommand(line, script, 5, 2, 1); });
    host.memory.recordAccesses(true);
    EXPECT_TRUE(result);
    EXPECT_EQ(allocations, 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommonCase, ::testing::ValuesIn(commonCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(HookTest, AllocationCounterSeesTheWorkOfAMessage) {
    const HostAddress script = addScript({{host::codeShowMessage, "A rather long text, past any small buffer: \\N[1]"}});
    host.memory.recordAccesses(false);
    const std::size_t allocations = allocationsDuring([&] { onEventCommand(lineOf(script, 0), script, 5, 2, 0); });
    EXPECT_GT(allocations, 0u) << "the counter must see allocations at all for the zero above to mean anything";
}

// The error report runs inside the callback; a box that throws stands for any host or system
// failure that is no escape error.
TEST_F(HookTest, NoExceptionLeavesTheCallback) {
    // The second line lacks its closing bracket, which makes the module open the error box, and
    // the thrower runs while that box is open.
    const HostAddress script = addScript({{host::codeShowMessage, "Gold \\V[12]"},
                                          {host::codeMessageLine, "\\V[12"},
                                          {codeOtherCommand, "after"}});
    // The int is no std::exception, so a handler for that type alone would let it through to the
    // host.
    const std::vector<std::function<void()>> throwers{
        [] { throw std::runtime_error("the box failed"); },
        [] { throw 42; },
    };
    for (const auto& thrower : throwers) {
        host.windows.whileMessageBoxIsOpen(thrower);
        bool result = false;
        // The result starts as false, so a true afterwards can only come from a callback that
        // returned normally.
        EXPECT_NO_THROW(result = onEventCommand(lineOf(script, 0), script, 5, 2, 0));
        EXPECT_TRUE(result);
        EXPECT_THAT(heldTexts(), ElementsAreArray({"Gold \\V[12]", "\\V[12"})) << "the saved texts survive";

        host.windows.whileMessageBoxIsOpen({});
        // Announcing the command after the message puts the texts back, so the next thrower starts
        // from the same unexpanded script.
        announce(script, 2);
        EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
        EXPECT_THAT(heldTexts(), IsEmpty());
    }
}

// The bytes are compared in memory order, not as a number: a 4-byte integer 2 stored with its
// lowest byte first gives 02 00 00 00.
TEST(LinkVersion, IsTheFourBytesTwoZeroZeroZero) {
    // Stops the test before the copy below could read past a smaller object.
    ASSERT_EQ(sizeof linkVersion, 4u);
    std::array<unsigned char, 4> bytes{};
    std::memcpy(bytes.data(), &linkVersion, bytes.size());
    EXPECT_THAT(bytes, ElementsAreArray({0x02, 0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace quillfold::testing
