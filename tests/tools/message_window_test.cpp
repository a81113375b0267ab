// The message window: the columns of a line as the window shows it, the lines of a message, and
// the warnings of --width and --lines at the place of what does not fit.
#include "tools/quillfold-check/core/checking/message_window.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <map>
#include <set>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/tools/check_run_fixture.hpp"
#include "tools/quillfold-check/core/encoding/east_asian_width.hpp"
#include "tools/quillfold-check/console/console_run.hpp"

namespace quillfold::check {
namespace {

using ::testing::EndsWith;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Tests the width and line limits from the bottom up: the columns a piece of text takes, then the
// text left once escapes of unknown value are taken out, with the place each byte came from, then
// the findings for one message, and last whole runs of the checker over files. The lower tests
// hand literals straight to the functions and share one cached encoding object per name. The runs
// write their input files, pass options as on a command line, and compare the exit code and the
// printed report, which holds the latest run only.
const TextEncoding& encoding(const std::string& name) {
    static std::map<std::string, std::unique_ptr<TextEncoding>> encodings;
    // This refers to the map's own slot, so filling it below keeps the encoding for later calls,
    // and the object returned stays valid while the tests run. The name must be one that
    // TextEncoding::named knows: it gives null for others, and the result is dereferenced.
    std::unique_ptr<TextEncoding>& known = encodings[name];
    if (!known) known = TextEncoding::named(name);
    return *known;
}

// One row: the bytes as the game would hold them in that encoding, and the columns expected. The
// same characters can differ in byte count but not in columns, as あい does in shift_jis (4 bytes)
// and utf-8 (6 bytes), 4 columns both times.
struct Columns {
    const char* encoding;
    std::string_view text;
    std::size_t columns;
};

TEST(MessageWindow, ADoubleByteOrWideCharacterTakesTwoColumnsAndTheHostsCodesNone) {
    const Columns cases[] = {
        {"windows-1252", "Caf\xE9!", 5},
        {"shift_jis", "\x82\xA0\x82\xA2", 4},          // あい, double-byte
        {"shift_jis", "\xB1\xB2 x", 4},                // ｱｲ, half-width katakana: single bytes
        {"shift_jis", "\x95\x5C\x8E\xA6", 4},          // 表示: the 0x5C is the second byte of 表
        {"gbk", "\xC4\xE3\xBA\xC3", 4},                // 你好
        {"euc-kr", "\xB0\xA1" "a", 3},                   // 가a
        {"utf-8", "\xE3\x81\x82\xE3\x81\x84", 4},      // あい: East Asian Width W
        {"utf-8", "\xEF\xBD\xB1\xEF\xBD\xB2", 2},      // ｱｲ: half-width, H
        {"utf-8", "\xEF\xBC\xA1\xE3\x80\x80", 4},      // Ａ and the ideographic space: F
        {"utf-8", "Caf\xC3\xA9 \xF0\x9F\x98\x80", 7},  // é one, 😀 two
        {"utf-8", "\xED\x95\x9C\xEA\xB8\x80", 4},      // 한글
        {"windows-1252", "\\C[2]red\\C[0]", 3},
        {"windows-1252", "\\c[1]a\\s[20]b\\S[1]\\c\\s", 2},
        {"windows-1252", "\\Cab", 2},  // a host code without a bracket is its two bytes
        {"windows-1252", "\\C[2", 2},  // an open bracket is text
        {"windows-1252", "\\X[5] \\V[1]", 11},  // other escapes are shown as they stand
        {"shift_jis", "\\C[2]\x82\xA0", 2},
        {"windows-1258", "a\xF2\xE2\xEC", 2},        // ạ and ấ: letters and their combining tone marks
        {"windows-1255", "\xF9\xCC\xD1 \xE0", 3},    // shin with dagesh and shin dot, a blank, alef
        {"utf-8", "a\xCC\xA3" "e\xCC\x81", 2},         // a and e with combining marks
    };
    for (const Columns& example : cases) {
        EXPECT_EQ(columnsOf(example.text, encoding(example.encoding)), example.columns)
            << example.encoding << ": " << example.text;
    }
}

TEST(MessageWindow, EastAsianWidthWAndFAreWideAtTheEdgesOfTheirRanges) {
    // Most rows sit on the two sides of a range's edge, so a bound that is off by one shows up:
    // 0x115F is the last wide leading consonant and 0x1160 is already narrow. The planes from
    // 0x20000 are wide up to 0x3FFFD, but not their last two code points.
    const std::pair<char32_t, bool> cases[] = {
        {0x10FF, false}, {0x1100, true},   {0x115F, true},   {0x1160, false},  // Hangul Jamo leading consonants
        {0x2FFF, false}, {0x3000, true},   {0x303E, true},   {0x303F, false},  // CJK punctuation
        {0x3041, true},  {0x4DBF, true},   {0x4DC0, false},  {0x4E00, true},  {0x9FFF, true},
        {0xABFF, false}, {0xAC00, true},   {0xD7A3, true},   {0xD7A4, false},  // Hangul syllables
        {0xFF00, false}, {0xFF01, true},   {0xFF60, true},   {0xFF61, false},  // full- and half-width forms
        {0xFFE0, true},  {0xFFE6, true},   {0xFFE7, false},  {0x1F600, true}, {0x1F6FF, false},
        {0x1FFFF, false}, {0x20000, true}, {0x3FFFD, true},  {0x3FFFE, false}, {0xE0001, false},
        {0x00E9, false}, {0x0041, false},  {0x10FFFF, false},
    };
    for (const auto& [codePoint, wide] : cases) {
        // The cast makes the stream print a number, in hex after std::hex; a char32_t has no such
        // output of its own.
        EXPECT_EQ(isEastAsianWide(codePoint), wide) << std::hex << "U+" << static_cast<std::uint32_t>(codePoint);
    }
}

// The nonspacing and enclosing marks (Mn, Me) of Unicode's basic plane, by Python's own data.
std::set<char32_t> unicodeMarks() {
    std::set<char32_t> marks;
    FILE* const listed = popen("python3 -c \"import unicodedata as u; print(*[c for c in range(0x10000) "
                               "if u.category(chr(c)) in ('Mn', 'Me')])\"", "r");
    if (listed == nullptr) return marks;
    unsigned long codePoint = 0;
    while (std::fscanf(listed, "%lu", &codePoint) == 1) marks.insert(static_cast<char32_t>(codePoint));
    pclose(listed);
    return marks;
}

// True when "a" and the character `bytes` fit a window of one column.
bool fitsOneColumn(const std::string& bytes, const TextEncoding& game) {
    const std::string line = "a" + bytes;
    return measureMessage({1, std::nullopt}, {line}, nullptr, game).empty();
}

// Every mark takes no column, in every code page the game may run in and in UTF-8, by one rule:
// Thai's vowels and tones as Hebrew's points and Latin's accents. Every other character takes one.
TEST(MessageWindow, EveryMarkOfEveryCodePagesTableTakesNoColumn) {
    const std::set<char32_t> marks = unicodeMarks();
    ASSERT_GT(marks.size(), 1000u) << "python3 and its unicodedata are needed";
    for (const char* name : {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                             "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-874",
                             "iso-8859-1", "iso-8859-5", "iso-8859-6", "iso-8859-7", "iso-8859-8", "iso-8859-9",
                             "iso-8859-13", "iso-8859-15", "koi8-r", "koi8-u", "shift_jis", "gbk", "big5", "euc-kr"}) {
        const TextEncoding& game = encoding(name);
        const CharacterTable& table = game.table();
        std::size_t marksSeen = 0;
        const auto check = [&](const std::string& bytes, char32_t codePoint) {
            if (codePoint == CharacterTable::none || codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) return;
            const bool mark = marks.count(codePoint) > 0;
            marksSeen += mark ? 1 : 0;
            // a double-byte character takes two columns: it fits one only if it is a mark
            EXPECT_EQ(fitsOneColumn(bytes, game), mark) << name << " U+" << std::hex << static_cast<unsigned>(codePoint);
        };
        for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
            if (!table.lead[byte]) check(std::string(1, static_cast<char>(byte)), table.single[byte]);
        }
        for (unsigned lead = 0x80; lead <= 0xFF && !table.pairs.empty(); ++lead) {
            for (unsigned trail = 0; trail <= 0xFF && table.lead[lead]; ++trail) {
                check(std::string{static_cast<char>(lead), static_cast<char>(trail)}, table.pair(lead, trail));
            }
        }
        if (std::string_view(name) == "windows-874") {
            EXPECT_EQ(marksSeen, 16u);  // U+0E31, U+0E34-0E3A, U+0E47-0E4E
        }
    }
    std::string utf8;
    for (const char32_t mark : marks) {
        utf8.clear();
        appendUtf8(utf8, mark);
        EXPECT_TRUE(fitsOneColumn(utf8, encoding("utf-8"))) << std::hex << static_cast<unsigned>(mark);
    }
}

TEST(MessageWindow, WithItsShortestValuesALineShowsANumberAsOneDigitAndATextAsNothing) {
    struct Case {
        std::string_view line;
        std::string_view text;
        std::vector<std::size_t> widerAt;
        bool textLeftOut;
    };
    const Case cases[] = {
        {"Gold: \\V[12] now", "Gold: 1 now", {6}, false},
        {"\\b[4]/\\b[5]", "1/1", {}, false},  // a switch is 0 or 1: exactly one column
        {"Hi \\N[\\V[3]]!", "Hi !", {3}, true},  // the inner escape first; the name is unknown
        {"\\V[\\V[3]]", "1", {0}, false},      // a variable named by a variable: still a number
        {"\\b[\\V[3]]", "1", {}, false},
        {"One\\nTwo\\n", "One\nTwo\n", {}, false},
        {"\\V[\\n+12]x", "1x", {0}, false},    // the line break inside the number is white space
        {"\\n[1] and \\b[4] \\a[2]\\A[2]\\i[1]\\I[1]\\F[3]\\f[3]\\e[5]\\E[5]\\d[1]\\D[1]\\v[1]", " and 1 1", {0, 7}, true},
        {"\\C[2]red\\c \\X[5] \\B[4]", "\\C[2]red\\c \\X[5] \\B[4]", {}, false},  // no value: shown as written
        {"\\C[\\V[1]]x", "\\C[1]x", {3}, false},
        {"ab\\V[12]]", "ab1]", {2}, false},   // an escape ends at the first ']'
        {"\\V(12]", "1", {0}, false},
        // a value after '\n' makes it a line break unless it begins with '[', as the game reads it
        {"\\N[3] \\N[5]  \\n\\N[1][", "   \n[", {0, 1, 4}, true},
        {"\\n\\V[1]", "\n1", {1}, false},
        // the game's error stops the expansion where it stands
        {"\\N[1] \\V[0]", "\\N[1] \\V[0]", {}, false},
    };
    for (const Case& example : cases) {
        const LineWithShortestValues shortest = withShortestValues(example.line, encoding("windows-1252"));
        EXPECT_EQ(shortest.text, example.text) << example.line;
        EXPECT_EQ(shortest.widerAt, example.widerAt) << example.line;
        EXPECT_EQ(shortest.textLeftOut, example.textLeftOut) << example.line;
    }

    const LineWithShortestValues shortest = withShortestValues("ab\\ncd\\V[1]e\\N[2]f", encoding("windows-1252"));
    EXPECT_EQ(shortest.text, "ab\ncd1ef");
    EXPECT_THAT(shortest.offsets, ElementsAre(0, 1, 2, 4, 5, 6, 11, 17));
}

TEST(MessageWindow, ALongLineIsExpandedAsAShortOne) {
    std::string line;
    std::string text;
    while (line.size() < 4000) {
        line += "ab\\V[12]\\N[1]\\n";
        text += "ab1\n";
    }
    EXPECT_EQ(withShortestValues(line, encoding("windows-1252")).text, text);
    EXPECT_EQ(withShortestValues(line, encoding("windows-1252")).offsets.size(), text.size());
}

// Measures one message in windows-1252, where a plain byte is one column, so expected widths can
// be counted from the literals. `written` holds the lines as they stand in the file, `shown` the
// same with the game's values put in. With `shown` null the escapes are taken out and the messages
// say "at least". The views own nothing, so the strings behind them have to outlive the call.
std::vector<WindowFinding> measured(const MessageWindow& window, std::vector<std::string_view> written,
                                    const std::vector<std::string_view>* shown = nullptr) {
    return measureMessage(window, written, shown, encoding("windows-1252"));
}

TEST(MessageWindow, ALineWiderThanTheWindowIsAWarningNamingItsWidthAndTheLimit) {
    const MessageWindow window{10, std::nullopt};
    for (const std::size_t width : {std::size_t{1}, std::size_t{10}}) {
        EXPECT_THAT(measured(window, {std::string(width, 'x')}), IsEmpty()) << width;
    }
    const std::string eleven(11, 'x');
    const std::vector<WindowFinding> past = measured(window, {eleven});
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past[0].message,
              "the line takes 11 columns, the window 10: write \\n before 'x'");
    const std::string forty(40, 'x');
    const std::vector<std::string_view> shown{forty};
    const std::vector<WindowFinding> far = measured(window, {"\\N[1]"}, &shown);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_THAT(far[0].message, HasSubstr("the line takes 40 columns, the window 10"));

    // each line of the window on its own, at the place where it passes the window
    const std::vector<WindowFinding> lines = measured(window, {"short\\n" + eleven + "\\nshort", "tiny", eleven});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].messageLine, 0u);
    EXPECT_EQ(lines[0].offset, 17u);
    EXPECT_EQ(lines[1].messageLine, 2u);
    EXPECT_EQ(lines[1].offset, 10u);
}

// The warning stands where the line is best broken, and names the text there: before the word
// that passes the window's last column, or before the character that passes it where no blank
// stands before it; a value's digit is placed at its escape.
TEST(MessageWindow, ALineTooWideIsToBeBrokenBeforeTheWordThatPassesTheWindow) {
    const MessageWindow window{12, std::nullopt};
    struct Case {
        std::string line;
        std::size_t offset;
        std::string word;
    };
    const Case cases[] = {
        {"Gold for a brave one", 11, "brave"},
        {"Gold for the brave", 9, "the"},  // the blank after 'the' would pass the window too
        {"Goldforthebrave", 12, "ave"},
        {"Gold: \\V[12] for all", 17, "all"},
        {"Goldforthebr\\V[12]", 12, "\\V[12]"},
        {"Gold for\\C[2] the brave", 14, "the"},  // a colour code takes no column
    };
    for (const Case& example : cases) {
        const std::vector<WindowFinding> findings = measured(window, {example.line});
        ASSERT_EQ(findings.size(), 1u) << example.line;
        EXPECT_EQ(findings[0].offset, example.offset) << example.line;
        EXPECT_THAT(findings[0].message, EndsWith("before '" + example.word + "'")) << example.line;
    }
    // a double-byte character takes two columns: the one that passes the window
    const std::string japanese = "\x83\x5C\x81\x5B\x83\x68\x82\xF0\x8E\xE8\x82\xC9\x93\xFC\x82\xEA\x82\xBD";  // ソードを手に入れた
    const std::vector<WindowFinding> wide = measureMessage(window, {japanese}, nullptr, encoding("shift_jis"));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].offset, 12u);
    EXPECT_THAT(wide[0].message, EndsWith("before '\xE5\x85\xA5\xE3\x82\x8C\xE3\x81\x9F'"));  // 入れた
    // no line begins with a Japanese comma: the break comes before the character before it
    const std::string greeting = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x83\x41";  // こんにちは、ア
    const std::vector<WindowFinding> comma = measureMessage({10, std::nullopt}, {greeting}, nullptr, encoding("shift_jis"));
    ASSERT_EQ(comma.size(), 1u);
    EXPECT_EQ(comma[0].offset, 8u);
    EXPECT_THAT(comma[0].message, EndsWith("before '\xE3\x81\xAF\xE3\x80\x81\xE3\x82\xA2'"));  // は、ア
}

TEST(MessageWindow, AMessageOfMoreLinesThanTheWindowIsAWarningWhereTheFirstLineTooManyBegins) {
    const MessageWindow window{std::nullopt, 4};
    EXPECT_THAT(measured(window, {"1"}), IsEmpty());
    EXPECT_THAT(measured(window, {"1\\n2", "3\\n4"}), IsEmpty());
    EXPECT_THAT(measured(window, {"1\\n2\\n3\\n4\\n"}), IsEmpty());  // a break at the very end shows no line

    const std::vector<WindowFinding> five = measured(window, {"1\\n2", "3\\n4\\n5"});
    ASSERT_EQ(five.size(), 1u);
    EXPECT_EQ(five[0].messageLine, 1u);
    EXPECT_EQ(five[0].offset, 6u);
    const std::string fiveLines =
        "the message has 5 lines, the window 4: begin a new message here";
    EXPECT_EQ(five[0].message, fiveLines);
    // a name may hold line breaks of its own; a number never does
    EXPECT_EQ(measured(window, {"1\\n2\\V[1]", "3\\n4\\n5"})[0].message, fiveLines);
    EXPECT_EQ(measured(window, {"1\\n2", "3\\n4\\n\\N[1]5"})[0].message,
              "the message has at least 5 lines, the window 4: begin a new message here");

    std::string sixteen = "1";
    for (int line = 2; line <= 16; ++line) sixteen += "\\n" + std::to_string(line);
    const std::vector<std::string_view> shown{"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16"};
    const std::vector<WindowFinding> far = measured(window, {sixteen}, &shown);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0].offset, sixteen.find("5"));
    EXPECT_THAT(far[0].message, StartsWith("the message has 16 lines, the window 4"));
}

// Without the game's values a number counts one digit and a text none: the width is a lower
// bound, exact where no value may show wider.
TEST(MessageWindow, WithoutTheGamesValuesEachLineIsMeasuredWithTheFewestColumnsOfItsValues) {
    const MessageWindow window{50, std::nullopt};
    const std::string letters(50, 'x');
    const std::string exact = "the line takes 51 columns, the window 50";
    const std::string atLeast = "the line takes at least 51 columns, the window 50";
    const std::pair<std::string, std::string> cases[] = {
        {letters, ""},
        {letters + "\\b[4]", exact},           // '0' or '1' in every game state
        {"\\b[\\V[3]]" + letters, exact},
        {letters + "\\V[1]", atLeast},         // one digit at least; '-15' takes three
        {"\\V[\\V[3]]" + letters, atLeast},
        {letters + "\\N[1]", ""},              // a name may be empty
        {letters + "\\N[\\V[3]]", ""},
        {letters + "\\N[\\V[3]]x", atLeast},
        {letters + "\\C[\\V[3]]\\S[1]", ""},  // the host's codes take no columns
        {"\\V[1]\\n" + letters + "y", exact},  // the value stands in the line before
        {letters + "\\b[1]\\n\\V[1]", exact},
    };
    for (const auto& [line, message] : cases) {
        const std::vector<WindowFinding> findings = measured(window, {line});
        if (message.empty()) {
            EXPECT_THAT(findings, IsEmpty()) << line;
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << line;
        EXPECT_THAT(findings[0].message, StartsWith(message + ": write \\n before")) << line;
    }
}

TEST(MessageWindow, WithTheGamesValuesTheLinesThePlayerSeesAreMeasured) {
    const MessageWindow window{12, 2};
    // the value counts, and the line after the break is placed after its '\n'
    const std::vector<std::string_view> shown{"Hi\nAlexander the Great"};
    const std::vector<WindowFinding> wide = measured(window, {"Hi\\n\\N[1]"}, &shown);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].offset, 4u);
    EXPECT_THAT(wide[0].message, HasSubstr("the line takes 19 columns, the window 12"));

    // a value that brings line breaks of its own: its lines are placed at the start of the message line
    const std::vector<std::string_view> broken{"a\nb\nc"};
    const std::vector<WindowFinding> lines = measured(window, {"\\N[2]"}, &broken);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].offset, 0u);
    EXPECT_THAT(lines[0].message, HasSubstr("the message has 3 lines, the window 2"));
}

// The options and the run: files of a temporary folder.
class MessageWindowRun : public CheckRunFixture {};

TEST_F(MessageWindowRun, WidthAndLinesAreOffUnlessGivenAndTakeANumberOfAtLeastOne) {
    const std::string texts = file("texts.txt", std::string(200, 'x') + "\\n2\\n3\\n4\\n5\\n6\n");
    const std::string clean = "1 file, 1 message: 0 errors, 0 warnings (code page windows-1252)\nNo problems found.\n";
    EXPECT_EQ(run({texts}), exitClean);
    EXPECT_EQ(out_, clean);
    EXPECT_EQ(run({"--width=200", "--lines", "6", texts}), exitClean);
    EXPECT_EQ(out_, clean);
    EXPECT_EQ(run({"--width", "199", "--lines=5", "--werror", texts}), exitFindings);
    EXPECT_THAT(out_, HasSubstr("0 errors, 2 warnings"));

    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--width", "0"}, "--width takes a whole number of columns of at least 1, not '0'"},
        {{"--lines=-1"}, "--lines takes a whole number of lines of at least 1, not '-1'"},
        {{"--width", "40x"}, "--width takes a whole number of columns of at least 1, not '40x'"},
        {{"--width="}, "--width needs a value, the message window's columns, such as 50: write --width COLUMNS"},
        {{"--lines", "99999999999999999999999"}, "--lines takes a whole number of lines of at least 1"},
    };
    for (const auto& [options, says] : refused) {
        std::vector<std::string> arguments = options;
        arguments.push_back(texts);
        EXPECT_EQ(run(arguments), exitUsage) << options[0];
        EXPECT_THAT(errors_, HasSubstr(says));
        EXPECT_EQ(out_, "");
    }
    EXPECT_EQ(run({texts, "--lines"}), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("--lines needs a value"));
    EXPECT_EQ(run({"--help"}), exitClean);
    EXPECT_THAT(out_, HasSubstr("  --width COLUMNS "));
    EXPECT_THAT(out_, HasSubstr("  --lines LINES "));
}

TEST_F(MessageWindowRun, AWarningStandsAtTheLineThatDoesNotFitWithTheFilesLine) {
    const std::string texts =
        file("texts.txt", "Gold: \\V[12] coins\\nThe winner is \\N[1], hurray!\nBroken \\V[3 and a long tail\n");
    EXPECT_EQ(run({"--width", "16", texts}), exitFindings);
    // "Gold: 1 coins" fits; "The winner is , hurray!" does not, even without the name: it is to
    // be broken before "hurray!", where the caret stands
    EXPECT_EQ(out_, texts + ":1:42: warning: the line takes at least 23 columns, the window 16: "
                            "write \\n before 'hurray!' [window-width]\n"
                            "   1 | Gold: \\V[12] coins\\nThe winner is \\N[1], hurray!\n"
                            "     |                                          ^\n" +
                        texts + ":1:42: note: The window is --width columns wide. A character that the game's code page holds in two bytes, or a full-width one, takes two "
                                "columns; colour and speed codes take none. Without --state a number counts one digit and "
                                "a name or other text none, so that the line is at least as wide as said; with --state it "
                                "is measured as the player sees it. (quillfold-check --explain window-width)\n" +
                        texts + ":2:8: error: Missing closing bracket \xC2\xBB]\xC2\xAB! [missing-bracket]\n"
                                "   2 | Broken \\V[3 and a long tail\n"
                                "     |        ^\n" +
                        texts + ":2:8: note: Before the message the game shows its error dialog, which names the event "
                                "and its line: Yes lets the game go on, and shows the message as written from the faulty "
                                "line on; No ends the game. (quillfold-check --explain missing-bracket)\n"
                                "1 file, 2 messages: 1 error, 1 warning (code page windows-1252)\n");

    const std::string state = file("state.json", "{\"actors\": {\"1\": {\"name\": \"Al\"}}, \"variables\": {\"12\": 123456789}}");
    EXPECT_EQ(run({"--width", "16", "--state", state, texts}), exitFindings);
    // "Gold: 123456789 coins", "The winner is Al, hurray!": the lines the player sees, each named
    // at its start, and the place of the break by its text
    EXPECT_THAT(out_, HasSubstr(texts + ":1:1: warning: the line takes 21 columns, the window 16: "
                                        "write \\n before 'coins' [window-width]\n"));
    EXPECT_THAT(out_, HasSubstr(texts + ":1:21: warning: the line takes 25 columns, the window 16: "
                                        "write \\n before 'Al,' [window-width]\n"));
    EXPECT_THAT(out_, HasSubstr("1 error, 2 warnings"));
}

TEST_F(MessageWindowRun, InAPoFileTheTranslationsAreMeasuredAndNotTheOriginals) {
    const std::string po = file("ja.po",
                                "msgid \"\"\n"
                                "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\n"
                                "msgid \"A rather long original line\"\n"
                                "msgstr \"\xE9\x95\xB7\xE3\x81\x84\xE8\xA1\x8C\"\n"  // 長い行: six columns
                                "\n"
                                "msgid \"Untranslated, and far too long for it\"\n"
                                "msgstr \"\"\n"
                                "\n"
                                "#, fuzzy\n"
                                "msgid \"One\\nTwo\"\n"
                                "msgstr \"\xE4\xB8\x80\\n\xE4\xBA\x8C\\\\n\xE4\xB8\x89\"\n");  // 一 / 二 / 三
    EXPECT_EQ(run({"--encoding", "utf-8", "--width", "6", "--lines", "2", po}), exitClean);
    EXPECT_EQ(out_, po + ":12:16: warning: the message has 3 lines, the window 2: begin a new message here [window-lines]\n"
                         "  12 | msgstr \"\xE4\xB8\x80\\n\xE4\xBA\x8C\\\\n\xE4\xB8\x89\"\n"
                         "     |                  ^\n" +
                     po + ":12:16: note: The window holds --lines lines. Each \\n and each line of the message begins a line of the window. Without "
                          "--state the line breaks that a name or other text may hold are not counted, so that the "
                          "message has at least as many lines as said. (quillfold-check --explain window-lines)\n"
                          "1 file, 3 messages: 0 errors, 1 warning, 1 fuzzy entry not compared (code page utf-8)\n");
    // 長い: four columns of five; 行 passes the window
    EXPECT_EQ(run({"--encoding", "utf-8", "--width", "5", po}), exitClean);
    EXPECT_THAT(out_, HasSubstr(po + ":5:11: warning: the line takes 6 columns"));
    // the same characters in the game's Shift_JIS are double-byte
    EXPECT_EQ(run({"--encoding", "shift_jis", "--width", "5", po}), exitClean);
    EXPECT_THAT(out_, HasSubstr(po + ":5:11: warning: the line takes 6 columns"));
    EXPECT_THAT(out_, HasSubstr("1 warning"));
}

// The preview shows the lines of the window that --lines counts: a message line that ends in
// the escape '\n' is followed by an empty line before the next message line, and the line
// after a break at the very end of the message shows nothing.
TEST_F(MessageWindowRun, ThePreviewShowsTheLinesThatLinesCounts) {
    const std::string state = file("state.json", "{}");
    const std::string po = file("de.po",
                                "msgid \"\"\n"
                                "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\n"
                                "msgid \"One\\n\"\n"
                                "\"Two\"\n"
                                "msgstr \"Eins\\\\n\\n\"\n"
                                "\"Zwei\"\n"
                                "\n"
                                "msgid \"Three\\n\"\n"
                                "msgstr \"Drei\\\\n\\n\"\n"
                                "\n"
                                "msgid \"Four\\n\"\n"
                                "msgstr \"Vier\\n\"\n");
    EXPECT_EQ(run({"--state", state, "--lines", "2", po}), exitClean);
    EXPECT_EQ(out_, po + ":7:2: warning: the message has 3 lines, the window 2: begin a new message here [window-lines]\n"
                         "   7 | \"Zwei\"\n"
                         "     |  ^\n" +
                         po + ":7:2: note: The window holds --lines lines. Each \\n and each line of the message begins a line of the window. Without "
                              "--state the line breaks that a name or other text may hold are not counted, so that the "
                              "message has at least as many lines as said. (quillfold-check --explain window-lines)\n"
                         "[" + po + ", line 6] the player sees:\n"
                         "  | Eins\n"
                         "  |\n"
                         "  | Zwei\n"
                         "[" + po + ", line 10] the player sees:\n"
                         "  | Drei\n"
                         "  |\n"
                         "[" + po + ", line 13] the player sees:\n"
                         "  | Vier\n"
                         "1 file, 3 messages: 0 errors, 1 warning (code page windows-1252)\n");
    EXPECT_EQ(run({"--state", state, "--lines", "1", po}), exitClean);
    EXPECT_THAT(out_, HasSubstr(po + ":10:16: warning: the message has 2 lines, the window 1"));
    EXPECT_THAT(out_, HasSubstr("0 errors, 2 warnings"));
}

TEST_F(MessageWindowRun, CompareMeasuresTheTranslationAndJsonCarriesTheWarning) {
    const std::string original = file("en.txt", "A line that is too wide\n");
    const std::string translated = file("de.txt", "Kurz\nEine Zeile, die zu breit ist\n");
    EXPECT_EQ(run({"--compare", "--width", "10", "--format=json", original, translated}), exitFindings);
    const nlohmann::json findings = nlohmann::json::parse(out_);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0], nlohmann::json({{"file", translated},
                                           {"line", 2},
                                           {"column", 6},
                                           {"byteColumn", 6},
                                           {"severity", "warning"},
                                           {"message", "the line takes 28 columns, the window 10: "
                                                       "write \\n before 'Zeile,'"},
                                           {"name", "window-width"},
                                          {"escape", nullptr}}));
    EXPECT_THAT(findings[1]["message"].get<std::string>(), HasSubstr("2 lines, but"));
}

// A message's window warnings come after its other findings, the comparison's too, in text and JSON.
TEST_F(MessageWindowRun, TheWindowsWarningsFollowTheTranslationsFindings) {
    const std::string po = file("de.po",
                                "msgid \"\"\n"
                                "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\n"
                                "msgid \"Gold \\\\V[12]\"\n"
                                "msgstr \"Gold und noch mehr Gold \\\\V[13]\"\n");
    const std::string translated = file("de.txt", "Gold und noch mehr Gold \\V[13]\n");
    const std::string original = file("en.txt", "Gold \\V[12]\n");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--width", "10", po}, std::vector<std::string>{"--width", "10", "--compare", original, translated}}) {
        std::vector<std::string> json = arguments;
        json.insert(json.begin(), "--format=json");
        EXPECT_EQ(run(json), exitFindings);
        const nlohmann::json findings = nlohmann::json::parse(out_);
        ASSERT_EQ(findings.size(), 3u) << out_;  // the change, its note, the window
        EXPECT_EQ(findings[0]["name"], "escape-changed");
        EXPECT_EQ(findings[2]["name"], "window-width");
        EXPECT_EQ(run(arguments), exitFindings);
        EXPECT_LT(out_.find("[escape-changed]"), out_.find("[window-width]")) << out_;
    }
}

}  // namespace
}  // namespace quillfold::check
