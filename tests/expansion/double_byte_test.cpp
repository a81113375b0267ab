// Line expansion in the ANSI code pages of Japanese, Chinese and Korean Windows: a character
// is read whole, so its second byte is never a backslash nor a closing ']'. Each row is held
// to its expected line, behind a long plain prefix (a split line) too, and to the plain
// reference scan; mixed lines long and short are held to the reference scan as well.

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "expansion/lead_bytes.hpp"
#include "expansion_outcome.hpp"
#include "fake_game.hpp"
#include "fuzz/reference_scan.hpp"
#include "standin/code_pages.hpp"
#include "test_names.hpp"

namespace quillfold::expansion {
namespace {

using test_support::ExpansionOutcome;
using test_support::expandWith;
using test_support::FakeGame;
using test_support::visible;
using Kind = EscapeError::Kind;

LeadBytes leadBytesOf(std::uint32_t codePage) { return standin::leadBytesOf(standin::ansiCodePage(codePage)); }

// Shift-JIS (932): ソ 83 5C, 表 95 5C, ゾ 83 5D, ー 81 5B, ド 83 68, ン 83 93, ビ 83 72, and
// ぁ 82 9F, whose second byte is itself in a lead-byte range.
const std::string so = "\x83\x5C";
const std::string hyou = "\x95\x5C";
const std::string zo = "\x83\x5D";
const std::string soodo = so + "\x81\x5B\x83\x68";
const std::string nbi = "\x83\x93\x83\x72";
const std::string xa = "\x82\x9F";
// GBK (936): 籠 BB 5C, 郵 E0 5D; Big5 (950): 功 A5 5C, 包 A5 5D; Unified Hangul (949): 가 B0 A1.
const std::string long936 = "\xBB\x5C";
const std::string you936 = "\xE0\x5D";
const std::string gong950 = "\xA5\x5C";
const std::string bao950 = "\xA5\x5D";
const std::string ga949 = "\xB0\xA1";

// Variable 3 holds 2 and 12 holds 350; actor 1 is 'Alex', actor 5 'ソ', actor 6 'A' and a
// lead byte with nothing after it, actor 8 'ソ\V[3]'.
FakeGame doubleByteGame() {
    FakeGame game;
    game.variables = {{3, 2}, {12, 350}};
    game.actors = {{1, {"Alex", ""}}, {5, {so, ""}}, {6, {"A\x83", ""}}, {8, {so + "\\V[3]", ""}}};
    return game;
}

struct Row {
    std::uint32_t codePage;
    std::string lineIn;
    std::string lineOut;  // for an error row, the line when the error is raised
    std::optional<Kind> error;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.codePage << ": " << visible(row.lineIn) << " -> " << visible(row.lineOut);
}

Row expands(std::uint32_t codePage, std::string lineIn, std::string lineOut) {
    return {codePage, std::move(lineIn), std::move(lineOut), std::nullopt};
}
Row fails(std::uint32_t codePage, std::string line, Kind error) { return {codePage, line, line, error}; }

const std::vector<Row> doubleByteTable{
    expands(932, soodo, soodo),
    expands(932, soodo + "\\V[12]", soodo + "350"),
    expands(932, "\\V[12]" + soodo, "350" + soodo),
    expands(932, hyou, hyou),  // at the end of the line: no lone backslash
    expands(932, "\\V[12]" + hyou, "350" + hyou),
    expands(932, "\\N[5]\\N[5]", so + so),  // a value that holds ソ
    // The value's own escape is re-scanned; the second byte of its ソ is no backslash.
    expands(932, "\\N[8]", so + "2"),
    fails(932, so + "\\V[3", Kind::missingClosingBracket),
    fails(932, so + "\\V[0]", Kind::pointingToZeroOrBelow),
    fails(932, hyou + "\\[", Kind::missingTokenBeforeBracket),
    fails(932, hyou + "\\", Kind::missingClosingBracket),  // a real backslash alone at the end
    // A lead byte right before an ASCII 0x5C: that byte is its second byte, no backslash.
    expands(932, "\x83\\V[12]", "\x83\\V[12]"),
    expands(932, so + "\\n" + so, so + "\n" + so),
    fails(932, "\\V[3" + zo + nbi, Kind::missingClosingBracket),  // ゾ closes nothing
    expands(932, "\\V[3]" + zo + nbi, "2" + zo + nbi),
    expands(932, xa + "\\V[12]" + xa, xa + "350" + xa),
    // The code letter is the first byte of ソ, and its second byte the skipped opening byte.
    fails(932, "\\" + so + "[1]", Kind::pointingToZeroOrBelow),
    expands(932, "\\V[12]\x83", "350\x83"),  // a lead byte as the line's last byte
    // A value whose last byte is a lead byte takes the byte after it as its second byte: the
    // ']' after it closes nothing, and the ']' of a ゾ after it closes the escape.
    {932, "\\V[3\\N[6]]", "\\V[3A\x83]", Kind::missingClosingBracket},
    expands(932, "\\V[3\\N[6]" + zo, "2"),
    expands(936, long936 + "\\V[12]" + long936, long936 + "350" + long936),
    fails(936, "\\V[3" + you936, Kind::missingClosingBracket),
    expands(950, gong950 + "\\V[12]" + gong950, gong950 + "350" + gong950),
    fails(950, "\\V[3" + bao950, Kind::missingClosingBracket),
    fails(950, gong950 + "\\V[3", Kind::missingClosingBracket),
    expands(949, ga949 + "\\V[12]" + ga949 + "\\n" + ga949, ga949 + "350" + ga949 + "\n" + ga949),
    expands(949, "\xB0\\V[12]", "\xB0\\V[12]"),
};

ExpansionOutcome expandIn(std::uint32_t codePage, const std::string& line, FakeGame& game) {
    const LeadBytes leadBytes = leadBytesOf(codePage);
    return expandWith(line, [&](std::string& text) { expandLine(text, game, leadBytes); });
}

class DoubleByteTable : public ::testing::TestWithParam<Row> {};

TEST_P(DoubleByteTable, givesTheRowsLine) {
    const Row& row = GetParam();
    FakeGame game = doubleByteGame();
    const ExpansionOutcome outcome = expandIn(row.codePage, row.lineIn, game);
    EXPECT_EQ(outcome.error, row.error);
    EXPECT_EQ(visible(outcome.line), visible(row.lineOut));
}

TEST_P(DoubleByteTable, givesTheSameBehindALongPlainPrefix) {
    const Row& row = GetParam();
    const std::string prefix(1000, '.');
    FakeGame game = doubleByteGame();
    const ExpansionOutcome outcome = expandIn(row.codePage, prefix + row.lineIn, game);
    EXPECT_EQ(outcome.error, row.error);
    EXPECT_EQ(visible(outcome.line), visible(prefix + row.lineOut));
}

INSTANTIATE_TEST_SUITE_P(Characters, DoubleByteTable, ::testing::ValuesIn(doubleByteTable),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             return "cp" + std::to_string(row.param.codePage) + "_" + std::to_string(row.index);
                         });

// Without lead bytes nothing changes: the second byte of ソ is a backslash, as ever.
TEST(DoubleByteReading, noLeadBytesReadsByteByByte) {
    FakeGame game = doubleByteGame();
    const ExpansionOutcome outcome =
        expandWith(hyou, [&](std::string& text) { expandLine(text, game, LeadBytes{}); });
    EXPECT_EQ(outcome.error, Kind::missingClosingBracket);
}

struct StepLog final : ScanObserver {
    std::vector<std::string> steps;
    void escapeFound(std::size_t at, char code) override { steps.push_back("f" + std::to_string(at) + code); }
    void lineBreak(std::size_t at) override { steps.push_back("b" + std::to_string(at)); }
    void escapeEvaluated(std::size_t at, char code, std::uint32_t consumed, std::size_t length) override {
        steps.push_back("e" + std::to_string(at) + code + std::to_string(consumed) + "/" + std::to_string(length));
    }
};

// Lines of escapes, characters whose second byte is 0x5C or 0x5D, lone lead bytes, brackets
// and values that end inside a character, short and long, in 932 and 936: the line, the error,
// the lookups and the steps are the reference scan's.
TEST(DoubleByteReading, mixedLinesFollowTheReferenceScan) {
    const std::vector<std::string> pieces{"\\V[3]", "\\N[6]", "\\N[8]", "\\N[5]", "\\C[1]", "\\X[1", "\\n",
                                          so,       zo,       hyou,     xa,       "\x83",   "\xE0", "]",
                                          "\\",     "[",      "a",      "3",      long936,  you936};
    std::mt19937 random(30);
    for (const std::uint32_t codePage : {932u, 936u}) {
        const LeadBytes leadBytes = leadBytesOf(codePage);
        for (int lineNumber = 0; lineNumber < 400; ++lineNumber) {
            const std::size_t count = lineNumber % 4 == 0 ? 400 : random() % 40;
            std::string line;
            for (std::size_t piece = 0; piece < count; ++piece) line += pieces[random() % pieces.size()];
            SCOPED_TRACE(std::to_string(codePage) + ": " + visible(line));

            FakeGame moduleGame = doubleByteGame();
            StepLog moduleSteps;
            const ExpansionOutcome outcome =
                expandWith(line, [&](std::string& text) { expandLine(text, moduleGame, moduleSteps, leadBytes); });
            FakeGame referenceGame = doubleByteGame();
            StepLog referenceSteps;
            const fuzz::ReferenceOutcome reference =
                fuzz::expandWithReference(line, referenceGame, referenceSteps, leadBytes);
            ASSERT_EQ(visible(outcome.line), visible(reference.line));
            ASSERT_EQ(outcome.error, reference.error);
            ASSERT_EQ(moduleGame.calls, referenceGame.calls);
            ASSERT_EQ(moduleSteps.steps, referenceSteps.steps);
        }
    }
}

}  // namespace
}  // namespace quillfold::expansion
