// The checker's core over files handed over in memory: the records of the messages the player
// sees (the window's lines as cells, their columns and colours, exact or not, a failed message's
// dialog, the findings inside each), and the JSON the page draws from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tools/quillfold-check/core/check_session.hpp"
#include "tools/quillfold-check/core/result_json.hpp"

namespace quillfold::check {
namespace {

constexpr const char* demoState = R"({"variables": {"1": 12345}, "actors": {"2": {"name": "Mia"}}})";

CheckResult records(std::vector<CheckFile> files, CheckOptions options, bool compare = false) {
    options.form = ReportForm::records;
    std::ostringstream unused;
    CheckResult result = checkFiles(std::move(files), options, compare, unused);
    EXPECT_TRUE(unused.str().empty()) << "records are not printed";
    return result;
}

// A window line as "text/columns", each coloured cell as its colour in braces before it.
std::string shown(const WindowRow& row) {
    std::string text;
    std::optional<std::size_t> colour;
    for (const WindowRow::Cell& cell : row.cells) {
        if (cell.colour != colour) text += "{" + (cell.colour ? std::to_string(*cell.colour) : "-") + "}";
        colour = cell.colour;
        text += cell.text;
        if (cell.columns != 1) text += "(" + std::to_string(cell.columns) + ")";
    }
    return text + "/" + std::to_string(row.columns);
}

std::vector<std::string> shownWindow(const MessageRecord& record) {
    std::vector<std::string> rows;
    for (const WindowRow& row : record.window) rows.push_back(shown(row));
    return rows;
}

struct WindowCase {
    const char* what;
    std::string text;  // one message of a plain-text file
    std::string encoding;
    bool withState;
    std::vector<std::string> window;
    bool exact;
};

class MessageWindowRecords : public ::testing::TestWithParam<WindowCase> {};

TEST_P(MessageWindowRecords, DrawTheWindowAsThePlayerSeesIt) {
    const WindowCase& test = GetParam();
    CheckOptions options;
    options.encoding = test.encoding;
    if (test.withState) options.state = CheckFile{"state.json", demoState, false};
    const CheckResult result = records({{"texts.txt", test.text + "\n", false}}, options);
    ASSERT_EQ(result.messages.size(), 1u);
    const MessageRecord& record = result.messages.front();
    EXPECT_EQ(shownWindow(record), test.window);
    EXPECT_EQ(record.exact, test.exact);
    EXPECT_FALSE(record.failed);
    EXPECT_EQ(record.written.size(), 1u);  // as written, in UTF-8
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageWindowRecords,
    ::testing::Values(
        WindowCase{"plain", "Hello", "windows-1252", false, {"Hello/5"}, true},
        // a colour code colours the cells after it, into the next lines; speed codes give no cell
        WindowCase{"colours", "A\\C[2]B\\S[3]C\\nD\\C[0]E\\c\\s", "windows-1252", false, {"A{2}BC/3", "{2}D{0}E/2"}, true},
        WindowCase{"colour code without a number", "A\\C[x]B\\CC", "windows-1252", false, {"ABC/3"}, true},
        // the game's double-byte characters take two columns each
        WindowCase{"shift_jis", "\x93\xFA\x96\x7B!", "shift_jis", false, {"\xE6\x97\xA5(2)\xE6\x9C\xAC(2)!/5"}, true},
        WindowCase{"utf-8 wide", "\xE3\x81\x82" "a", "utf-8", false, {"\xE3\x81\x82(2)a/3"}, true},
        // without a state a variable counts one digit and a name none: the width is a least one
        WindowCase{"values unknown", "\\V[1] gold, \\N[2]!", "windows-1252", false, {"1 gold, !/9"}, false},
        WindowCase{"values known", "\\V[1] gold, \\N[2]!", "windows-1252", true, {"12345 gold, Mia!/16"}, true},
        // a message that ends in a line break shows no empty line after it
        WindowCase{"last break", "one\\ntwo\\n", "windows-1252", false, {"one/3", "two/3"}, true}),
    [](const ::testing::TestParamInfo<WindowCase>& param) {
        std::string name = param.param.what;
        for (char& character : name) {
            if (!std::isalnum(static_cast<unsigned char>(character))) character = '_';
        }
        return name;
    });

TEST(MessageRecords, AFailedMessageHasTheGamesDialogAndShowsTheRestAsWritten) {
    CheckOptions options;
    options.state = CheckFile{"state.json", demoState, false};
    // two message lines: the one before the faulty one expanded
    const std::string po = "msgid \"a\\n\"\n\"b\"\nmsgstr \"\\\\V[1] \\n\"\n\"bad \\\\V[\"\n";
    const CheckResult result = records({{"de.po", po, true}}, options);
    ASSERT_EQ(result.messages.size(), 1u);
    const MessageRecord& record = result.messages.front();
    EXPECT_TRUE(record.failed);
    ASSERT_FALSE(record.dialog.empty());
    EXPECT_NE(record.dialog[1].find("Error occured while parsing text!"), std::string::npos) << record.dialog[1];
    EXPECT_EQ(record.dialog.back(), "Continue game?");
    EXPECT_EQ(shownWindow(record), (std::vector<std::string>{"12345 /6", "bad \\V[/7"}));
}

// A text file's line taken out of its file and checked alone keeps its own number, in the game's
// code page and in UTF-8 (whose file warning stands at that line).
TEST(MessageRecords, ATextFilesLinesAreNumberedFromTheFirstLineGiven) {
    CheckOptions options;
    options.firstLine = 7;
    for (const char* encoding : {"windows-1252", "shift_jis"}) {
        options.encoding = encoding;
        const CheckResult result = records({{"texts.txt", "caf\xC3\xA9 \\V[3\n", false}}, options);
        ASSERT_EQ(result.messages.size(), 1u) << encoding;
        const MessageRecord& record = result.messages.front();
        EXPECT_EQ(record.line, 7u) << encoding;
        EXPECT_EQ(record.source.firstLine, 7u) << encoding;
        EXPECT_NE(record.dialog.at(3).find("line 7."), std::string::npos) << record.dialog.at(3);
        for (const nlohmann::json& finding : result.findings) EXPECT_EQ(finding["line"], 7) << finding.dump();
    }
}

TEST(MessageRecords, EachHoldsTheFindingsInsideIt) {
    CheckOptions options;
    options.window = {5, 1};
    const CheckResult result = records({{"texts.txt", "fits\nmuch too wide\none\\ntwo \\B[1]\n", false}}, options);
    ASSERT_EQ(result.messages.size(), 3u);
    ASSERT_EQ(result.findings.size(), 4u);
    EXPECT_EQ(result.messages[0].firstFinding, result.messages[0].endFinding);
    const auto findingsOf = [&](const MessageRecord& record) {
        std::vector<std::size_t> lines;
        for (std::size_t index = record.firstFinding; index < record.endFinding; ++index) {
            lines.push_back(result.findings[index]["line"].get<std::size_t>());
        }
        return lines;
    };
    EXPECT_EQ(findingsOf(result.messages[1]), std::vector<std::size_t>{2});
    // its unknown escape, its lines, its second line's width
    EXPECT_EQ(findingsOf(result.messages[2]), (std::vector<std::size_t>{3, 3, 3}));
    EXPECT_EQ(result.summary.line, "1 file, 3 messages: 0 errors, 4 warnings (code page windows-1252)");
}

TEST(MessageRecords, APoEntryNamesItsOriginalFormAndFuzziness) {
    const std::string po =
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "#, fuzzy\nmsgid \"Hi\"\nmsgstr \"Hallo\"\n\n"
        "msgid \"Only \xC3\xA9\"\nmsgstr \"\"\n\n"
        "msgid \"One\"\nmsgid_plural \"Many\"\nmsgstr[0] \"Eins\"\nmsgstr[1] \"Viele\"\n";
    const CheckResult result = records({{"de.po", po, true}}, {});
    ASSERT_EQ(result.messages.size(), 4u);
    const auto describe = [](const MessageRecord& record) {
        return std::to_string(record.line) + " " + record.original.value_or("-") + " " +
               record.originalPlural.value_or("-") + " " + (record.form ? std::to_string(*record.form) : "-") +
               (record.fuzzy ? " fuzzy " : " ") + record.written.front();
    };
    EXPECT_EQ(describe(result.messages[0]), "6 Hi - - fuzzy Hallo");
    // untranslated: the game shows the original
    EXPECT_EQ(describe(result.messages[1]), "8 Only \xC3\xA9 - - Only \xC3\xA9");
    EXPECT_EQ(describe(result.messages[2]), "13 One Many 0 Eins");
    EXPECT_EQ(describe(result.messages[3]), "14 One Many 1 Viele");
    EXPECT_TRUE(result.messages[0].po);
}

// A string of more than one line is that many message lines, each as the file holds it, and its
// original keeps its line feeds: the page shows them and edits them as text.
TEST(MessageRecords, AStringOfManyLinesIsWrittenLineByLineAndItsOriginalAsText) {
    const std::string po =
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgid \"\"\n\"Gold: \\\\V[1]\\n\"\n\"Tab\\there\"\nmsgstr \"\"\n\"Gold \\xC3\\xA4: \\\\V[1]\\n\"\n\"Tab\\tda\"\n";
    const CheckResult result = records({{"de.po", po, true}}, {});
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].original, "Gold: \\V[1]\nTab\there");
    EXPECT_EQ(result.messages[0].written, (std::vector<std::string>{"Gold \xC3\xA4: \\V[1]", "Tab\tda"}));
    const CheckResult inCodePage = records({{"texts.txt", std::string("Gold \xE4\x01\n"), false}}, {});
    EXPECT_EQ(inCodePage.messages[0].written.front(), "Gold \xC3\xA4\x01");
}

// What a translator mends is the file's own text, whatever the game's code page: its lines and
// its charset, which the page writes it back in.
struct SourceCase {
    const char* what;
    CheckFile file;
    std::string encoding;
    std::string charset;
    std::vector<std::string> sources;  // each record's "FIRST-LAST KEYWORD TEXT", "-" where it cannot be mended
};

class MessageSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(MessageSources, AreTheFilesOwnText) {
    const SourceCase& given = GetParam();
    CheckOptions options;
    options.encoding = given.encoding;
    const CheckResult result = records({given.file}, options);
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].charset.value_or("-"), given.charset);
    std::vector<std::string> sources;
    for (const MessageRecord& record : result.messages) {
        const FileString& source = record.source;
        sources.push_back(source.firstLine == 0 ? "-"
                                                : std::to_string(source.firstLine) + "-" + std::to_string(source.lastLine) +
                                                      " " + source.keyword + " " + source.text);
    }
    EXPECT_EQ(sources, given.sources);
}

const std::string japanesePo = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP932\\n\"\n\n"
                               "msgid \"Welcome\"\nmsgstr \"\x82\xE6\x82\xA4\x82\xB1\x82\xBB\"\n";

INSTANTIATE_TEST_SUITE_P(
    Files, MessageSources,
    ::testing::Values(
        SourceCase{"a CP932 PO file in a windows-1252 game", {"ja.po", japanesePo, true}, "windows-1252", "shift_jis",
                   {"5-5 msgstr \xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D"}},
        SourceCase{"a UTF-8 text file in a Shift_JIS game",
                   {"texts.txt", "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x80\x94 \\V[1]\r\nplain\r\n", false}, "shift_jis", "utf-8",
                   {"1-1  caf\xC3\xA9 \xE2\x80\x94 \\V[1]", "2-2  plain"}},
        SourceCase{"a windows-1252 text file, lines ending in CR alone", {"texts.txt", "caf\xE9\rb\r", false}, "windows-1252",
                   "windows-1252", {"1-1  caf\xC3\xA9", "2-2  b"}},
        SourceCase{"a msgstr of many lines, an untranslated entry, plural forms",
                   {"de.po",
                    "msgid \"a\"\nmsgstr \"\"\n\"one\\n\"\n\"two\"\n\nmsgid \"b\"\nmsgstr \"\"\n\n"
                    "msgctxt \"c\"\nmsgid \"x\"\nmsgid_plural \"xs\"\nmsgstr[0] \"y\"\nmsgstr[1] \"ys\"\n",
                    true},
                   "windows-1252", "windows-1252",
                   {"2-4 msgstr one\ntwo", "7-7 msgstr ", "12-12 msgstr[0] y", "13-13 msgstr[1] ys"}},
        SourceCase{"a byte that is no character of the file's charset", {"texts.txt", "a\x81" " b\nok\n", false}, "shift_jis",
                   "shift_jis", {"-", "2-2  ok"}}),
    [](const ::testing::TestParamInfo<SourceCase>& each) { return "case" + std::to_string(each.index); });

TEST(MessageRecords, APoEntryKnowsItsContextAndLines) {
    const CheckResult result = records({{"de.po", "#: Map001\nmsgctxt \"menu\"\nmsgid \"Save\"\nmsgstr \"Sichern\"\n", true}}, {});
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].context, "menu");
    EXPECT_EQ(result.messages[0].entryFirstLine, 2u);
    EXPECT_EQ(result.messages[0].entryLastLine, 4u);
}

// An entry without a msgstr is no message; its error is found on reading the next entry, but is
// not that entry's.
TEST(MessageRecords, AnEntryWithoutMsgstrLeavesItsErrorToNoMessage) {
    const CheckResult result =
        records({{"de.po", "msgid \"One\"\n\n#: a\nmsgid \"Two\"\n\nmsgid \"Three\"\nmsgstr \"Drei\"\n", true}}, {});
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].line, 7u);
    EXPECT_EQ(result.messages[0].firstFinding, result.messages[0].endFinding);
    EXPECT_TRUE(std::any_of(result.findings.begin(), result.findings.end(),
                            [](const nlohmann::json& finding) { return finding["line"] == 4 && finding["name"] == "po-missing-msgstr"; }));
}

TEST(MessageRecords, ComparedLinesNameTheirOriginal) {
    const CheckResult result =
        records({{"en.txt", "Gold: \\V[1]\n", false}, {"de.txt", "Gold\n", false}}, {}, true);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].file, "de.txt");
    EXPECT_EQ(result.messages[0].original, "Gold: \\V[1]");
    ASSERT_EQ(result.messages[0].endFinding - result.messages[0].firstFinding, 2u);  // the lack, and its note
    EXPECT_EQ(result.findings[result.messages[0].firstFinding]["name"], "escape-missing");
}

TEST(MessageRecords, TheFindingsAreThoseOfTheJsonRun) {
    const std::vector<CheckFile> files = {{"texts.txt", "a \\V[1\n\\B[2] long line\n", false}};
    CheckOptions options;
    options.window = {8, std::nullopt};
    options.form = ReportForm::json;
    std::ostringstream printed;
    checkFiles(files, options, false, printed);
    EXPECT_EQ(nlohmann::json::parse(printed.str()), records(files, options).findings);
}

// The page's run: the console's text and the records, of one run, as each form alone gives them.
TEST(MessageRecords, TextAndRecordsAreThoseOfTheirOwnRuns) {
    const std::vector<CheckFile> files = {{"texts.txt", "a \\V[1\n\\B[2] long line\n", false}};
    CheckOptions options;
    options.window = {8, std::nullopt};
    options.state = CheckFile{"state.json", "{}", false};
    std::ostringstream text;
    checkFiles(files, options, false, text);
    options.form = ReportForm::textAndRecords;
    std::ostringstream both;
    const CheckResult result = checkFiles(files, options, false, both);
    EXPECT_EQ(both.str(), text.str());
    const CheckResult alone = records(files, options);
    EXPECT_EQ(result.findings, alone.findings);
    ASSERT_EQ(result.messages.size(), alone.messages.size());
    EXPECT_EQ(result.messages[1].endFinding, alone.messages[1].endFinding);
}

TEST(MessageRecords, TheLanguageIsTheOptions) {
    CheckOptions options;
    options.language = "ja";
    const CheckResult japanese = records({{"texts.txt", "a \\V[1\n", false}}, options);
    options.language = "en";
    const CheckResult english = records({{"texts.txt", "a \\V[1\n", false}}, options);
    EXPECT_NE(japanese.summary.line, english.summary.line);
    EXPECT_NE(japanese.findings[0]["message"], english.findings[0]["message"]);
    options.language = "xx";
    EXPECT_THROW(records({{"texts.txt", "a\n", false}}, options), CheckUsageError);
}

TEST(MessageRecords, UsageErrorsAreThrownInTheConsolesWords) {
    CheckOptions options;
    options.encoding = "utf-16";
    try {
        records({{"texts.txt", "a\n", false}}, options);
        FAIL() << "no usage error";
    } catch (const CheckUsageError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("unknown encoding 'utf-16'; these are known:\n", 0), 0u) << error.what();
    }
    options = {};
    options.state = CheckFile{"state.json", "{", false};
    EXPECT_THROW(records({{"texts.txt", "a\n", false}}, options), CheckUsageError);
}

TEST(ResultJson, HasThePagesShape) {
    CheckOptions options;
    options.window = {3, 1};
    const CheckResult result = records({{"texts.txt", "\\C[1]wide\n", false}}, options);
    const nlohmann::json page = nlohmann::json::parse(resultJson(result, options.window));
    EXPECT_EQ(page["summary"], result.summary.line);
    EXPECT_EQ(page["findings"], result.findings);
    ASSERT_EQ(page["messages"].size(), 1u);
    const nlohmann::json expected = R"({
        "file": "texts.txt", "line": 1, "kind": "text", "original": null, "originalPlural": null, "form": null,
        "fuzzy": false, "context": null, "entryLines": null,
        "source": {"text": "\\C[1]wide", "keyword": "", "lines": [1, 1]},
        "written": ["\\C[1]wide"], "failed": false, "dialog": null, "exact": true,
        "window": [{"text": "wide", "lengths": [1, 1, 1, 1], "columns": [1, 1, 1, 1], "colours": [[0, 1]], "width": 4}],
        "width": 3, "lines": 1, "findings": [0]})"_json;
    EXPECT_EQ(page["messages"][0], expected);
    EXPECT_EQ(page["files"], R"([{"name": "texts.txt", "charset": "windows-1252"}])"_json);
}

// Cells of double width, colours that change and come back, and a character beyond U+FFFF,
// which JavaScript counts as two code units.
TEST(ResultJson, GivesEachRowsCellsAsLengthsColumnsAndColourChanges) {
    CheckOptions options;
    options.encoding = "utf-8";
    const CheckResult result = records({{"texts.txt", "a\\C[2]\xE5\xAD\x97\xF0\x9F\x98\x80\\C[0]b\n", false}}, options);
    const nlohmann::json page = nlohmann::json::parse(resultJson(result, {}));
    const nlohmann::json& row = page["messages"][0]["window"][0];
    EXPECT_EQ(row["text"], "a\xE5\xAD\x97\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(row["lengths"], R"([1, 1, 2, 1])"_json);
    EXPECT_EQ(row["colours"], R"([[0, null], [1, 2], [3, 0]])"_json);
    EXPECT_EQ(row["width"], result.messages[0].window[0].columns);
}

// Without a state each value is given by its escape where it stands: a digit it is counted as
// covered, a text taken out covering none, on the row its line feed leaves it on; with a state
// there are none.
TEST(ResultJson, MarksWhereValuesStandInWithoutAState) {
    const std::vector<CheckFile> files = {{"texts.txt", "\\C[2]\\V[12] x\\nab\\N[\\V[3]]\n", false}};
    const nlohmann::json page = nlohmann::json::parse(resultJson(records(files, {}), {}));
    const nlohmann::json& gold = page["messages"][0]["window"];
    EXPECT_EQ(gold[0]["text"], "1 x");
    EXPECT_EQ(gold[0]["values"], R"([[0, 1, "V12"]])"_json);
    EXPECT_EQ(gold[1]["text"], "ab");
    EXPECT_EQ(gold[1]["values"], R"([[2, 0, "N\\V[3]"]])"_json);

    CheckOptions options;
    options.state = CheckFile{"state.json", "{}", false};
    const nlohmann::json known = nlohmann::json::parse(resultJson(records(files, options), {}));
    EXPECT_FALSE(known["messages"][0]["window"][0].contains("values"));
}

// Records handed over one by one as they are closed make the same JSON as those kept.
TEST(ResultJson, IsTheSameOfRecordsHandedOverAsTheyCome) {
    const std::vector<CheckFile> files = {
        {"texts.txt", "a \\V[1\nwide wide wide\n", false},
        {"de.po", "msgid \"One\"\n\nmsgid \"a\"\nmsgstr \"\"\n\nmsgid \"x\"\nmsgid_plural \"xs\"\nmsgstr[0] \"y\"\nmsgstr[1] \"\\\\B[1]\"\n", true}};
    CheckOptions options;
    options.window = {6, 1};
    const std::string kept = resultJson(records(files, options), options.window);
    std::string handed(resultJsonHead);
    std::size_t count = 0;
    options.onRecord = [&](MessageRecord&& record, const nlohmann::json&) {
        if (count++ > 0) handed += ',';
        appendMessageJson(handed, record, options.window);
    };
    const CheckResult result = records(files, options);
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(count, 5u);
    appendResultTail(handed, result);
    EXPECT_EQ(nlohmann::json::parse(handed), nlohmann::json::parse(kept));
}

TEST(ResultJson, EscapesItsTextsAsJson) {
    const std::string text = "q\"\t\xE9/";  // a quote, a tab, windows-1252's e acute
    const CheckResult result = records({{"a \"b\".txt", text + "\n", false}}, {});
    const nlohmann::json page = nlohmann::json::parse(resultJson(result, {}));
    EXPECT_EQ(page["messages"][0]["file"], "a \"b\".txt");
    EXPECT_EQ(page["messages"][0]["written"][0], std::string("q\"\t\xC3\xA9/"));
    const nlohmann::json& row = page["messages"][0]["window"][0];
    EXPECT_EQ(row["text"], "q\"\t\xC3\xA9/");
    EXPECT_EQ(row["lengths"], R"([1, 1, 1, 1, 1])"_json);
}

}  // namespace
}  // namespace quillfold::check
