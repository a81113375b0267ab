#include "tools/quillfold-check/po_reader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillfold::check {
namespace {

constexpr std::string_view sample =
    "# translator comment\n"
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n"
    "#: Map001/EV005\n"
    "#, fuzzy, c-format\n"
    "msgctxt \"shop\"\n"
    "msgid \"Gold: \\\\V[12]\\nHero: \\\\N[1]\"\n"
    "msgstr \"\"\r\n"
    "\"Gold: \\\\V[12]\\n\"\n"
    "  \"\\101\\x42\\t\\\"q\\\"\"\n"
    "\n"
    "msgid \"one \\\\b[4]\"\n"
    "msgid_plural \"many \\\\b[4]\"\n"
    "msgstr[0] \"eins\"\n"
    "msgstr[1] \"viele \\\\b[4]\"\n"
    "#~ msgid \"obsolete\"\n"
    "#~ msgstr \"veraltet\"\n";

TEST(PoReader, ReadsEntriesWithContextPluralsMultiLineStringsAndCEscapes) {
    const PoFile po = readPoFile(sample);
    EXPECT_TRUE(po.problems.empty());
    EXPECT_EQ(po.charset, "UTF-8");
    ASSERT_EQ(po.entries.size(), 3u);
    EXPECT_TRUE(po.entries[0].isHeader());

    const PoEntry& shop = po.entries[1];
    EXPECT_EQ(shop.line, 8u);
    EXPECT_TRUE(shop.fuzzy);
    ASSERT_TRUE(shop.context);
    EXPECT_EQ(shop.context->text, "shop");
    EXPECT_EQ(shop.original.text, "Gold: \\V[12]\nHero: \\N[1]");
    ASSERT_EQ(shop.translations.size(), 1u);
    EXPECT_EQ(shop.translations[0].text, "Gold: \\V[12]\nAB\t\"q\"");

    const PoEntry& plural = po.entries[2];
    EXPECT_FALSE(plural.fuzzy);
    ASSERT_EQ(plural.translations.size(), 2u);
    EXPECT_EQ(plural.originalOf(0).text, "one \\b[4]");
    EXPECT_EQ(plural.originalOf(1).text, "many \\b[4]");
    EXPECT_EQ(plural.translations[1].text, "viele \\b[4]");
}

TEST(PoReader, EachByteKnowsItsLineAndTheColumnOfItsEscapeSequence) {
    const PoFile po = readPoFile(sample);
    const SourceText& translation = po.entries[1].translations[0];
    EXPECT_EQ(translation.start.line, 11u);  // the empty first piece gives no position
    // "Gold: \\V[12]" on line 11: the backslash the game sees is the first of the two in the file
    EXPECT_EQ(translation.positions[6].line, 11u);
    EXPECT_EQ(translation.positions[6].column, 7u);
    EXPECT_EQ(translation.positions[7].column, 9u);
    // "\101" on line 12 after two blanks and the quote
    const std::size_t letterA = translation.text.find('A');
    EXPECT_EQ(translation.positions[letterA].line, 12u);
    EXPECT_EQ(translation.positions[letterA].column, 3u);
    EXPECT_EQ(translation.positions[letterA + 1].column, 7u);
}

TEST(PoReader, ReportsAndSkipsLinesItCannotRead) {
    const PoFile po = readPoFile(
        "msgid \"a\"\n"
        "msgstr \"open\n"
        "msgid \"b\"\n"
        "msgstr \"\\q\"\n"
        "bogus \"x\"\n"
        "\"stray\"\n"
        "msgid \"c\"\n"
        "msgstr \"ok\" tail\n");
    std::vector<std::size_t> lines;
    for (const PoProblem& problem : po.problems) lines.push_back(problem.position.line);
    EXPECT_THAT(lines, ::testing::ElementsAre(2u, 4u, 5u, 6u, 8u));
    EXPECT_EQ(po.entries.size(), 3u);
}

}  // namespace
}  // namespace quillfold::check
