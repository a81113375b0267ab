// The checks that msgfmt -c adds to msgfmt's own, none of which concerns the game's escapes (the
// header's fields, the number of plural forms, format strings), are msgfmt's: quillfold-check
// runs none of them. What msgfmt refuses without -c is an error in the checker, too
// (gettext_agreement_test.cpp). Needs gettext's msgfmt (scripts/setup.sh installs it).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>  // getpid: a file of each process, since suites may run side by side

#include "tools/quillfold-check/check_run.hpp"

namespace quillfold::check {
namespace {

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

std::string withPlurals(std::string_view pluralForms, std::string_view entries) {
    return std::string(fullHeader) + "\"Plural-Forms: " + std::string(pluralForms) + "\\n\"\n\n" + std::string(entries);
}

struct MsgfmtCheck {
    const char* name;
    std::string file;
};

int msgfmt(const std::string& options, const std::filesystem::path& file) {
    return std::system(("msgfmt " + options + " -o /dev/null '" + file.string() + "' >/dev/null 2>&1").c_str());
}

TEST(MsgfmtChecks, WhatOnlyMsgfmtCheckRefusesTheCheckerLeavesToMsgfmt) {
    ASSERT_EQ(std::system("command -v msgfmt >/dev/null"), 0) << "gettext's msgfmt is needed (run scripts/setup.sh)";
    const MsgfmtCheck checks[] = {
        {"no header entry", "msgid \"Gold \\\\V[12]\"\nmsgstr \"Gold \\\\V[12]\"\n"},
        {"fewer plural forms than nplurals",
         withPlurals("nplurals=2; plural=(n != 1);", "msgid \"a coin\"\nmsgid_plural \"coins\"\nmsgstr[0] \"eine\"\n")},
        {"more plural forms than nplurals",
         withPlurals("nplurals=1; plural=0;", "msgid \"a coin\"\nmsgid_plural \"coins\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n")},
        {"an invalid plural expression",
         withPlurals("nplurals=2; plural=n !!! 1;", "msgid \"a coin\"\nmsgid_plural \"coins\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n")},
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

}  // namespace
}  // namespace quillfold::check
