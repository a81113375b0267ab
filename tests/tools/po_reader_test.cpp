/*
 * Feeds PO text written as string literals to readPoFile and checks what comes back: the entries
 * with their unescaped bytes, the problems with their lines, and the place in the file that a
 * given byte came from. One PoFile holds both entries and problems, so a faulty input is also
 * checked for what could still be read. A string read this way is then converted to the game's
 * code page through PoText, where offsets must still lead back to the file. The last test hands
 * header text directly to readPluralForms and counts which numbers each plural form serves.
 */
#include "tools/quillfold-check/core/reading/po_reader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "tools/quillfold-check/core/reading/plural_forms.hpp"
#include "tools/quillfold-check/core/reading/po_text.hpp"

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;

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
    // The header, the shop entry and the plural entry; the two '#~' lines add none. An ASSERT,
    // because the lines below index the vector and would run past its end if entries were lacking.
    ASSERT_EQ(po.entries.size(), 3u);
    EXPECT_TRUE(po.entries[0].isHeader());

    const PoEntry& shop = po.entries[1];
    EXPECT_EQ(shop.line, 8u);
    EXPECT_TRUE(shop.fuzzy);
    ASSERT_TRUE(shop.context);
    EXPECT_EQ(shop.context->bytes, "shop");
    EXPECT_EQ(shop.original.bytes, "Gold: \\V[12]\nHero: \\N[1]");
    ASSERT_EQ(shop.translations.size(), 1u);
    // The three pieces are joined with nothing between them; the line break is the one written as
    // an escape. Octal 101 is 65, 'A', and hexadecimal 42 is 66, 'B'.
    EXPECT_EQ(shop.translations[0].bytes, "Gold: \\V[12]\nAB\t\"q\"");

    const PoEntry& plural = po.entries[2];
    // The flag comment belongs to the entry that follows it and must not carry over to the next
    // one.
    EXPECT_FALSE(plural.fuzzy);
    ASSERT_EQ(plural.translations.size(), 2u);
    EXPECT_EQ(plural.original.bytes, "one \\b[4]");
    ASSERT_TRUE(plural.originalPlural);
    EXPECT_EQ(plural.originalPlural->bytes, "many \\b[4]");
    EXPECT_EQ(plural.translations[1].bytes, "viele \\b[4]");
}

TEST(PoReader, EachByteIsTracedBackToItsLineAndTheColumnOfItsEscapeSequence) {
    const PoFile po = readPoFile(sample);
    const PoString& translation = po.entries[1].translations[0];
    EXPECT_EQ(translation.start().line, 10u);  // the empty first piece
    // "Gold: \\V[12]" on line 11: the backslash the game sees is the first of the two in the file
    EXPECT_EQ(translation.positionOf(6).line, 11u);
    // Lines count from 1 but columns from 0: the quote is column 0, "Gold: " fills 1 to 6, and the
    // escaped backslash starts at 7. It takes two columns in the file for one byte in the string,
    // so the 'V' at offset 7 is at column 9.
    EXPECT_EQ(translation.positionOf(6).column, 7u);
    EXPECT_EQ(translation.positionOf(7).column, 9u);
    // "\101" on line 12 after two blanks and the quote
    const std::size_t letterA = translation.bytes.find('A');
    EXPECT_EQ(translation.positionOf(letterA).line, 12u);
    // The blanks are columns 0 and 1 and the quote is 2. The four characters of the octal escape
    // fill 3 to 6, which puts the 'B' after it at 7.
    EXPECT_EQ(translation.positionOf(letterA).column, 3u);
    EXPECT_EQ(translation.positionOf(letterA + 1).column, 7u);
    // the end: the closing quote of the last piece
    EXPECT_EQ(translation.positionOf(translation.bytes.size()).line, 12u);
}

// Places are found from where the last one was: asked for in any order, they are the same.
TEST(PoReader, PlacesAskedForBackwardsAreThoseAskedForForwards) {
    // The text mixes what makes offsets drift apart: escapes of two and four characters, a
    // character of three bytes in UTF-8 and two in Shift_JIS, one that Shift_JIS lacks, and a
    // second piece that is indented.
    const PoFile po = readPoFile(
        "msgid \"\"\n"
        "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "msgid \"a\"\n"
        "msgstr \"\"\n"
        "\"G\u00e4ste: \\\\V[12]\\n\"\n"
        "  \"\\101\u8868\\x42 \\\\N[1]\"\n");
    ASSERT_TRUE(po.problems.empty());
    const PoString& written = po.entries.at(1).translations.at(0);
    const std::unique_ptr<TextEncoding> game = TextEncoding::named("shift_jis");
    UnrepresentableCharacters missing;
    const PoText converted(written, written.charset.get(), *game, missing);
    ASSERT_NE(converted.text, written.bytes);  // the conversion is walked, not the bytes
    const auto places = [](const TextLocator& text, std::size_t size, bool forwards) {
        // One place more than there are bytes, since the end of the text has a position too. Each
        // place is stored under its offset, not its step, so both directions fill the same table
        // and can be compared directly.
        std::vector<std::pair<std::size_t, std::size_t>> found(size + 1);
        for (std::size_t step = 0; step <= size; ++step) {
            const std::size_t offset = forwards ? step : size - step;
            const SourcePosition position = text.positionOf(offset);
            found[offset] = {position.line, position.column};
        }
        return found;
    };
    const auto sourcePlaces = [&](bool forwards) {
        // A fresh copy for each direction; a position remembered from the forward walk could
        // otherwise hide a fault in the backward one.
        const PoString copy = written;  // without the places asked for before
        std::vector<std::pair<std::size_t, std::size_t>> found(copy.bytes.size() + 1);
        for (std::size_t step = 0; step <= copy.bytes.size(); ++step) {
            const std::size_t offset = forwards ? step : copy.bytes.size() - step;
            const SourcePosition position = copy.positionOf(offset);
            found[offset] = {position.line, position.column};
        }
        return found;
    };
    EXPECT_EQ(sourcePlaces(true), sourcePlaces(false));
    // Converted anew for the same reason: this text is asked backwards first, with no earlier walk
    // behind it.
    const PoText again(written, written.charset.get(), *game, missing);
    EXPECT_EQ(places(converted, converted.text.size(), true), places(again, again.text.size(), false));
}

// Keeps the order and the repeats of the problems, so ElementsAre also notices one reported twice
// or out of turn.
std::vector<std::size_t> problemLines(const PoFile& po) {
    std::vector<std::size_t> lines;
    for (const PoProblem& problem : po.problems) lines.push_back(problem.position.line);
    return lines;
}

TEST(PoReader, ReportsWhatGettextCannotReadAndReadsOn) {
    const PoFile po = readPoFile(
        "msgid \"a\"\n"
        "msgstr \"open\n"
        "msgid \"b\"\n"
        "msgstr \"\\q\"\n"
        "bogus \"x\"\n"
        "msgid \"c\"\n"
        "msgstr \"ok\" tail\n");
    // In turn: a string left open at the line's end, an unknown escape, an unknown keyword, and a
    // word after a finished string.
    EXPECT_THAT(problemLines(po), ::testing::ElementsAre(2u, 4u, 5u, 7u));
    // the entry before a syntax error and the one it is in are dropped with it
    ASSERT_EQ(po.entries.size(), 1u);
    EXPECT_EQ(po.entries[0].translations[0].bytes, "open");
}

TEST(PoReader, AStrayByteIsNamedAsTheLineUnderTheFindingShowsIt) {
    // A printable byte is quoted as it is; control bytes and those above 0x7F are written as \x
    // and two capital hexadecimal digits, with a leading zero where needed.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"@", "unexpected '@'"},
        {"\x01", "unexpected '\\x01'"},
        {"\x1B", "unexpected '\\x1B'"},
        {"\x7F", "unexpected '\\x7F'"},
        {"\xE9", "unexpected '\\xE9'"},  // no character by itself in any charset
    };
    for (const auto& [stray, message] : cases) {
        const PoFile po = readPoFile("msgid \"a\"\nmsgstr \"b\"\n" + std::string(stray) + "\n");
        ASSERT_EQ(po.problems.size(), 1u) << message;
        EXPECT_EQ(po.problems[0].message, "syntax error: " + std::string(message));
        EXPECT_EQ(po.problems[0].position.line, 3u);
    }
}

TEST(PoReader, AcceptsTheSyntaxGettextAccepts) {
    // Blanks are optional between keyword, index and string, two entries' keywords may share a
    // line, and blanks may stand inside the index brackets. Strings side by side on one line are
    // joined as those on separate lines are: "a" "b" gives "ab".
    const PoFile po = readPoFile(
        "msgid\"x\"msgstr\"y\"\n"
        "msgid \"one\" msgid_plural \"many\"\n"
        "msgstr [0] \"a\" \"b\"\n"
        "msgstr[ 1 ]\"c\"\n");
    EXPECT_TRUE(po.problems.empty());
    ASSERT_EQ(po.entries.size(), 2u);
    EXPECT_EQ(po.entries[0].translations[0].bytes, "y");
    ASSERT_EQ(po.entries[1].translations.size(), 2u);
    EXPECT_EQ(po.entries[1].translations[0].bytes, "ab");
}

TEST(PoReader, ReportsWhatMsgfmtRejectsAsFatal) {
    const auto problems = [](std::string_view file) {
        std::vector<std::string> messages;
        // The loop's range is a member of the temporary PoFile, which keeps the whole object alive
        // until the loop ends. Calling a function on the temporary here instead would not give
        // that guarantee.
        for (const PoProblem& problem : readPoFile(file).problems) messages.push_back(problem.message);
        return messages;
    };
    using ::testing::ElementsAre;
    // One problem, not two: the empty msgstr of "y" means untranslated and is no error, unlike the
    // msgstr that "x" lacks altogether.
    EXPECT_THAT(problems("msgid \"x\"\n\nmsgid \"y\"\nmsgstr \"\"\n"), ElementsAre(HasSubstr("missing 'msgstr'")));
    EXPECT_THAT(problems("msgid \"x\"\nmsgstr \"a\"\n\nmsgid \"x\"\nmsgstr \"b\"\n"),
                ElementsAre(HasSubstr("duplicate message definition")));
    // The context is part of what identifies a message, so the same msgid with and without msgctxt
    // is no duplicate.
    EXPECT_TRUE(problems("msgctxt \"c\"\nmsgid \"x\"\nmsgstr \"a\"\n\nmsgid \"x\"\nmsgstr \"b\"\n").empty());
    EXPECT_THAT(problems("msgid \"x\"\nmsgid_plural \"xs\"\nmsgstr \"a\"\n"), ElementsAre(HasSubstr("msgid_plural")));
    EXPECT_THAT(problems("msgid \"x\"\nmsgstr[0] \"a\"\n"), ElementsAre(HasSubstr("missing 'msgid_plural'")));
    EXPECT_THAT(problems("msgid \"x\"\nmsgstr \"a\n"), ElementsAre(HasSubstr("end-of-line within string")));
    // The input stops without a line break, which gives another message than the open string that
    // meets a line end just above.
    EXPECT_THAT(problems("msgid \"x\"\nmsgstr \"a"), ElementsAre(HasSubstr("end-of-file within string")));
}

TEST(PoReader, ReadsStringsInCharactersOfTheHeadersCharset) {
    // 0x95 0x5C is one Shift_JIS character: its second byte is no backslash, and "\\V[1]" stays.
    const PoFile po = readPoFile(
        "msgid \"\"\n"
        "msgstr \"Content-Type: text/plain; charset=CP932\\n\"\n"
        "\n"
        "msgid \"Show \\\\V[1]\"\n"
        "msgstr \"\x95\x5C\x8E\xA6 \\\\V[1]\"\n");
    EXPECT_TRUE(po.problems.empty());
    ASSERT_EQ(po.entries.size(), 2u);
    EXPECT_EQ(po.entries[1].translations[0].bytes, "\x95\x5C\x8E\xA6 \\V[1]");
    // Columns count the file's bytes, not characters: the opening quote is column 7, the two
    // characters fill 8 to 11, the blank is 12 and the backslash 13.
    EXPECT_EQ(po.entries[1].translations[0].positionOf(5).column, 13u);
}

TEST(PoReader, BytesThatAreNoCharacterOfTheCharsetAreErrors) {
    const PoFile utf8 = readPoFile(
        "msgid \"\"\n"
        "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "msgid \"x\"\n"
        "msgstr \"\xE9t\xC3\xA9\"\n");
    // 0xE9 opens a three-byte sequence in UTF-8, but 't' cannot continue it. The reader goes on
    // after it, and the valid pair 0xC3 0xA9 adds no second problem.
    ASSERT_EQ(utf8.problems.size(), 1u);
    EXPECT_THAT(utf8.problems[0].message, HasSubstr("invalid multibyte sequence"));
    EXPECT_EQ(utf8.problems[0].position.line, 5u);
    EXPECT_EQ(utf8.problems[0].position.column, 8u);
    // 0x85 can lead a two-byte character and 0x40 can follow, but the pair is assigned none; the
    // right byte ranges alone are not enough.
    const PoFile shiftJis = readPoFile(
        "msgid \"\"\n"
        "msgstr \"Content-Type: text/plain; charset=shift_jis\\n\"\n"
        "\n"
        "msgid \"x\"\n"
        "msgstr \"\x85\x40\"\n");
    EXPECT_THAT(problemLines(shiftJis), ::testing::ElementsAre(5u));
}

TEST(PoReader, AByteOrderMarkIsAnErrorAndReadOver) {
    const PoFile po = readPoFile("\xEF\xBB\xBFmsgid \"x\"\nmsgstr \"y\"\n");
    ASSERT_EQ(po.problems.size(), 1u);
    EXPECT_EQ(po.problems[0].severity, PoProblem::Severity::error);
    ASSERT_EQ(po.entries.size(), 1u);
    EXPECT_EQ(po.entries[0].original.bytes, "x");
}

TEST(PoReader, GivesTheNumberOfPluralFormsAndLeavesObsoleteEntriesOut) {
    const PoFile po = readPoFile(
        "msgid \"\"\n"
        "msgstr \"Plural-Forms: nplurals=1; plural=0;\\n\"\n"
        "\n"
        "#~ msgid \"old\"\n"
        "#~ msgstr \"alt\"\n");
    EXPECT_EQ(po.pluralCount, 1u);
    // The one entry is the header itself.
    EXPECT_EQ(po.entries.size(), 1u);
}

TEST(PluralForms, TheExpressionIsEvaluatedAsGettextDoesForTheNumbersEachFormServes) {
    struct Case {
        const char* header;
        // One count for each form, in the order of the forms; together they make 1001, and a form
        // that is never chosen keeps its 0.
        std::vector<std::size_t> served;  // of n = 0 ... 1000
    };
    // In the second case form 1 takes numbers ending in 2 to 4 except 12 to 14: 27 in each
    // hundred, 270 in all, with n = 1 for form 0 and 730 left over. The short cases are chosen so
    // that wrong grouping changes the counts: !n%2 is (!n)%2 and true for 0 alone, while !(n%2)
    // would be true for 501 numbers. In the last, n - 1 wraps to about 1.8e19 for n = 0, and
    // divided by 4e18 that is 4, more than 1.
    const Case cases[] = {
        {"Plural-Forms: nplurals=2; plural=(n != 1);\n", {1, 1000}},
        {"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n",
         {1, 270, 730}},
        {"Plural-Forms: nplurals=1; plural=0;\n", {1001}},
        // ?: to the right, && before ||, ! before %, comparisons before ==
        {"nplurals=3; plural=n==0 ? 0 : n==1 ? 1 : 2;", {1, 1, 999}},
        {"nplurals=2; plural=n==1 || n==2 && n==3;", {1000, 1}},
        {"nplurals=2; plural=!n%2;", {1000, 1}},
        {"nplurals=2; plural=1 < 2 == 1;", {0, 1001}},
        // unsigned arithmetic: n - 1 wraps for n = 0 and is large, not negative, after a division
        {"nplurals=2; plural=(n-1)/4000000000000000000 > 1;", {1000, 1}},
    };
    for (const Case& check : cases) {
        const PluralFormsReading reading = readPluralForms(check.header);
        EXPECT_TRUE(reading.problem.empty()) << check.header << ": " << reading.problem;
        EXPECT_EQ(reading.forms.served, check.served) << check.header;
    }
    // nesting deeper than any real expression is refused before it can exhaust the stack
    EXPECT_EQ(readPluralForms("nplurals=1; plural=" + std::string(100000, '(') + "0" + std::string(100000, ')')).problem,
              "invalid plural expression");
    // A long sum is refused like deep nesting, though it has no parentheses at all.
    std::string chain = "nplurals=1; plural=0";
    for (int term = 0; term < 100000; ++term) chain += "+0";
    EXPECT_EQ(readPluralForms(chain).problem, "invalid plural expression");
    // A number of forms without an expression does not count as a plural rule.
    EXPECT_FALSE(readPluralForms("nplurals=2;").present);
}

}  // namespace
}  // namespace quillfold::check
