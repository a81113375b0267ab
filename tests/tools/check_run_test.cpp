#include "tools/quillfold-check/check_run.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;

class CheckRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quillfold-check-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string file(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    int run(std::vector<std::string> arguments) {
        std::ostringstream out;
        std::ostringstream errors;
        const int status = runCheck(arguments, out, errors);
        out_ = out.str();
        errors_ = errors.str();
        return status;
    }

    std::filesystem::path folder_;
    std::string out_;
    std::string errors_;
};

TEST_F(CheckRun, ReportsAnErrorInGccFormWithTheLineAndACaretUnderTheBackslash) {
    const std::string texts = file("texts.txt", "Gold: \\V[12]\r\nBroken: \\V[3\n");
    EXPECT_EQ(run({texts}), exitFindings);
    EXPECT_EQ(out_, texts + ":2:9: error: Missing closing bracket \xC2\xBB]\xC2\xAB!\n"
                            "   2 | Broken: \\V[3\n"
                            "     |         ^\n"
                            "1 file, 2 messages: 1 error, 0 warnings\n");
}

TEST_F(CheckRun, ExitStatusTellsCleanFindingsAndUsageOrFileErrors) {
    const std::string clean = file("clean.txt", "Gold: \\V[12]\n");
    const std::string warned = file("warned.txt", "\\B[4]\n");
    EXPECT_EQ(run({clean}), exitClean);
    EXPECT_EQ(out_, "1 file, 1 message: 0 errors, 0 warnings\n");  // a clean run, too, ends with its summary
    EXPECT_EQ(run({warned}), exitClean);
    EXPECT_EQ(run({"--werror", warned}), exitFindings);
    EXPECT_EQ(run({}), exitUsage);
    EXPECT_EQ(run({"--bogus", clean}), exitUsage);
    EXPECT_EQ(run({"--encoding", "no-such-code-page", clean}), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("unknown encoding 'no-such-code-page'"));
    EXPECT_EQ(run({"--compare", clean}), exitUsage);
    EXPECT_EQ(run({"--help"}), exitClean);
    EXPECT_THAT(out_, HasSubstr("usage: quillfold-check"));
}

TEST_F(CheckRun, AFileThatCannotBeReadIsNamedAndTheOthersAreStillChecked) {
    const std::string broken = file("broken.txt", "\\V[0]\n");
    const std::string missing = (folder_ / "missing.txt").string();
    EXPECT_EQ(run({missing, broken}), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("quillfold-check: cannot read '" + missing + "'"));
    EXPECT_THAT(out_, HasSubstr("broken.txt:1:1: error: Pointing to zero"));

    EXPECT_EQ(run({"--state", missing, broken}), exitUsage);
    EXPECT_EQ(run({"--state", file("bad.json", "{\"actors\": {\"0\": {}}}"), broken}), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("actors: \"0\" is not a number of at least 1"));
}

TEST_F(CheckRun, ComparePairsLinesAndNamesBothSidesOfAChangedMissingOrAddedEscape) {
    const std::string original = file("en.txt", "Gold: \\V[12]\nHi \\N[1]\n\\b[4] \\C[2]x\\n\nSame \\V[1] \\V[2]\n");
    const std::string translated = file("de.txt", "Gold: \\V[13]\nHallo\n\\b[4] \\N[2] x\nGleich \\V[2] \\V[001]\n");
    EXPECT_EQ(run({"--compare", original, translated}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(translated + ":1:7: error: the translation has '\\V[13]' where the original has "
                                             "'\\V[12]' (" + original + ":1:7)"));
    EXPECT_THAT(out_, HasSubstr(original + ":1:7: note: the original's '\\V[12]'"));
    EXPECT_THAT(out_, HasSubstr(translated + ":2:1: error: the translation lacks the original's '\\N[1]' (" +
                                original + ":2:4)"));
    EXPECT_THAT(out_, HasSubstr(translated + ":3:7: error: the translation adds '\\N[2]', which the original does "
                                             "not have (" + original + ":3:1)"));
    EXPECT_THAT(out_, HasSubstr("3 errors, 0 warnings"));

    const std::string shorter = file("short.txt", "Gold: \\V[12]\n");
    EXPECT_EQ(run({"--compare", original, shorter}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(shorter + ":1:1: error: 1 line, but " + original + " has 4"));
}

TEST_F(CheckRun, APoEntryIsComparedWithItsOriginalAtTheFilePositionsOfItsStrings) {
    const std::string po = file("de.po",
                                "msgid \"\"\n"
                                "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\n"
                                "msgid \"T\xC3\xBCr \\\\b[4]\"\n"
                                "msgstr \"T\xC3\xBCr \\\\b[5]\"\n"
                                "\n"
                                "msgid \"untranslated \\\\V[1]\"\n"
                                "msgstr \"\"\n");
    EXPECT_EQ(run({po}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(po + ":5:14: error: the translation has '\\b[5]' where the original has '\\b[4]' (" +
                                po + ":4:13)"));
    // the caret line shows the file's own UTF-8 text, the caret under the backslash
    EXPECT_THAT(out_, HasSubstr("   5 | msgstr \"T\xC3\xBCr \\\\b[5]\"\n"
                                "     |             ^\n"));
    EXPECT_THAT(out_, HasSubstr("1 error, 0 warnings"));
}

TEST_F(CheckRun, WithAStatePrintsEachMessageAsThePlayerSeesItAndTheDialogOfABrokenOne) {
    const std::string state = file("state.json",
                                   "{\"variables\": {\"12\": 350}, \"actors\": {\"1\": {\"name\": \"Zo\xC3\xAB\"}},"
                                   " \"switches\": {\"4\": true}}");
    const std::string texts = file("texts.txt", "Gold: \\V[12]\\nHero: \\N[1] \\b[4]\nBroken: \\V[3\n");
    EXPECT_EQ(run({"--state", state, texts}), exitFindings);
    EXPECT_THAT(out_, HasSubstr("[" + texts + ", line 1] the player sees:\n"
                                        "  | Gold: 350\n"
                                        "  | Hero: Zo\xC3\xAB 1\n"));
    EXPECT_THAT(out_, HasSubstr("[" + texts + ", line 2] the game shows this dialog:\n"
                                        "  | An error has occured:\n"
                                        "  | Error occured while parsing text!\n"
                                        "  | \xC2\xBBMissing closing bracket \xC2\xBB]\xC2\xAB!\xC2\xAB\n"
                                        "  | ...at an unknown or battle event, line 2.\n"
                                        "  | Continue game?\n" +
                                "[" + texts + ", line 2] the player sees:\n"
                                        "  | Broken: \\V[3\n"));
}

}  // namespace
}  // namespace quillfold::check
