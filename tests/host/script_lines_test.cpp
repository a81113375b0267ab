// Access to the lines of the host's event scripts.

#include "host/script_lines.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "tests/host/binding_fixture.hpp"
#include "host/host_records.hpp"

namespace quillfold::testing {
namespace {

namespace offset = host::offset;
using simhost::AccessAllowList;
using simhost::Routine;

constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

class ScriptLinesTest : public BindingTest {
protected:
    // Valid indexes are 0 to 2. The codes and texts differ from line to line, so a mix-up between
    // lines shows.
    HostAddress threeLineScript() {
        return host.game.addScript({{host::codeShowMessage, "first"}, {host::codeMessageLine, "second"}, {401, "third"}});
    }

    // The records of the script chain, and the array entry of `index` when it exists.
    AccessAllowList chainAllowList(HostAddress script, std::int32_t index) const {
        AccessAllowList allowed;
        // Follows the chain from script to holder to list to array, and stops at the first null
        // link because nothing beyond it may be read.
        allowed.read(script + offset::scriptLineHolder);
        const HostAddress holder = host.memory.word(script + offset::scriptLineHolder);
        if (holder == 0) return allowed;
        allowed.read(holder + offset::lineHolderList);
        const HostAddress list = host.memory.word(holder + offset::lineHolderList);
        if (list == 0) return allowed;
        allowed.read(list + offset::lineListCount).read(list + offset::lineListArray);
        const auto count = static_cast<std::int32_t>(host.memory.word(list + offset::lineListCount));
        // Only an index inside the script adds an array entry. With three lines, index 2 allows
        // the entry two strides into the array, while 3 and -1 allow none.
        if (index >= 0 && index < count) {
            allowed.read(host.memory.word(list + offset::lineListArray) + static_cast<HostAddress>(index) * host::stride::lineEntry);
        }
        return allowed;
    }
};

TEST_F(ScriptLinesTest, LineAtGivesOnlyLinesInsideTheScript) {
    struct Case {
        const char* label;
        std::int32_t index;
        std::int32_t expectedLine;  // -1: none
    };
    // The int32 extremes would show an index that is scaled to an address before it is checked
    // against the count.
    const Case cases[] = {
        {"first", 0, 0}, {"last", 2, 2}, {"middle", 1, 1}, {"below 0", -1, -1},
        {"one past the end", 3, -1}, {"int32 max", int32Max, -1}, {"int32 min", int32Min, -1},
    };
    const HostAddress script = threeLineScript();
    loadModule();
    EXPECT_EQ(host::lineCount(script), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host.forgetHistory();
        // Address 0 is what lineAt returns for an index outside the script.
        const HostAddress expected = c.expectedLine < 0 ? 0 : host.game.lineOf(script, c.expectedLine);
        EXPECT_EQ(host::lineAt(script, c.index), expected);
        expectOnlyAllowed(chainAllowList(script, c.index));
        expectCleanRun();
    }
}

TEST_F(ScriptLinesTest, ScriptsWithoutLinesHaveNoneAtAnyIndex) {
    struct Case {
        const char* label;
        // False gives a script whose holder is null; true gives one with a holder whose list is
        // null.
        bool withHolder;
    };
    for (const Case& c : {Case{"null line holder", false}, Case{"null line list", true}}) {
        SCOPED_TRACE(c.label);
        const HostAddress script = c.withHolder ? host.game.addScriptWithoutLineList() : host.game.addScriptWithoutHolder();
        loadModule();
        EXPECT_EQ(host::lineCount(script), 0);
        EXPECT_EQ(host::lineAt(script, 0), 0u);
        expectOnlyAllowed(chainAllowList(script, 0));
        expectCleanRun();
    }

    // The third way to have no lines: the list exists but its count is 0, so even index 0 is past
    // the end.
    const HostAddress empty = host.game.addScript({});
    loadModule();
    EXPECT_EQ(host::lineCount(empty), 0);
    for (const std::int32_t index : {-1, 0, 1}) EXPECT_EQ(host::lineAt(empty, index), 0u) << index;
    expectOnlyAllowed(chainAllowList(empty, 0));
    expectCleanRun();
}

TEST_F(ScriptLinesTest, LinesGiveTheirCommandCodeAndText) {
    const HostAddress script = threeLineScript();
    loadModule();
    const HostAddress first = host::lineAt(script, 0);
    const HostAddress third = host::lineAt(script, 2);
    EXPECT_EQ(host::commandCode(first), host::codeShowMessage);
    EXPECT_EQ(host::commandCode(third), 401);
    EXPECT_EQ(host::lineText(first), "first");
    EXPECT_EQ(host::lineText(third), "third");
    // Reading a line works directly on the host's memory, without asking the host for anything.
    EXPECT_TRUE(host.calls.routineCalls().empty());
    expectNoWrites();
    expectCleanRun();
}

TEST_F(ScriptLinesTest, SetLineTextReplacesTheTextThroughTheHost) {
    const HostAddress script = threeLineScript();
    // The middle line, so that there is a neighbour on each side that must stay unchanged.
    const HostAddress line = host.game.lineOf(script, 1);
    const std::size_t stringsBefore = host.routines.liveHostStrings();
    loadModule();

    host::setLineText(line, "abc");
    EXPECT_EQ(host::lineText(line), "abc");
    EXPECT_EQ(host.game.lineText(line), "abc");
    // "second" was released and "abc" made, so the number of live strings is the same as before.
    EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore);

    // Empty text releases the old string and makes no new one: the slot becomes null and one
    // string fewer is live.
    host::setLineText(line, "");
    EXPECT_EQ(host.memory.word(line + offset::lineText), 0u);
    EXPECT_EQ(host::lineText(line), "");
    EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore - 1);

    // Totals for both writes: each released a string, but only "abc" needed a set.
    EXPECT_EQ(host.calls.callsOf(Routine::hostStringRelease).size(), 2u);
    const auto sets = host.calls.callsOf(Routine::hostStringSet);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].first, line + offset::lineText);
    EXPECT_EQ(host.game.lineText(host.game.lineOf(script, 0)), "first") << "other lines keep their text";
    // Although the text changed, the module wrote nothing itself; the slot was changed by the
    // host's routines.
    expectNoWrites();
    expectCleanRun();
}

}  // namespace
}  // namespace quillfold::testing
