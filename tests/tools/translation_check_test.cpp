// Translations are compared as translators work: the letters of one meaning are one escape,
// and a plural form may keep the escapes of msgid or of msgid_plural.
#include "tools/quillfold-check/core/checking/translation_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/tools/check_run_fixture.hpp"
#include "tools/quillfold-check/console/console_run.hpp"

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

std::string withPluralForms(std::string_view pluralForms, std::string_view entries) {
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Plural-Forms: " +
           std::string(pluralForms) + "\\n\"\n\n" + std::string(entries);
}

// One entry of an item count whose form `dropped` leaves out the number '\V[5]' (the others
// keep it); the header's Plural-Forms is on line 4, msgstr[0] on line 8.
std::string countEntry(std::size_t forms, std::size_t dropped) {
    std::string entry = "msgid \"\\\\N[1] has a coin\"\nmsgid_plural \"\\\\N[1] has \\\\V[5] coins\"\n";
    for (std::size_t form = 0; form < forms; ++form) {
        entry += "msgstr[" + std::to_string(form) + "] \"" + (form == dropped ? "\\\\N[1]: one" : "\\\\N[1]: \\\\v[5]") + "\"\n";
    }
    return entry;
}

struct PluralLanguage {
    const char* name;
    const char* pluralForms;
    std::size_t forms;
    std::vector<bool> mayDrop;  // by form: it serves one number alone
};

const PluralLanguage pluralLanguages[] = {
    {"English", "nplurals=2; plural=(n != 1);", 2, {true, false}},
    {"French", "nplurals=2; plural=(n > 1);", 2, {false, false}},  // form 0 serves 0 and 1
    {"Russian",
     "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3,
     {false, false, false}},
    {"Polish", "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3,
     {true, false, false}},
    {"Japanese", "nplurals=1; plural=0;", 1, {false}},
    {"Arabic",
     "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;", 6,
     {true, true, true, false, false, false}},
};

TEST_F(TranslationRun, APluralFormThatServesOneNumberMaySayItInWordsAndEveryOtherMustShowIt) {
    for (const PluralLanguage& language : pluralLanguages) {
        for (std::size_t dropped = 0; dropped < language.forms; ++dropped) {
            const std::string po = file("plural.po", withPluralForms(language.pluralForms, countEntry(language.forms, dropped)));
            const bool mayDrop = language.mayDrop[dropped];
            EXPECT_EQ(run({po}), mayDrop ? exitClean : exitFindings) << language.name << " form " << dropped << "\n" << out_;
            if (!mayDrop) {
                // compared with msgid_plural, the original of every form that serves many numbers
                EXPECT_THAT(out_, HasSubstr(po + ":" + std::to_string(8 + dropped) +
                                            ":12: error: the translation lacks the original's '\\V[5]' (" + po + ":7:26)"))
                    << language.name << " form " << dropped;
            }
        }
    }
}

TEST_F(TranslationRun, AFormThatServesOneNumberMayLeaveOutOnlyTheNumber) {
    constexpr std::string_view english = "nplurals=2; plural=(n != 1);";
    // "an enemy" for n = 1: the number in words; msgid or msgid_plural, whichever is closer
    const std::string words = file("words.po", withPluralForms(english,
                                                    "msgid \"\\\\V[1] enemy of \\\\N[2]\"\n"
                                                    "msgid_plural \"\\\\V[1] enemies of \\\\N[2]\"\n"
                                                    "msgstr[0] \"an enemy of \\\\N[2]\"\n"
                                                    "msgstr[1] \"\\\\V[1] enemies of \\\\N[2]\"\n"));
    EXPECT_EQ(run({words}), exitClean) << out_;
    // another escape than the number, or another number, is still a slip
    const std::string slips = file("slips.po", withPluralForms(english,
                                                    "msgid \"\\\\V[1] enemy of \\\\N[2]\"\n"   // line 6
                                                    "msgid_plural \"\\\\V[1] enemies of \\\\N[2]\"\n"
                                                    "msgstr[0] \"an enemy\"\n"                  // line 8
                                                    "msgstr[1] \"\\\\V[1] enemies of \\\\N[2]\"\n"
                                                    "\n"
                                                    "msgid \"\\\\V[1] enemy\"\n"                // line 11
                                                    "msgid_plural \"\\\\V[1] enemies\"\n"
                                                    "msgstr[0] \"\\\\V[2] enemy\"\n"            // line 13
                                                    "msgstr[1] \"\\\\V[1] enemies\"\n"));
    EXPECT_EQ(run({slips}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(slips + ":8:12: error: the translation lacks the original's '\\N[2]' (" + slips + ":6:24)"));
    EXPECT_THAT(out_, HasSubstr(slips + ":13:12: error: the translation has '\\V[2]' where the original has '\\V[1]' (" +
                                slips + ":11:8)"));
    EXPECT_THAT(out_, HasSubstr("2 errors"));
}

TEST_F(TranslationRun, AFaultyPluralFormIsComparedWithTheOriginalItIsCloserTo) {
    // English form 0 serves n = 1 alone: it may follow msgid or msgid_plural
    const std::string closer = file("closer.po", withPluralForms("nplurals=2; plural=(n != 1);",
                                             "msgid \"\\\\N[1] has a coin\"\n"                               // line 6
                                             "msgid_plural \"\\\\N[1] has \\\\V[5] of \\\\V[7] coins\"\n"  // line 7
                                             "msgstr[0] \"\\\\N[1] \\\\V[5] \\\\V[8]\"\n"
                                             "msgstr[1] \"\\\\N[1] \\\\V[5] \\\\V[7]\"\n"
                                             "\n"
                                             "msgctxt \"x\"\n"
                                             "msgid \"\\\\N[1] has a coin\"\n"                               // line 12
                                             "msgid_plural \"\\\\N[1] has \\\\V[5] coins\"\n"
                                             "msgstr[0] \"\\\\N[2]\"\n"
                                             "msgstr[1] \"\\\\N[1] \\\\V[5]\"\n"));
    EXPECT_EQ(run({closer}), exitFindings);
    // one change away from msgid_plural, two from msgid
    EXPECT_THAT(out_, HasSubstr(closer + ":8:26: error: the translation has '\\V[8]' where the original has '\\V[7]' (" +
                                closer + ":7:36)"));
    // one change away from msgid (msgid_plural's number may be left out)
    EXPECT_THAT(out_, HasSubstr(closer + ":14:12: error: the translation has '\\N[2]' where the original has '\\N[1]' (" +
                                closer + ":12:8)"));
    EXPECT_THAT(out_, HasSubstr("2 errors"));
}

TEST_F(TranslationRun, OneSlipInANestedEscapeIsOneFindingWithOrWithoutAState) {
    const std::string original = file("en.txt", "\\N[\\V[3]] wins\n\\N[\\V[3]] loses\nGold \\N[\\V[3]]\n");
    const std::string translated = file("de.txt", "\\N[\\V[4]] gewinnt\n\\N[3] verliert\nGold\n");
    // variable 4 is 0 in the state: the changed escape stops the game, and is still the slip it was
    const std::string state = file("state.json", "{\"variables\": {\"3\": 1, \"4\": 0}, \"actors\": {\"1\": {\"name\": \"Ann\"}}}");
    for (const bool withState : {false, true}) {
        std::vector<std::string> arguments = {"--compare", original, translated};
        if (withState) arguments.insert(arguments.begin(), {"--state", state});
        EXPECT_EQ(run(arguments), exitFindings);
        EXPECT_THAT(out_, HasSubstr(translated + ":1:1: error: the translation has '\\N[\\V[4]]' where the original has "
                                                 "'\\N[\\V[3]]' (" + original + ":1:1)"))
            << out_;
        EXPECT_THAT(out_, HasSubstr(translated + ":2:1: error: the translation has '\\N[3]' where the original has "
                                                 "'\\N[\\V[3]]' (" + original + ":2:1)"));
        EXPECT_THAT(out_, HasSubstr(translated + ":3:1: error: the translation lacks the original's '\\N[\\V[3]]' (" +
                                    original + ":3:6)"));
        EXPECT_THAT(out_, Not(HasSubstr("'\\V[4]' where")));
        EXPECT_THAT(out_, Not(HasSubstr("'\\V[3]' (")));
        const std::string summary = withState ? "4 errors" : "3 errors";  // with the state, also the game's own error
        EXPECT_THAT(out_, HasSubstr(summary)) << out_;
    }
}

}  // namespace
}  // namespace quillfold::check
