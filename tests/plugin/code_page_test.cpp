// The code page the module reads message lines in: the process's ANSI code page, taken once
// while the module loads. In a double-byte one a character is read whole; in a single-byte
// one, byte by byte; a code page the system describes oddly counts as single-byte.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "host/code_page.hpp"
#include "hook_fixture.hpp"
#include "plugin/exports.hpp"
#include "standin/code_pages.hpp"

namespace quillfold::testing {
namespace {

using host::codeMessageLine;
using host::codeShowMessage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// ソ and 表 end in 0x5C, ゾ in 0x5D, in Shift-JIS.
const std::string soodo = "\x83\x5C\x81\x5B\x83\x68";
const std::string hyou = "\x95\x5C";
const std::string zo = "\x83\x5D";

class CodePageHookTest : public HookTest {
protected:
    void loadIn(std::uint32_t codePage) {
        host.codePage = standin::ansiCodePage(codePage);
        plugin::attachToHost();
        host.forgetHistory();
    }
};

TEST_F(CodePageHookTest, aJapaneseWindowsMessageIsReadInCharacters) {
    loadIn(932);
    const std::vector<ScriptLineSpec> lines{{codeShowMessage, soodo + "\\V[12]" + soodo},
                                            {codeMessageLine, "\\N[1]: " + hyou},
                                            {codeOtherCommand, ""}};
    const HostAddress script = addScript(lines);
    announce(script, 0);
    EXPECT_THAT(textsOf(script), ElementsAre(soodo + "350" + soodo, "Alex: " + hyou, ""));
    EXPECT_THAT(host.windows.messageBoxes(), IsEmpty());
    announce(script, 2);
    EXPECT_EQ(textsOf(script), scriptTextsOf(script));
}

TEST_F(CodePageHookTest, aMissingBracketAfterACharacterIsStillReported) {
    loadIn(932);
    const HostAddress script = addScript({{codeShowMessage, "\\V[3" + zo}, {codeOtherCommand, ""}});
    announce(script, 0);
    ASSERT_THAT(host.windows.messageBoxes(), SizeIs(1));
    EXPECT_THAT(host.windows.messageBoxes().front().text, ::testing::HasSubstr("Missing closing bracket"));
}

// The same bytes in a Western Windows: the second byte of 表 is a backslash at the line's end.
TEST_F(CodePageHookTest, aWesternWindowsMessageIsReadByteByByte) {
    loadIn(1252);
    const HostAddress script = addScript({{codeShowMessage, "\\V[12]" + hyou}, {codeOtherCommand, ""}});
    announce(script, 0);
    EXPECT_THAT(host.windows.messageBoxes(), SizeIs(1));
    EXPECT_THAT(textsOf(script), ElementsAre("\\V[12]" + hyou, ""));
}

class AnsiLeadBytesTest : public ::testing::Test {
protected:
    simhost::SimulatedHost host;
};

TEST_F(AnsiLeadBytesTest, takesTheRangesUpToThePairOfZeros) {
    host.codePage = standin::ansiCodePage(932);
    const host::LeadByteRanges lead = host::ansiLeadBytes();
    ASSERT_EQ(lead.count, 2u);
    EXPECT_EQ(lead.ranges[0].first, 0x81);
    EXPECT_EQ(lead.ranges[0].last, 0x9F);
    EXPECT_EQ(lead.ranges[1].first, 0xE0);
    EXPECT_EQ(lead.ranges[1].last, 0xFC);
}

TEST_F(AnsiLeadBytesTest, findsNoneWhereTheSystemSaysNoCharacterHasTwoBytesOrSaysNothing) {
    host.codePage = {1252, {1, {0x81, 0x9F}}};  // ranges, but one byte at most: single-byte
    EXPECT_EQ(host::ansiLeadBytes().count, 0u);
    host.codePage = {65001, {4, {}}};  // UTF-8 as the ANSI code page
    EXPECT_EQ(host::ansiLeadBytes().count, 0u);
    host.codePage = {936, {2, {0x81, 0xFE}}};
    EXPECT_EQ(host::ansiLeadBytes().count, 1u);
}

}  // namespace
}  // namespace quillfold::testing
