#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/tools/check_run_fixture.hpp"
#include "tools/quillfold-check/console/console_run.hpp"
#include "tools/quillfold-check/core/report/line_window.hpp"

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;

class FindingOutputRun : public CheckRunFixture {
protected:
    // What a run printed on standard output.
    std::string printed(const std::vector<std::string>& arguments) {
        run(arguments);
        return out_;
    }
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One finding for every five bytes of a line: each prints a window of the line, whatever the
// line's length past the width of a cut, marks included, so the output grows with the findings
// alone.
TEST_F(FindingOutputRun, FindingsOnALongLineEachPrintAWindowOfItSoTheOutputGrowsWithTheFindings) {
    const std::string escape = "\\B[1]";  // no meaning: a warning each
    const std::string message = "warning: '\\B[1]' is no escape and is shown as written; did you mean '\\b[1]'?";
    for (const std::size_t length : {windowColumns + 2 * cutMark.size() + 1, 4 * windowColumns, std::size_t{40'000}}) {
        std::string line;
        while (line.size() + escape.size() <= length) line += escape;
        line.append(length - line.size(), 'x');
        const std::size_t findings = line.size() / escape.size();
        const std::string out = printed({file("long.txt", line + "\n")});
        const std::vector<std::string> printed = linesOf(out);
        ASSERT_EQ(printed.size(), 3 * findings + 1) << length;  // finding, window, caret; the summary
        for (std::size_t finding = 0; finding < findings; ++finding) {
            const std::string& shown = printed[3 * finding + 1];
            const std::string& caret = printed[3 * finding + 2];
            ASSERT_THAT(printed[3 * finding], HasSubstr(message)) << length;
            ASSERT_EQ(shown.substr(0, 7), "   1 | ") << length;
            const std::string text = shown.substr(7);
            const bool before = text.starts_with(cutMark);
            const bool after = text.ends_with(cutMark);
            ASSERT_TRUE(before || after) << length << ": " << shown;
            ASSERT_LE(text.size() - (before ? cutMark.size() : 0) - (after ? cutMark.size() : 0), windowColumns) << shown;
            // the caret under the finding's backslash
            const std::size_t at = caret.find('^');
            ASSERT_NE(at, std::string::npos);
            ASSERT_EQ(shown.substr(at, escape.size()), escape) << shown << "\n" << caret;
        }
        // a finding's own line (its column of up to five digits), then the window and the caret
        const std::size_t perFinding = printed[0].size() + 5 + 2 * (7 + windowColumns + 2 * cutMark.size() + 1);
        EXPECT_LT(out.size(), findings * perFinding + printed.back().size() + 1) << length;
    }
}

TEST_F(FindingOutputRun, ColumnsCountCharactersAndTheCaretStandsUnderTheEscapeOfAWideCharactersLine) {
    // 日本 in Shift_JIS: two characters, four bytes, four terminal columns
    const std::string texts = file("ja.txt", "\x93\xFA\x96\x7B\\B[1]\n");
    const std::string out = printed({"--encoding", "shift_jis", texts});
    EXPECT_THAT(out, HasSubstr(texts + ":1:3: warning: '\\B[1]' is no escape"));
    EXPECT_THAT(out, HasSubstr("   1 | \xE6\x97\xA5\xE6\x9C\xAC\\B[1]\n"
                               "     |     ^\n"));
}

TEST_F(FindingOutputRun, JsonGivesTheCharacterColumnTheByteColumnAndTheEscapeAsWritten) {
    const std::string po = file("de.po",
                                "msgid \"\"\n"
                                "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\n"
                                "msgid \"Gold\"\n"
                                "msgstr \"T\xC3\xBCr\t\\\\V[12 \\\\N[1]\"\n");
    const nlohmann::json findings = nlohmann::json::parse(printed({"--format=json", po}));
    ASSERT_EQ(findings.size(), 1u) << findings.dump();
    // "msgstr "Tür<tab>: the tab and the ü one column each
    EXPECT_EQ(findings[0]["line"], 5);
    EXPECT_EQ(findings[0]["column"], 13);
    EXPECT_EQ(findings[0]["byteColumn"], 14);
    EXPECT_EQ(findings[0]["escape"], "\\V[12 \\N[1]");
    EXPECT_EQ(findings[0]["severity"], "error");
}

}  // namespace
}  // namespace quillfold::check
