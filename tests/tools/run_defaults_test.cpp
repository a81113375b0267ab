// The run's defaults and Windows habits: the game's code page where --encoding names none,
// the help asked for as Windows' programs are, and a quiet standard output for a run that
// checked nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/check_run_fixture.hpp"
#include "tools/quillfold-check/console/console_run.hpp"
#include "tools/quillfold-check/core/encoding/default_code_page.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

TEST(CodePageNameOfWindows, GivesTheTablesNameOfEachAnsiCodePageAndWindows1252ForOneItLacks) {
    const std::pair<unsigned, const char*> cases[] = {
        {932, "shift_jis"},     {936, "gbk"},           {949, "euc-kr"},        {950, "big5"},
        {1250, "windows-1250"}, {1251, "windows-1251"}, {1252, "windows-1252"}, {1253, "windows-1253"},
        {1254, "windows-1254"}, {1255, "windows-1255"}, {1256, "windows-1256"}, {1257, "windows-1257"},
        {1258, "windows-1258"}, {65001, "utf-8"},
        // an OEM code page, and numbers that are no code page
        {437, "windows-1252"},  {0, "windows-1252"},    {1249, "windows-1252"}, {12520, "windows-1252"},
    };
    for (const auto& [codePage, name] : cases) EXPECT_EQ(codePageNameOfWindows(codePage), name) << codePage;
    // Thai: its own name where the table holds it.
    const std::unique_ptr<TextEncoding> thai = TextEncoding::named("cp874");
    EXPECT_EQ(codePageNameOfWindows(874), thai ? thai->name() : "windows-1252");
}

class RunDefaults : public CheckRunFixture {
protected:
    static RunSettings systemCodePage(const char* name) {
        RunSettings settings;
        settings.defaultEncoding = name;
        return settings;
    }
};

// The Shift_JIS character 0x81 0x5F is the full-width backslash, a slip for an escape; in
// windows-1252 the same bytes are no character and a plain '_'.
constexpr const char* shiftJisLine = "\\N[1] \x81\x5FV[12]\n";
constexpr const char* fullWidthSlip = "[full-width-escape]";

TEST_F(RunDefaults, WithoutEncodingTheSystemsCodePageIsTheGamesAndTheSummaryNamesIt) {
    const std::string texts = file("texts.txt", shiftJisLine);
    run({texts}, systemCodePage("shift_jis"));
    EXPECT_THAT(out_, HasSubstr(fullWidthSlip));
    EXPECT_THAT(out_, HasSubstr("\\N[1] \xEF\xBC\xBCV[12]\n"));  // the line shown in Shift_JIS
    EXPECT_THAT(out_, EndsWith("\n1 file, 1 message: 0 errors, 1 warning (code page shift_jis)\n"));

    for (const std::vector<std::string>& overriding :
         {std::vector<std::string>{"--encoding", "windows-1252", texts}, std::vector<std::string>{"--encoding=cp1252", texts}}) {
        EXPECT_EQ(run(overriding, systemCodePage("shift_jis")), exitClean);
        EXPECT_EQ(out_, "1 file, 1 message: 0 errors, 0 warnings (code page windows-1252)\nNo problems found.\n");
    }
    EXPECT_EQ(run({texts}), exitClean);  // by default, as on a system that names none
    EXPECT_EQ(out_, "1 file, 1 message: 0 errors, 0 warnings (code page windows-1252)\nNo problems found.\n");
    run({"--encoding", "sjis", texts});  // an alias: the summary gives the canonical name
    EXPECT_THAT(out_, EndsWith("(code page shift_jis)\n"));
}

TEST_F(RunDefaults, APoFilesCharsetDoesNotChangeTheGamesCodePageInTheSummary) {
    const std::string po = file("ja.po",
                                "msgid \"\"\n"
                                "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\n"
                                "msgid \"\xEF\xBC\xBCV[1]\"\n"
                                "msgstr \"\xEF\xBC\xBCV[1]\"\n");
    run({po}, systemCodePage("shift_jis"));
    EXPECT_THAT(out_, HasSubstr(fullWidthSlip));
    EXPECT_THAT(out_, EndsWith("(code page shift_jis)\n"));
}

TEST_F(RunDefaults, HelpIsShownForSlashQuestionMarkAndDashHAndNamesTheDefault) {
    for (const char* asking : {"--help", "-h", "/?"}) {
        EXPECT_EQ(run({asking}, systemCodePage("shift_jis")), exitClean) << asking;
        EXPECT_THAT(out_, StartsWith("usage: quillfold-check [OPTION]... FILE-OR-FOLDER...\n")) << asking;
        EXPECT_THAT(out_, HasSubstr("\n  --help, -h, /?     show this text")) << asking;
        EXPECT_THAT(out_, HasSubstr("  --encoding NAME    the game's code page (default shift_jis)\n"));
        EXPECT_THAT(errors_, IsEmpty());
    }
    EXPECT_EQ(run({"/?"}), exitClean);
    EXPECT_THAT(out_, HasSubstr("(default windows-1252)\n"));
    // after '--' it is a file's name
    EXPECT_EQ(run({"--", "/?"}), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("cannot read '/?'"));
}

TEST_F(RunDefaults, ARunThatChecksNothingPrintsNothingOnStandardOutput) {
    const std::string clean = file("clean.txt", "Gold: \\V[12]\n");
    const std::string missing = (folder_ / "missing.txt").string();
    const std::string badState = file("bad.json", "{\"variables\": []}");
    RunSettings windows;
    windows.expandWildcards = true;
    const std::vector<std::vector<std::string>> runs = {
        {},
        {"--bogus", clean},
        {"--po", "--text", clean},
        {"--compare", clean},
        {"--encoding", "no-such-code-page", clean},
        {"--state", missing, clean},
        {"--state", badState, clean},
        {missing},
        {"--format=json", missing},
        {missing, (folder_ / "missing-too.po").string()},
        {"--compare", missing, clean},
        {(folder_ / "*.po").string()},
    };
    for (const std::vector<std::string>& arguments : runs) {
        const std::string shown = arguments.empty() ? "(none)" : arguments.front() + " ...";
        EXPECT_EQ(run(arguments, windows), exitUsage) << shown;
        EXPECT_THAT(out_, IsEmpty()) << shown;
        EXPECT_THAT(errors_, StartsWith("quillfold-check: ")) << shown;
    }
    // One file checked of two: the summary counts it, and the status still tells the other.
    EXPECT_EQ(run({missing, clean}), exitUsage);
    EXPECT_EQ(out_, "1 file, 1 message: 0 errors, 0 warnings (code page windows-1252)\n");
    EXPECT_THAT(errors_, Not(IsEmpty()));
}

}  // namespace
}  // namespace quillfold::check
