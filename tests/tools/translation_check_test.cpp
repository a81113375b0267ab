// Translations are compared as translators work: the letters of one meaning are one escape,
// and a plural form may keep the escapes of msgid or of msgid_plural.
#include "tools/quillfold-check/translation_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/tools/check_run_fixture.hpp"
#include "tools/quillfold-check/check_run.hpp"

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The differences between the escapes of two lines, as --compare finds them.
std::vector<EscapeDifference> differences(std::string_view original, std::string_view translated) {
    static const std::unique_ptr<TextEncoding> encoding = TextEncoding::named("windows-1252");
    static SourceText source;  // the places are not asked for
    const auto placed = [](std::string_view line) {
        CheckLookups lookups(nullptr);
        std::vector<PlacedEscape> escapes;
        for (const WrittenEscape& escape : checkLine(line, lookups, *encoding).escapes) escapes.push_back({escape, 0, &source});
        return escapes;
    };
    return compareEscapes(placed(original), placed(translated));
}

struct Pair {
    std::string_view original;
    std::string_view translated;
    std::size_t differences;
};

TEST(TranslationCheck, LettersOfOneMeaningAreOneEscapeAndTheNamesAndDescriptionsStayApart) {
    const Pair pairs[] = {
        {"\\N[1]", "\\n[1]", 0},
        {"\\V[12]", "\\v[12]", 0},
        {"\\D[2]", "\\d[2]", 0},
        {"\\E[5]", "\\e[5]", 0},
        {"\\F[3]", "\\f[3]", 0},
        {"\\N[\\V[3]] \\V[1]", "\\v[01] \\n[\\v[3]]", 0},  // nested escapes too, in any order
        {"\\A[2]", "\\a[2]", 1},                            // the description and the name of entry 2
        {"\\I[1]", "\\i[1]", 1},
        {"\\b[4]", "\\B[4]", 1},  // 'B' has no meaning
        {"\\N[1]", "\\n[2]", 1},
        {"\\V[1] \\V[1]", "\\v[1]", 1},
        {"\\N[1]", "\\n", 1},  // a line break is no escape
    };
    for (const Pair& pair : pairs) {
        EXPECT_EQ(differences(pair.original, pair.translated).size(), pair.differences)
            << pair.original << " / " << pair.translated;
    }
    EXPECT_EQ(meaningKey("n\\v[3]]"), "N\\V[3]]");
    EXPECT_EQ(meaningKey("V\\n1]"), "V\\n1]");  // a nested line break stays one
    EXPECT_EQ(meaningKey("a2"), "a2");
}

class TranslationRun : public CheckRunFixture {};

TEST_F(TranslationRun, CompareTakesTheLettersOfOneMeaningAsOneEscapeAlsoWhenCounting) {
    const std::string original = file("en.txt", "Hi \\N[1], \\V[12] gold, \\D[1] of \\E[5]\nTwice \\V[1] \\V[1]\n");
    const std::string translated = file("de.txt", "Hallo \\n[1], \\v[12] Gold, \\d[1] aus \\e[5]\nEinmal \\v[1]\n");
    EXPECT_EQ(run({"--compare", original, translated}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(translated + ":2:1: error: the translation has '\\V[1]' once where the original has it "
                                             "twice"));
    EXPECT_THAT(out_, HasSubstr("1 error, 1 warning"));  // the warning: '\\n[1]' is the actor-name code
}

constexpr std::string_view russianHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
    "n%100>=20) ? 1 : 2);\\n\"\n"
    "\n";

TEST_F(TranslationRun, APluralFormMayKeepTheEscapesOfMsgidOrOfMsgidPlural) {
    // Form 0 serves 1, 21, 31, ...: it may name the number as msgid_plural does; form 2 keeps msgid's.
    const std::string po = file("ru.po", std::string(russianHeader) +
                                             "msgid \"\\\\N[1] has a coin\"\n"
                                             "msgid_plural \"\\\\N[1] has \\\\V[5] coins\"\n"
                                             "msgstr[0] \"\\\\V[5] \xD0\xBC\xD0\xBE\xD0\xBD\xD0\xB5\xD1\x82\xD0\xB0 "
                                             "\xD0\xB4\xD0\xBB\xD1\x8F \\\\N[1]\"\n"  // \V[5] монета для \N[1]
                                             "msgstr[1] \"\\\\N[1]: \\\\v[5]\"\n"
                                             "msgstr[2] \"\\\\N[1]\"\n");
    EXPECT_EQ(run({"--encoding", "windows-1251", po}), exitClean);
    EXPECT_THAT(out_, HasSubstr("0 errors, 0 warnings"));
}

TEST_F(TranslationRun, AFaultyPluralFormIsComparedWithTheOriginalItIsCloserTo) {
    const std::string po = file("ru.po", std::string(russianHeader) +
                                             "msgid \"\\\\N[1] has a coin\"\n"                               // line 6
                                             "msgid_plural \"\\\\N[1] has \\\\V[5] of \\\\V[7] coins\"\n"  // line 7
                                             "msgstr[0] \"\\\\N[1] \\\\V[5] \\\\V[8]\"\n"
                                             "msgstr[1] \"\\\\N[2]\"\n");
    EXPECT_EQ(run({"--encoding", "windows-1251", po}), exitFindings);
    // form 0 is one change away from msgid_plural, two from msgid
    EXPECT_THAT(out_, HasSubstr(po + ":8:26: error: the translation has '\\V[8]' where the original has '\\V[7]' (" +
                                po + ":7:36)"));
    // form 1 is one change away from msgid, three from msgid_plural
    EXPECT_THAT(out_, HasSubstr(po + ":9:12: error: the translation has '\\N[2]' where the original has '\\N[1]' (" +
                                po + ":6:8)"));
    EXPECT_THAT(out_, HasSubstr("2 errors"));

    // as far from both: compared with the one the form renders, msgid for form 0
    const std::string tie = file("tie.po", std::string(russianHeader) +
                                               "msgid \"\\\\V[1] coin\"\n"
                                               "msgid_plural \"\\\\V[2] coins\"\n"
                                               "msgstr[0] \"\\\\V[3]\"\n"
                                               "msgstr[1] \"\\\\V[4]\"\n");
    EXPECT_EQ(run({tie}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(tie + ":8:12: error: the translation has '\\V[3]' where the original has '\\V[1]' (" +
                                tie + ":6:8)"));
    EXPECT_THAT(out_, HasSubstr(tie + ":9:12: error: the translation has '\\V[4]' where the original has '\\V[2]' (" +
                                tie + ":7:15)"));
    EXPECT_THAT(out_, Not(HasSubstr("lacks")));
}

}  // namespace
}  // namespace quillfold::check
