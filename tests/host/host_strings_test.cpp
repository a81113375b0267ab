// Reading and replacing the host's counted strings.

#include "host/host_strings.hpp"

#include <gtest/gtest.h>

#include "tests/host/binding_fixture.hpp"

namespace quillfold::testing {
namespace {

using simhost::AccessAllowList;
using simhost::Routine;

class HostStringsTest : public BindingTest {
protected:
    // A slot is a word holding the address of a string's first byte. Empty text leaves it null,
    // which the cases below use as their null slot.
    HostAddress slotHolding(std::string_view text) {
        const HostAddress slot = host.memory.allocate(4);
        host.game.setSlotText(slot, text);
        return slot;
    }
};

TEST_F(HostStringsTest, ReadsByTheLengthWordZeroBytesAndHighBytesIncluded) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The length 5 keeps the bytes after the zero. "\xBB" is split from "a" because the hex escape
    // would otherwise take the a as a further digit.
    const Case cases[] = {
        {"zero byte inside", std::string("ab\0de", 5)},
        {"bytes above 0x7F", "\xBB" "a\xAB"},
        {"one byte", "x"},
        {"null slot", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostAddress slot = slotHolding(c.text);
        loadModule();

        EXPECT_EQ(host::readHostString(slot), c.text);
        expectOnlyAllowed(AccessAllowList().readHostString(host.memory, slot));
        expectCleanRun();
    }
}

TEST_F(HostStringsTest, TheTerminatorOfTheHostBlockIsNotPartOfTheText) {
    const HostAddress slot = slotHolding("abc");
    const HostAddress first = host.memory.word(slot);
    // The length word lies 4 bytes before the text. Lowering it from 3 to 2 must give "ab", though
    // the c is still in memory.
    host.memory.setWord(first - 4, 2);  // the host says two bytes; the third is still in the block
    loadModule();
    EXPECT_EQ(host::readHostString(slot), "ab");
}

TEST_F(HostStringsTest, WritingReleasesThroughTheHostAndSetsOnlyNonEmptyText) {
    struct Case {
        const char* name;
        std::string before;
        std::string text;
        // One release if the slot held a string before, none if it was null.
        std::size_t releases;
        bool set;
    };
    // Covers each pairing of empty and non-empty text, before and after the write.
    const Case cases[] = {
        {"empty text over text", "old", "", 1, false},
        {"text over null slot", "", "abc", 0, true},
        {"text over text", "old", "new", 1, true},
        {"empty text over null slot", "", "", 0, false},
        {"text with a zero byte", "", std::string("a\0b", 3), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostAddress slot = slotHolding(c.before);
        const std::size_t stringsBefore = host.routines.liveHostStrings();
        loadModule();

        host::writeHostString(slot, c.text);

        EXPECT_EQ(host.calls.callsOf(Routine::hostStringRelease).size(), c.releases);
        const auto sets = host.calls.callsOf(Routine::hostStringSet);
        // Asserted because sets[0] is read below whenever a set is expected.
        ASSERT_EQ(sets.size(), c.set ? 1u : 0u);
        if (c.set) {
            EXPECT_EQ(sets[0].first, slot);
            EXPECT_EQ(sets[0].third, c.text.size());
            EXPECT_EQ(sets[0].text, c.text);
            EXPECT_EQ(host.calls.routineCalls().back().routine, Routine::hostStringSet) << "the release comes first";
        }
        EXPECT_EQ(host.game.slotText(slot), c.text);
        if (c.text.empty()) {
            EXPECT_EQ(host.memory.word(slot), 0u);
        }
        // Text over text is balanced, with one string released and one made. Clearing a slot
        // leaves one string fewer, and filling a null slot one more.
        EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore - c.releases + (c.set ? 1 : 0));
        // The module itself may only read the slot; the old string and the new one are left to the
        // host's routines.
        expectOnlyAllowed(AccessAllowList().read(slot));
        expectCleanRun();
    }
}

}  // namespace
}  // namespace quillfold::testing
