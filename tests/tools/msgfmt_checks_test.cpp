// The checks that msgfmt -c adds to msgfmt's own and that do not decide what the game shows (the
// header's fields, format strings) are msgfmt's: quillfold-check runs none of them. Its
// Plural-Forms, which decides which form the game shows, quillfold-check evaluates and reports
// as msgfmt -c does. What msgfmt refuses without -c is an error in the checker, too
// (gettext_agreement_test.cpp). Needs gettext's msgfmt (scripts/setup.sh installs it).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>  // getpid: a file of each process, since suites may run side by side

#include "tools/quillfold-check/console/console_run.hpp"

namespace quillfold::check {
namespace {

// Shows that some faults in PO files are left to msgfmt -c. Each sample is written to a temporary
// file, which msgfmt must accept without -c and refuse with it; only then is the checker run on
// the same file, and it has to report nothing. The two msgfmt calls come first because they prove
// that the sample has the kind of fault it is meant to have.
constexpr std::string_view fullHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Project-Id-Version: demo 1.0\\n\"\n"
    "\"PO-Revision-Date: 2024-01-01 00:00+0000\\n\"\n"
    "\"Last-Translator: A Translator <a@example.org>\\n\"\n"
    "\"Language-Team: German <de@example.org>\\n\"\n"
    "\"Language: de\\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n";

// The header ends inside its msgstr, so Plural-Forms can follow as one more string of it; the
// empty line then closes the entry before `entries` begin.
std::string withPlurals(std::string_view pluralForms, std::string_view entries) {
    return std::string(fullHeader) + "\"Plural-Forms: " + std::string(pluralForms) + "\\n\"\n\n" + std::string(entries);
}

struct MsgfmtCheck {
    const char* name;
    std::string file;
};

// Gives the status from std::system, of use only for comparing with 0. The output is thrown away,
// as just acceptance or refusal counts.
int msgfmt(const std::string& options, const std::filesystem::path& file) {
    return std::system(("msgfmt " + options + " -o /dev/null '" + file.string() + "' >/dev/null 2>&1").c_str());
}

TEST(MsgfmtChecks, WhatOnlyMsgfmtCheckRefusesTheCheckerLeavesToMsgfmt) {
    ASSERT_EQ(std::system("command -v msgfmt >/dev/null"), 0) << "gettext's msgfmt is needed (run scripts/setup.sh)";
    const MsgfmtCheck checks[] = {
        {"no header entry", "msgid \"Gold \\\\V[12]\"\nmsgstr \"Gold \\\\V[12]\"\n"},
        {"plural forms without a Plural-Forms header field",
         std::string(fullHeader) + "\nmsgid \"a coin\"\nmsgid_plural \"coins\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n"},
        {"a c-format translation without the original's %d",
         std::string(fullHeader) + "\n#, c-format\nmsgid \"%d coins\"\nmsgstr \"Münzen\"\n"},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quillfold-msgfmt-check-" + std::to_string(getpid()) + ".po");
    for (const MsgfmtCheck& check : checks) {
        std::ofstream(file, std::ios::binary) << check.file;
        ASSERT_EQ(msgfmt("", file), 0) << check.name << ": msgfmt itself should accept it";
        ASSERT_NE(msgfmt("-c", file), 0) << check.name << ": msgfmt -c should refuse it";
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(runCheck({file.string()}, out, errors), exitClean) << check.name;
        EXPECT_THAT(out.str(), ::testing::HasSubstr(": 0 errors, 0 warnings")) << check.name << "\n" << out.str();
    }
    std::filesystem::remove(file);
}

// What msgfmt -c writes on standard error for `file`, and whether it accepts it.
struct MsgfmtVerdict {
    bool accepted = false;
    std::string errors;
};
MsgfmtVerdict msgfmtCheck(const std::filesystem::path& file) {
    const std::filesystem::path errors = file.string() + ".errors";
    MsgfmtVerdict verdict;
    verdict.accepted = std::system(("msgfmt -c -o /dev/null '" + file.string() + "' 2>'" + errors.string() + "'").c_str()) == 0;
    std::ifstream in(errors);
    verdict.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(errors);
    return verdict;
}

constexpr std::string_view coins = "msgid \"a coin\"\nmsgid_plural \"coins\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n";

TEST(MsgfmtChecks, ABadPluralFormsIsReportedAsMsgfmtCheckReportsIt) {
    ASSERT_EQ(std::system("command -v msgfmt >/dev/null"), 0) << "gettext's msgfmt is needed (run scripts/setup.sh)";
    struct Case {
        std::string file;
        std::string msgfmtSays;   // on the header's line 2, or the entry's
        std::string checkerSays;  // the same words, where msgfmt says them once for the file
        std::string line;
    };
    const Case cases[] = {
        {withPlurals("nplurals=2; plural=n !!! 1;", coins), "invalid plural expression", "", ":2:"},
        {withPlurals("nplurals=2; plural=(n==1 ? 0 :;", coins), "invalid plural expression", "", ":2:"},
        {withPlurals("nplurals=2; plural=N != 1;", coins), "invalid plural expression", "", ":2:"},
        {withPlurals("nplurals=x; plural=n != 1;", coins), "invalid nplurals value", "", ":2:"},
        {withPlurals("nplurals=2; plural=n%5;", coins), "nplurals = 2 but plural expression can produce values as large as 2",
         "", ":2:"},
        {withPlurals("nplurals=2; plural=n>5 ? 2 : 1;", coins),
         "nplurals = 2 but plural expression can produce values as large as 2", "", ":2:"},
        {withPlurals("nplurals=2; plural=n/(n-7);", coins), "plural expression can produce division by zero", "", ":2:"},
        {withPlurals("nplurals=2; plural=n%(n>9);", coins), "plural expression can produce division by zero", "", ":2:"},
        {withPlurals("nplurals=2; plural=1-n;", coins), "plural expression can produce negative values", "", ":2:"},
        // a form that no msgstr has, or a msgstr beyond nplurals: at the first msgstr, as msgfmt says it
        {withPlurals("nplurals=2; plural=(n != 1);", "msgid \"a coin\"\nmsgid_plural \"coins\"\nmsgstr[0] \"eine\"\n"),
         "...but some messages have only one plural form", "nplurals = 2 but this message has only one plural form", ":15:"},
        {withPlurals("nplurals=1; plural=0;", coins), "...but some messages have 2 plural forms",
         "nplurals = 1 but this message has 2 plural forms", ":15:"},
        // a number beyond 64 bits, as strtoul reads it
        {withPlurals("nplurals=99999999999999999999; plural=n != 1;", coins), "...but some messages have only 2 plural forms",
         "nplurals = 18446744073709551615 but this message has 2 plural forms", ":15:"},
        // blanks around '=': gettext finds neither attribute, and takes its default
        {withPlurals("nplurals = 2; plural=(n != 1);", coins), "message catalog has plural form translations...",
         "message catalog has plural form translations, but header entry lacks a \"nplurals=INTEGER\" attribute", ":15:"},
        {withPlurals("nplurals=2; plural = (n != 1);", coins), "message catalog has plural form translations...",
         "message catalog has plural form translations, but header entry lacks a \"plural=EXPRESSION\" attribute", ":15:"},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quillfold-msgfmt-plural-" + std::to_string(getpid()) + ".po");
    for (const Case& check : cases) {
        std::ofstream(file, std::ios::binary) << check.file;
        const MsgfmtVerdict msgfmt = msgfmtCheck(file);
        EXPECT_FALSE(msgfmt.accepted) << check.file;
        EXPECT_THAT(msgfmt.errors, ::testing::HasSubstr(check.line.substr(1) + " " + check.msgfmtSays)) << check.file;
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(runCheck({file.string()}, out, errors), exitFindings) << check.file;
        const std::string says = check.checkerSays.empty() ? check.msgfmtSays : check.checkerSays;
        EXPECT_THAT(out.str(), ::testing::HasSubstr(file.string() + check.line)) << out.str();
        EXPECT_THAT(out.str(), ::testing::HasSubstr(": error: " + says + " [po-plural-forms]\n")) << out.str();
        EXPECT_THAT(out.str(), ::testing::HasSubstr(": 1 error, 0 warnings")) << out.str();
    }
    std::filesystem::remove(file);
}

// The header lines before the entries, without a Content-Type.
std::string headerWith(std::string_view contentType) {
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: " + std::string(contentType) + "\\n\"\n\n";
}

// Files that msgfmt -c reads otherwise than they look: the checker says what gettext does.
TEST(MsgfmtChecks, WhatGettextMakesOfAFileTheCheckerSays) {
    ASSERT_EQ(std::system("command -v msgfmt >/dev/null"), 0) << "gettext's msgfmt is needed (run scripts/setup.sh)";
    const std::string utf8 = headerWith("text/plain; charset=UTF-8");
    struct Case {
        const char* name;
        std::string file;
        bool msgfmtAccepts;
        const char* msgfmtSays;
        const char* checkerSays;
    };
    const Case cases[] = {
        // flags are parted at blanks too: the entry is fuzzy, left out, and its broken original shown
        {"a fuzzy flag before a blank", utf8 + "#, fuzzy no-wrap\nmsgid \"Gold \\\\V[3\"\nmsgstr \"Gold \\\\V[3]\"\n", true,
         "", ":6:13: error: Missing closing bracket"},
        {"Charset= in capitals", headerWith("text/plain; Charset=UTF-8") + "msgid \"a\"\nmsgstr \"z\xC5\x82ota\"\n", true,
         "Charset missing in header", ":2:9: warning: Charset missing in header"},
        {"blanks around charset's '='", headerWith("text/plain; charset = UTF-8") + "msgid \"a\"\nmsgstr \"b\"\n", true,
         "Charset missing in header", ":2:9: warning: Charset missing in header"},
        {"an obsolete entry repeating an active one", utf8 + "msgid \"a\"\nmsgstr \"b\"\n\n#~ msgid \"a\"\n#~ msgstr \"c\"\n",
         false, "duplicate message definition", ":8:1: error: duplicate message definition: the same msgid as on line 5"},
        {"two obsolete entries alike", utf8 + "#~ msgid \"a\"\n#~ msgstr \"b\"\n\n#~ msgid \"a\"\n#~ msgstr \"c\"\n", false,
         "duplicate message definition", ":8:1: error: duplicate message definition: the same msgid as on line 5"},
        {"a byte order mark", "\xEF\xBB\xBF" + utf8 + "msgid \"a\"\nmsgstr \"b\"\n", false, "syntax error",
         ":1:1: error: a byte order mark, at which msgfmt stops"},
        // a byte the charset lacks and Windows' wider code page holds: the name of that code page
        {"CP874 under a TIS-620 header", headerWith("text/plain; charset=TIS-620") + "msgid \"a\"\nmsgstr \"\xA1\x85\"\n",
         false, "invalid multibyte sequence",
         ":6:10: error: invalid multibyte sequence: the byte 0x85 is no character of TIS-620 (it is a character of "
         "Windows' code page CP874: for a file in that code page, name it CP874 in the header)"},
        {"CP1255 under an ISO-8859-8 header", headerWith("text/plain; charset=ISO-8859-8") + "msgid \"a\"\nmsgstr \"\xE0\xC0\"\n",
         false, "invalid multibyte sequence", ":6:10: error: invalid multibyte sequence: the byte 0xC0 is no character of "
         "ISO-8859-8 (it is a character of Windows' code page CP1255, under whose name gettext 0.21 aborts on Hebrew "
         "letters: for a file in that code page, save it as UTF-8, charset=UTF-8)"},
        // Windows' name, which gettext reads byte by byte: not led to gettext's name, on which it aborts
        {"Hebrew under a windows-1255 header", headerWith("text/plain; charset=windows-1255") +
             "msgid \"a\"\nmsgstr \"\xF9\xEC\xE5\xED\"\n",
         true, "not a portable encoding name", ":2:9: warning: gettext does not know the charset 'windows-1255': save as UTF-8 "
         "[po-charset-name]"},
        // BIG5-HKSCS's letters with a mark, which iconv reads as two code points, are none for gettext
        {"Ê̄ in BIG5-HKSCS", headerWith("text/plain; charset=BIG5-HKSCS") + "msgid \"a\"\nmsgstr \"\xA5\x5C\x88\x62\"\n",
         false, "invalid multibyte sequence", ":6:10: error: invalid multibyte sequence"},
        // gettext 0.21's own fault: its CP1255 converter aborts on a Hebrew letter
        {"a Hebrew letter under CP1255", headerWith("text/plain; charset=cp1255") + "msgid \"a\"\nmsgstr \"\xF9\xEC\xE5\xED\"\n",
         false, "", ":6:9: warning: gettext 0.21 aborts on Hebrew under CP1255"},
        // gettext's own escape before a bracket: a control character, and no escape of the game
        {"a one-backslash \\v before a bracket", utf8 + "msgid \"Gold \\\\v[12]\"\nmsgstr \"Gold \\v[12]\"\n", true, "",
         ":6:14: warning: '\\v[12]' is gettext's '\\v', no escape of the game: write '\\\\v[12]'"},
        // msgstr[0] empty: untranslated, whatever the other forms hold, and not checked
        {"an empty msgstr[0]",
         headerWith("text/plain; charset=UTF-8\\n\"\n\"Plural-Forms: nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;") +
             "msgid \"a coin\\n\"\nmsgid_plural \"coins\\n\"\nmsgstr[0] \"\"\nmsgstr[1] \"b\"\nmsgstr[2] \"c\"\n",
         true, "", ":8:1: warning: msgstr[0] is empty, so the entry is untranslated"},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("quillfold-msgfmt-reading-" + std::to_string(getpid()) + ".po");
    for (const Case& check : cases) {
        std::ofstream(file, std::ios::binary) << check.file;
        const MsgfmtVerdict msgfmt = msgfmtCheck(file);
        EXPECT_EQ(msgfmt.accepted, check.msgfmtAccepts) << check.name << "\n" << msgfmt.errors;
        EXPECT_THAT(msgfmt.errors, ::testing::HasSubstr(check.msgfmtSays)) << check.name;
        std::ostringstream out;
        std::ostringstream errors;
        runCheck({file.string()}, out, errors);
        EXPECT_THAT(out.str(), ::testing::HasSubstr(file.string() + check.checkerSays)) << check.name << "\n" << out.str();
        EXPECT_THAT(out.str(), ::testing::Not(::testing::HasSubstr("[po-line-breaks]"))) << check.name;
    }
    std::filesystem::remove(file);
}

struct PluralLanguage {
    const char* name;
    const char* pluralForms;
    std::size_t forms;
};

// Where each form's translation leaves out the number, msgfmt -c's verdict on "%d" and the
// checker's on "\V[5]" are the same: a form that serves one number may say it in words.
TEST(MsgfmtChecks, APluralFormMayLeaveOutTheNumberWhereMsgfmtCheckLetsItLeaveOutPercentD) {
    ASSERT_EQ(std::system("command -v msgfmt >/dev/null"), 0) << "gettext's msgfmt is needed (run scripts/setup.sh)";
    // (French form 0 serves 0 and 1: msgfmt -c lets it leave out %d, as it lets any form that
    // serves fewer than five numbers; the checker only a form of one number, "0 ennemi" needs it.)
    const PluralLanguage languages[] = {
        {"English", "nplurals=2; plural=(n != 1);", 2},
        {"Russian",
         "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3},
        {"Polish", "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", 3},
        {"Japanese", "nplurals=1; plural=0;", 1},
        {"Arabic", "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;", 6},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quillfold-msgfmt-forms-" + std::to_string(getpid()) + ".po");
    const auto entry = [](std::size_t forms, std::size_t dropped, std::string_view number) {
        std::string text = "#, c-format\nmsgid \"" + std::string(number) + " coin\"\nmsgid_plural \"" +
                           std::string(number) + " coins\"\n";
        for (std::size_t form = 0; form < forms; ++form) {
            text += "msgstr[" + std::to_string(form) + "] \"" + (form == dropped ? std::string("one") : std::string(number)) +
                    " x\"\n";
        }
        return text;
    };
    for (const PluralLanguage& language : languages) {
        for (std::size_t dropped = 0; dropped < language.forms; ++dropped) {
            std::ofstream(file, std::ios::binary) << withPlurals(language.pluralForms, entry(language.forms, dropped, "%d"));
            const bool msgfmtAccepts = msgfmtCheck(file).accepted;
            std::ofstream(file, std::ios::binary) << withPlurals(language.pluralForms, entry(language.forms, dropped, "\\\\V[5]"));
            std::ostringstream out;
            std::ostringstream errors;
            const bool checkerAccepts = runCheck({file.string()}, out, errors) == exitClean;
            EXPECT_EQ(checkerAccepts, msgfmtAccepts) << language.name << " form " << dropped << "\n" << out.str();
        }
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace quillfold::check
