/*
 * Covers the text in which a run is written down and compared with another. Host calls are logged
 * with raw addresses and turned into lines later, when the log is described with a set of names;
 * bytes in their texts are escaped on the way. A transcript joins lines, and two transcripts are
 * compared up to the first line that differs, which is reported with the callback it belongs to.
 */
#include "standin/transcript.hpp"

#include <gtest/gtest.h>

#include "standin/address_names.hpp"
#include "standin/host_call_log.hpp"

namespace quillfold::standin {
namespace {

// The backslash is printable but must be escaped too, or a text that contains \x0D as four
// characters would look like an escaped carriage return.
TEST(Transcript, BytesOutsidePrintableAsciiAndTheBackslashAreEscaped) {
    EXPECT_EQ(visible("Gold: 350"), "Gold: 350");
    EXPECT_EQ(visible("\\V[1]"), "\\x5CV[1]");
    // The length is passed because the literal holds a zero byte, at which the string would
    // otherwise end.
    EXPECT_EQ(visible(std::string("a\r\n\x7F\xBB\0z", 7)), "a\\x0D\\x0A\\x7F\\xBB\\x00z");
    // Space and tilde are the two ends of printable ASCII, 0x20 and 0x7E, and both stay as they
    // are.
    EXPECT_EQ(quoted(" ~"), "\" ~\"");
}

TEST(Transcript, LinesEndInALineBreakEach) {
    Transcript transcript;
    transcript.add("one");
    transcript.add("two");
    EXPECT_EQ(transcript.text(), "one\ntwo\n");
}

TEST(Transcript, TheFirstDifferenceNamesItsLineItsCallbackAndBothTexts) {
    const std::string expected = "script 0: 2 lines\ncallback 1: a\n  result 1\ncallback 2: b\n  x\n  y\n";
    const std::string actual = "script 0: 2 lines\ncallback 1: a\n  result 1\ncallback 2: b\n  x\n  z\n";
    EXPECT_FALSE(firstDifference(expected, expected).has_value());

    const auto difference = firstDifference(expected, actual);
    ASSERT_TRUE(difference.has_value());
    EXPECT_EQ(difference->line, 6u);
    EXPECT_EQ(difference->callback, "callback 2: b");
    EXPECT_EQ(difference->expected, "  y");
    EXPECT_EQ(difference->actual, "  z");
    // The two labels say which side is which, and the lines keep their own indentation after the
    // label.
    EXPECT_EQ(describeDifference("seed-typical", *difference, "native", "DLL"),
              "seed-typical: the DLL transcript differs from the native one at line 6, in \"callback 2: b\"\n"
              "  native:   y\n"
              "  DLL:   z");
}

// Running out of lines is a difference as well, at the first line the shorter side lacks. No
// callback line comes before it, so that field stays empty.
TEST(Transcript, AShorterTranscriptDiffersWhereItEnds) {
    const auto before = firstDifference("a\n", "a\nb\n");
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->line, 2u);
    EXPECT_TRUE(before->callback.empty());
    EXPECT_TRUE(before->expectedEnded);
    EXPECT_FALSE(before->actualEnded);
    EXPECT_NE(describeDifference("f", *before, "native", "DLL").find("native: (ends here)"), std::string::npos);
}

// An unknown address gets a number at its first lookup and keeps it: 0x3000 is other#1 although
// 0x2000 is lower. The text thus depends on the order of lookups, not on the address.
TEST(AddressNames, KnownNamesNullAndOthersInTheOrderFirstAskedFor) {
    AddressNames names;
    names.add(0x1000, "actorList");
    names.addWindow(0x50010, "gameWindow");
    EXPECT_EQ(names.of(0), "null");
    EXPECT_EQ(names.of(0x1000), "actorList");
    EXPECT_EQ(names.of(0x3000), "other#1");
    EXPECT_EQ(names.of(0x2000), "other#2");
    EXPECT_EQ(names.of(0x3000), "other#1");
    EXPECT_EQ(names.ofWindow(0x50010), "gameWindow");
    // Addresses and window handles are looked up separately, so a number known as a window is
    // still unknown as an address.
    EXPECT_EQ(names.of(0x50010), "other#3") << "window handles are no addresses";
    names.add(0x1000, "actor 1");
    EXPECT_EQ(names.of(0x1000), "actor 1") << "a later name replaces the earlier";
}

// The log keeps raw numbers. Names are put in by describe, so they have to be added before that
// call, not before the recording.
TEST(HostCallLog, DescribesEveryCallInTheOrderMadeByName) {
    AddressNames names;
    names.add(0x10, "actorList");
    names.add(0x20, "actor 1");
    names.add(0x30, "script 0 line 2 text");
    names.addWindow(0x50010, "gameWindow");
    names.addWindow(0x60020, "rootWindow");
    HostCallLog log;
    log.record(RoutineCall{Routine::hostListEntry, 0x10, 1, 0, {}, 0x20});
    log.record(UiCall{UiRoutine::getAncestor, 0x50010, 2, 0, 0, {}, {}, 0x60020});
    // The length 5 counts the bytes of a, backslash, b, CR and LF before escaping. The result
    // 0x9999 does not appear in the line.
    log.record(RoutineCall{Routine::hostStringSet, 0x30, 0, 5, "a\\b\r\n", 0x9999});
    log.record(UiCall{UiRoutine::messageBox, 0x60020, 0x34, 0, 0, "Text", "Plinthor", 7});
    log.record(UiCall{UiRoutine::postMessage, 0x60020, 0x10, 0, 0, {}, {}, 1});
    // Nothing was named 0x40, so describing this call hands out other#1.
    log.record(RoutineCall{Routine::hostResize, 0x40, 48, 0, {}, 0});

    EXPECT_EQ(log.describe(names), (std::vector<std::string>{
                                       "hostListEntry(actorList, 1) -> actor 1",
                                       "GetAncestor(gameWindow, 2) -> rootWindow",
                                       "hostStringSet(script 0 line 2 text, \"a\\x5Cb\\x0D\\x0A\", 5)",
                                       "MessageBoxA(rootWindow, \"Text\", \"Plinthor\", 0x34) -> 7",
                                       "PostMessageA(rootWindow, 0x10, 0, 0) -> 1",
                                       "hostResize(other#1, 48)",
                                   }));
    EXPECT_EQ(log.callsOf(Routine::hostStringSet).size(), 1u);
    // The log holds both sorts of call in one order, three of each, and can still return them
    // apart.
    EXPECT_EQ(log.uiCalls().size(), 3u);
    log.clear();
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace quillfold::standin
