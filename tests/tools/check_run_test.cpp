/*
 * Runs quillfold-check over small files written for each test and compares its exit status and
 * printed text with what a user should see. A test writes its input with file(), calls run(), and
 * then reads out_ and errors_; each run replaces both, so the checks of one run have to stand
 * before the next. The expected lines and columns follow from the exact text of the inputs, so a
 * change to an input, or to the shared PO header, moves them. Many checks rest on the closing
 * summary, whose counts show that nothing beyond the expected findings was reported.
 */
#include "tools/quillfold-check/console/console_run.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "tests/tools/check_run_fixture.hpp"

namespace quillfold::check {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Gives the tests a suite name of their own, which the fixture also puts into the name of each
// test's temporary folder.
class CheckRun : public CheckRunFixture {};

// "Broken: " takes 8 columns, so the backslash is in column 9. The first line ends in CR LF and
// the second in LF, and both count as one line end each.
TEST_F(CheckRun, ReportsAnErrorInGccFormWithTheLineAndACaretUnderTheBackslash) {
    const std::string texts = file("texts.txt", "Gold: \\V[12]\r\nBroken: \\V[3\n");
    EXPECT_EQ(run({texts}), exitFindings);
    // The whole output is compared, so the order is fixed too: the finding, its source line with
    // the caret, the note that explains the kind, and the summary.
    EXPECT_EQ(out_, texts + ":2:9: error: Missing closing bracket \xC2\xBB]\xC2\xAB! [missing-bracket]\n"
                            "   2 | Broken: \\V[3\n"
                            "     |         ^\n" +
                            texts + ":2:9: note: Before the message the game shows its error dialog, which names the "
                                    "event and its line: Yes lets the game go on, and shows the message as written "
                                    "from the faulty line on; No ends the game. (quillfold-check --explain "
                                    "missing-bracket)\n"
                                    "1 file, 2 messages: 1 error, 0 warnings (code page windows-1252)\n");
}

TEST_F(CheckRun, ExitStatusTellsCleanFindingsAndUsageOrFileErrors) {
    const std::string clean = file("clean.txt", "Gold: \\V[12]\n");
    const std::string warned = file("warned.txt", "\\B[4]\n");
    EXPECT_EQ(run({clean}), exitClean);
    // a clean run, too, ends with its summary, and says that it is clean
    EXPECT_EQ(out_, "1 file, 1 message: 0 errors, 0 warnings (code page windows-1252)\nNo problems found.\n");
    // A warning alone leaves the status at that of a run without findings; --werror, below, turns
    // the same file into one with findings.
    EXPECT_EQ(run({warned}), exitClean);
    EXPECT_EQ(run({"--werror", warned}), exitFindings);
    EXPECT_EQ(run({}), exitUsage);
    EXPECT_EQ(run({"--bogus", clean}), exitUsage);
    EXPECT_EQ(run({"--encoding", "no-such-code-page", clean}), exitUsage);
    // Reads the message of the run just above: run() has already replaced the text of the earlier
    // usage errors.
    EXPECT_THAT(errors_, HasSubstr("unknown encoding 'no-such-code-page'"));
    EXPECT_EQ(run({"--compare", clean}), exitUsage);
    EXPECT_EQ(run({"--help"}), exitClean);
    EXPECT_THAT(out_, HasSubstr("usage: quillfold-check"));
}

TEST_F(CheckRun, AFileThatCannotBeReadIsNamedAndTheOthersAreStillChecked) {
    const std::string broken = file("broken.txt", "\\V[0]\n");
    const std::string missing = (folder_ / "missing.txt").string();
    // The second file has an error of its own, yet the status is that of the unreadable one: a
    // file that cannot be read outweighs findings.
    EXPECT_EQ(run({missing, broken}), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("quillfold-check: cannot read '" + missing + "'"));
    EXPECT_THAT(out_, HasSubstr("broken.txt:1:1: error: Pointing to zero"));

    // A state file that is missing, or that holds a number out of range, is a usage error, unlike
    // a mistake in a checked text.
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
    // A lacking escape has no place in the translation, so the finding points to the start of the
    // line, while the brackets give the original's place: "Hi " takes 3 columns, hence column 4.
    EXPECT_THAT(out_, HasSubstr(translated + ":2:1: error: the translation lacks the original's '\\N[1]' (" +
                                original + ":2:4)"));
    EXPECT_THAT(out_, HasSubstr(translated + ":3:7: error: the translation adds '\\N[2]', which the original does "
                                             "not have (" + original + ":3:1)"));
    EXPECT_THAT(out_, HasSubstr("3 errors, 0 warnings"));

    // Files of unequal length give one finding at the start of the shorter file, with both counts
    // of lines.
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
    // columns count characters: 'ü' is one
    EXPECT_THAT(out_, HasSubstr(po + ":5:13: error: the translation has '\\b[5]' where the original has '\\b[4]' (" +
                                po + ":4:12)"));
    // the caret line shows the file's own UTF-8 text, the caret under the backslash
    EXPECT_THAT(out_, HasSubstr("   5 | msgstr \"T\xC3\xBCr \\\\b[5]\"\n"
                                "     |             ^\n"));
    // The untranslated entry adds nothing: its empty msgstr is not taken for a translation that
    // lacks \V[1].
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
    // A broken message is previewed twice, in the order the player meets it: first the error
    // dialog, then the text as written.
    EXPECT_THAT(out_, HasSubstr("[" + texts + ", line 2] the game shows this dialog:\n"
                                        "  | An error has occured:\n"
                                        "  | Error occured while parsing text!\n"
                                        "  | \xC2\xBBMissing closing bracket \xC2\xBB]\xC2\xAB!\xC2\xAB\n"
                                        "  | ...at an unknown or battle event, line 2.\n"
                                        "  | Continue game?\n" +
                                "[" + texts + ", line 2] the player sees:\n"
                                        "  | Broken: \\V[3\n"));
}

constexpr std::string_view utf8Header =
    "msgid \"\"\n"
    "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n";

TEST_F(CheckRun, AShiftJisPoFileIsReadInItsCharactersSoThatATrailByteIsNoEscape) {
    // 表 is 0x95 0x5C: read byte by byte, its second byte would start a C escape "\\V".
    const std::string po = file("ja.po",
                                "msgid \"\"\n"
                                "msgstr \"Content-Type: text/plain; charset=CP932\\n\"\n"
                                "\n"
                                "msgid \"Show \\\\V[1]\"\n"
                                "msgstr \"\x95\x5C\x8E\xA6 \\\\V[1]\"\n");
    run({"--encoding", "shift_jis", po});
    // An escape begun by the trail byte would show as an invalid control sequence or as a
    // difference from the original, so neither text may appear.
    EXPECT_THAT(out_, Not(HasSubstr("control sequence")));
    EXPECT_THAT(out_, Not(HasSubstr("lacks")));
    // and the game reads the character whole too
    EXPECT_THAT(out_, HasSubstr("0 errors, 0 warnings"));
}

// Column 13 comes from 8 columns up to and including the quote, two characters and the two of \n.
// In the literal, the 100 stands in a string of its own because a hex escape takes in all hex
// digits that follow it, and \xA5100 would be one number.
TEST_F(CheckRun, AUtf8CharacterThatBecomesABackslashInTheGamesCodePageIsNamedAsWrittenAtItsPlace) {
    // msgconv turns the yen sign into CP932's 0x5C: the game reads "\1", which nobody wrote
    const std::string po = file("ja.po", std::string(utf8Header) +
                                             "msgid \"Price:\\n100 gold\"\n"
                                             "msgstr \"\xE5\x80\xA4\xE6\xAE\xB5\\n\xC2\xA5" "100\"\n");
    EXPECT_EQ(run({"--encoding", "shift_jis", po}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(po + ":5:13: error: '\xC2\xA5' is a '\\' to the game: \"Missing closing bracket "
                                     "\xC2\xBB]\xC2\xAB!\"; write '\xEF\xBF\xA5' [becomes-backslash]\n"));
    EXPECT_THAT(out_, Not(HasSubstr("\\1")));
    // The character is reported once: the missing bracket that it causes is part of this finding
    // and not a second one.
    EXPECT_THAT(out_, HasSubstr("1 error, 0 warnings"));
}

TEST_F(CheckRun, AUtf8TextFileIsCheckedInTheCharactersOfItsConversion) {
    // the em dash becomes the bar U+2015, 0x81 0x5C, which the game reads whole
    const std::string texts = file("texts.txt", "\xE5\xBE\x85\xE3\x81\xA6\xE2\x80\x94\\V[1]\n");
    // Only the errors are looked at here. A UTF-8 file can bring a warning about its own encoding,
    // as the marked file in the last test does.
    EXPECT_EQ(run({"--encoding", "shift_jis", texts}), 0);
    EXPECT_THAT(out_, HasSubstr("0 errors"));
}

// Three characters come before the space, but they fill one column, so the backslash stands in the
// third column of the text. Counting characters would put the caret two columns too far right.
TEST_F(CheckRun, TheCaretStandsUnderTheEscapeAfterMarksThatTakeNoColumn) {
    // ท with its marks U+0E35 and U+0E48: one column on a terminal, as in the game's window
    const std::string texts = file("th.txt", "\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88 \\V[0]\n");
    EXPECT_EQ(run({"--encoding", "windows-874", texts}), exitFindings);
    EXPECT_THAT(out_, HasSubstr("   1 | \xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88 \\V[0]\n"
                                "     |   ^\n"));
}

TEST_F(CheckRun, WhatMsgfmtRejectsIsAnErrorWithFileAndLine) {
    const std::string po = file("de.po", std::string(utf8Header) +
                                             "msgid \"a\"\n"
                                             "\n"
                                             "msgid \"b\"\n"
                                             "msgstr \"B\"\n"
                                             "\n"
                                             "msgid \"b\"\n"
                                             "msgstr \"C\"\n"
                                             "\n"
                                             "msgid \"x\"\n"
                                             "msgstr \"\xE9\"\n");
    EXPECT_EQ(run({po}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(po + ":4:1: error: missing 'msgstr' section"));
    EXPECT_THAT(out_, HasSubstr(po + ":9:1: error: duplicate message definition"));
    EXPECT_THAT(out_, HasSubstr(po + ":13:9: error: invalid multibyte sequence"));
}

// The singular has no escape and the plural has \V[1]. With one form, msgstr[0] stands for every
// number and is held against the plural; against the msgid, its \V[1] would count as added.
TEST_F(CheckRun, WithOnePluralFormMsgstr0IsComparedWithMsgidPlural) {
    const std::string japanese = file("ja.po",
                                      "msgid \"\"\n"
                                      "msgstr \"\"\n"
                                      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                      "\"Plural-Forms: nplurals=1; plural=0;\\n\"\n"
                                      "\n"
                                      "msgid \"one item\"\n"
                                      "msgid_plural \"\\\\V[1] items\"\n"
                                      "msgstr[0] \"\\\\V[1] \xE5\x80\x8B\"\n");
    EXPECT_EQ(run({"--encoding", "utf-8", japanese}), exitClean);
    EXPECT_THAT(out_, Not(HasSubstr("adds")));

    const std::string german = file("de.po",
                                    "msgid \"\"\n"
                                    "msgstr \"\"\n"
                                    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
                                    "\n"
                                    "msgid \"one item\"\n"
                                    "msgid_plural \"\\\\V[1] items\"\n"
                                    "msgstr[0] \"ein Ding\"\n"
                                    "msgstr[1] \"\\\\V[1] Dinge\"\n");
    // With two forms, msgstr[0] goes with the msgid again: held against the plural, "ein Ding"
    // would lack \V[1].
    EXPECT_EQ(run({german}), exitClean);
}

// The first entry differs from its original and the second is broken in itself. Only the second is
// an error, at column 16 after 8 columns up to the quote and 7 of "Kaputt ".
TEST_F(CheckRun, FuzzyEntriesAreCheckedForErrorsButNotComparedAndAreCounted) {
    const std::string po = file("de.po", std::string(utf8Header) +
                                             "#, fuzzy\n"
                                             "msgid \"Gold \\\\V[12]\"\n"
                                             "msgstr \"Gold \\\\V[13]\"\n"
                                             "\n"
                                             "#, fuzzy\n"
                                             "msgid \"Broken\"\n"
                                             "msgstr \"Kaputt \\\\V[3\"\n");
    EXPECT_EQ(run({po}), exitFindings);
    EXPECT_THAT(out_, Not(HasSubstr("where the original has")));
    EXPECT_THAT(out_, HasSubstr(po + ":10:16: error: Missing closing bracket"));
    // Fuzzy entries still count as messages, and the summary also gives their number, so that the
    // skipped comparisons do not go unnoticed.
    EXPECT_THAT(out_, HasSubstr("1 file, 2 messages: 1 error, 0 warnings, 2 fuzzy entries not compared (code page windows-1252)\n"));
}

TEST_F(CheckRun, AJapaneseOriginalIsReadInItsCharactersSoThatItsTranslationIsCompared) {
    // In shift_jis, ソ ends in the byte 0x5C, which is text.
    const std::string po = file("en.po", std::string(utf8Header) +
                                             "msgid \"\xE3\x82\xBD\xE3\x83\xBC\xE3\x83\x89 \\\\N[1]\"\n"  // ソード \N[1], line 4
                                             "msgstr \"Sword\"\n"
                                             "\n"
                                             "msgid \"\xE3\x82\xBD \\\\V[12]\"\n"  // line 7
                                             "msgstr \"So \\\\V[21]\"\n");
    EXPECT_EQ(run({"--encoding", "shift_jis", po}), exitFindings);
    // ソード and the space take 4 columns after the 7 up to the quote, so \N[1] is in column 12,
    // although each of the three characters takes three bytes in the file.
    EXPECT_THAT(out_, HasSubstr(po + ":5:9: error: the translation lacks the original's '\\N[1]' (" + po + ":4:12)"));
    EXPECT_THAT(out_, HasSubstr(po + ":8:12: error: the translation has '\\V[21]' where the original has '\\V[12]'"));
    // If a trail byte passed for a backslash, the original could stop at an error, and its entry
    // would then drop out of the comparison with a note, as in the next test.
    EXPECT_THAT(out_, Not(HasSubstr("not compared")));
    EXPECT_THAT(out_, HasSubstr("1 file, 2 messages: 2 errors, 0 warnings (code page shift_jis)\n"));
}

TEST_F(CheckRun, AnOriginalThatStopsAtAnErrorIsNotComparedAndTheGameDoesNotShowIt) {
    const std::string po = file("en.po", std::string(utf8Header) +
                                             "msgid \"\\\\V[3\"\n"  // line 4
                                             "msgstr \"Three\"\n"
                                             "\n"
                                             "msgid \"Gold \\\\V[12]\"\n"  // line 7
                                             "msgstr \"Gold\"\n");
    EXPECT_EQ(run({po}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(po + ":8:9: error: the translation lacks the original's '\\V[12]' (" + po + ":7:13)"));
    // The broken original is a note and not an error, because the player sees only the
    // translation. The summary below therefore counts just the missing \V[12] of the second entry.
    EXPECT_THAT(out_, HasSubstr(po + ":4:8: note: 1 translated entry is not compared with its original: the game does "
                                     "not show an original once it is translated, but in windows-1252 this one stops at an "
                                     "error, so that its escapes cannot be read; compare the escapes of this translation "
                                     "by eye\n"));
    EXPECT_THAT(out_, HasSubstr("1 file, 2 messages: 1 error, 0 warnings (code page windows-1252)\n"));

    // Untranslated and fuzzy entries, which msgfmt leaves out, show their originals.
    const std::string shown = file("shown.po", std::string(utf8Header) +
                                                   "msgid \"\\\\V[3\"\n"  // line 4
                                                   "msgstr \"\"\n"
                                                   "\n"
                                                   "#, fuzzy\n"
                                                   "msgid \"a\\\\\"\n"  // line 8
                                                   "msgstr \"Show\"\n");
    EXPECT_EQ(run({shown}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(shown + ":4:8: error: Missing closing bracket"));
    EXPECT_THAT(out_, HasSubstr(shown + ":8:9: error: Missing closing bracket"));
    EXPECT_THAT(out_, Not(HasSubstr("translated entry is not compared")));
}

TEST_F(CheckRun, AFuzzyEntryPreviewsItsMsgidWhichTheGameShowsAndChecksItsMsgstr) {
    const std::string state = file("state.json", "{\"variables\": {\"12\": 350}}");
    const std::string po = file("de.po", std::string(utf8Header) +
                                             "#, fuzzy\n"
                                             "msgid \"Gold: \\\\V[12]\"\n"
                                             "msgstr \"Geld: \\\\V[12] \\\\V[3\"\n");  // line 6
    EXPECT_EQ(run({"--state", state, po}), exitFindings);
    // The broken escape follows the 8 columns up to the quote, 6 of "Geld: ", 7 of the first
    // escape as written in the file and a space, which makes column 23.
    EXPECT_THAT(out_, HasSubstr(po + ":6:23: error: Missing closing bracket"));
    // The preview carries the line of the msgid, 5, and not that of the msgstr, 6, because its
    // text is taken from the msgid.
    EXPECT_THAT(out_, HasSubstr("[" + po + ", line 5] the player sees:\n  | Gold: 350\n"));
    EXPECT_THAT(out_, Not(HasSubstr("  | Geld")));
}

TEST_F(CheckRun, ATextFilesLinesMayEndInACrAloneAndAPoFileSaysWhereGettextReadsOtherwise) {
    // classic Mac OS line ends, and the three kinds mixed
    for (const std::string_view text : {"One\rTwo\rBroken \\V[3\r", "One\r\nTwo\nBroken \\V[3\r"}) {
        const std::string path = file("texts.txt", text);
        EXPECT_EQ(run({path}), exitFindings);
        EXPECT_THAT(out_, HasSubstr(path + ":3:8: error: Missing closing bracket"));
        EXPECT_THAT(out_, HasSubstr("   3 | Broken \\V[3\n"));
        EXPECT_THAT(out_, HasSubstr("1 file, 3 messages: 1 error"));
    }
    // gettext reads a lone CR as a space: a comment swallows the entries after it
    const std::string commented = file("mac.po", "# German\rmsgid \"\"\rmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r"
                                                 "\rmsgid \"Gold \\\\V[1]\"\rmsgstr \"Geld\"\r");
    // "# German" takes 8 columns, so the CR is in column 9. This is an error because the comment
    // takes in the entire file, which leaves 0 messages.
    EXPECT_EQ(run({commented}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(commented + ":1:9: error: a CR alone: this comment runs on over the next entries; save "
                                            "with CR LF [po-cr-line-end]"));
    EXPECT_THAT(out_, HasSubstr("1 file, 0 messages: 1 error, 0 warnings"));
    // without a comment gettext reads the same entries, numbered on one line
    const std::string plain = file("plain.po", "msgid \"\"\rmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r"
                                               "\rmsgid \"Gold \\\\V[1]\"\rmsgstr \"Geld\"\r");
    EXPECT_EQ(run({plain}), exitFindings);
    EXPECT_THAT(out_, HasSubstr(plain + ":1:9: warning: a CR alone ends this line, a space to gettext: save with CR LF "
                                        "line ends [po-cr-line-end]"));
    // All is one line to gettext, and each CR takes a column. The header with its line ends fills
    // 61 columns, the msgid and its CR bring that to 81, and msgstr, the space and the quote to
    // 89, so the translation begins in column 90.
    EXPECT_THAT(out_, HasSubstr(plain + ":1:90: error: the translation lacks the original's '\\V[1]'"));
    EXPECT_THAT(out_, HasSubstr("1 file, 1 message: 1 error, 1 warning"));
}

TEST_F(CheckRun, CompareIsForPlainTextAndRefusesAPoFile) {
    const std::string po = file("de.po", std::string(utf8Header));
    const std::string text = file("en.txt", "Gold\n");
    // One PO file among the two is enough for the refusal. It is a usage error, so the reason goes
    // to standard error.
    EXPECT_EQ(run({"--compare", text, po}), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("a PO file carries its own originals"));
}

TEST_F(CheckRun, AFileThatCannotBeReadIsNamedWithTheReasonAndExitStatus2) {
    const std::string plain = file("plain.txt", "text\n");
    std::vector<std::pair<std::string, std::string>> unreadable = {
        {(folder_ / "missing.po").string(), "there is no such file or folder"},
        {plain + "/inside.txt", "a part of its path is a file, not a folder"},
    };
    // The superuser reads every file, whatever its permissions.
    if (geteuid() != 0) {
        const std::string locked = file("locked.txt", "text\n");
        // TearDown can still delete this file: removing it takes rights to the folder, not to the
        // file itself.
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        unreadable.emplace_back(locked, "you have no permission to read it");
    }
    for (const auto& [path, reason] : unreadable) {
        EXPECT_EQ(run({path}), exitUsage);
        // The whole of standard error is compared, so one unreadable file gives this one line and
        // nothing after it.
        EXPECT_EQ(errors_, "quillfold-check: cannot read '" + path + "': " + reason + "\n");
    }
}

// A folder dropped onto the program, or named, is checked: its text and PO files, in the order
// of their names, not its subfolders' nor its other files.
TEST_F(CheckRun, AFolderIsCheckedByItsTextAndPoFiles) {
    file("b.txt", "Broken: \\V[3\n");
    file("A.PO", std::string(utf8Header) + "msgid \"x \\\\V[1]\"\nmsgstr \"y\"\n");
    // This file and the one in the subfolder hold the same mistake as b.txt. If either were read,
    // the summary below would count more than 2 files and 2 errors.
    file("notes.md", "\\V[3\n");
    // The subfolder has to exist first, since file() only opens a stream and that makes no
    // folders.
    std::filesystem::create_directories(folder_ / "inner");
    file("inner/c.txt", "\\V[3\n");
    EXPECT_EQ(run({folder_.string()}), exitFindings);
    const std::string separator(1, std::filesystem::path::preferred_separator);
    EXPECT_THAT(out_, HasSubstr(folder_.string() + separator + "A.PO:4:"));
    EXPECT_THAT(out_, HasSubstr(folder_.string() + separator + "b.txt:1:9: error: Missing closing bracket"));
    // b.txt was written first, so the order of the output cannot come from the order of creation.
    EXPECT_LT(out_.find("A.PO:"), out_.find("b.txt:"));
    EXPECT_THAT(out_, HasSubstr("2 files, 2 messages: 2 errors"));
    EXPECT_EQ(errors_, "");

    const std::filesystem::path empty = folder_ / "empty";
    std::filesystem::create_directories(empty);
    file("empty/readme.md", "text\n");
    // A folder without a text or PO file is a usage error that names the folder, rather than a run
    // over 0 files that would look like success.
    EXPECT_EQ(run({empty.string()}), exitUsage);
    EXPECT_EQ(errors_, "quillfold-check: the folder '" + empty.string() +
                           "' holds no text file (.txt) and no PO file (.po, .pot)\n");
}

// Started by a double click, with no file, the program tells a Windows user how to give it
// files; from a command prompt it is a usage error.
TEST_F(CheckRun, WithoutAFileADoubleClickedProgramSaysHowToGiveItFiles) {
    RunSettings ownWindow;
    ownWindow.ownWindow = true;
    // The status stays that of a usage error, but the advice goes to standard output and standard
    // error stays empty. It leaves out --help, which is of no use to somebody without a command
    // prompt.
    EXPECT_EQ(run({}, ownWindow), exitUsage);
    EXPECT_THAT(out_, HasSubstr("drag text files or PO files (or their folder) onto the icon of\nquillfold-check.exe"));
    EXPECT_THAT(out_, HasSubstr("quillfold-check.html"));
    EXPECT_THAT(out_, HasSubstr("README.html"));
    EXPECT_THAT(out_, Not(HasSubstr("--help")));
    EXPECT_EQ(errors_, "");
    EXPECT_EQ(run({}), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("no file to check"));
}

// --explain gives the whole of a kind: its meaning, what its findings' first lines leave out,
// and its fix; the first finding of such a kind in a run gives the explanation once, as a note.
TEST_F(CheckRun, AKindIsExplainedOnceARunAndWholeByExplain) {
    EXPECT_EQ(run({"--explain", "window-width"}), exitClean);
    EXPECT_EQ(out_, "window-width: A line of the message is wider than the message window (--width).\n"
                    "The window is --width columns wide. A character that the game's code page holds in two bytes, or "
                    "a full-width one, takes two columns; colour and speed codes take none. Without --state a number counts one digit and a name or other "
                    "text none, so that the line is at least as wide as said; with --state it is measured as the player "
                    "sees it.\n"
                    "Fix: Shorten the line, or break it with \\n.\n");
    EXPECT_EQ(run({"--explain", "ignored-text"}), exitClean);
    EXPECT_EQ(out_, "ignored-text: The game reads the number in the brackets and ignores what follows it.\n"
                    "Fix: Keep only the number in the brackets (half-width digits).\n");
    EXPECT_EQ(run({"--explain", "no-such-kind"}), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("--explain takes the name of a kind of finding, not 'no-such-kind'"));

    const std::string texts = file("texts.txt", "\\V[3\n\\V[4\n\\V[0]\n");
    EXPECT_EQ(run({texts}), exitFindings);
    // Counts in the output of the latest run, because the lambda reads out_ at the time of the
    // call; it therefore serves the JSON run below as well.
    const auto count = [&](const std::string& text) {
        std::size_t times = 0;
        for (std::size_t at = out_.find(text); at != std::string::npos; at = out_.find(text, at + 1)) ++times;
        return times;
    };
    // The text has two missing brackets and one zero. The second bracket brings no second note,
    // while the zero, being another kind, brings its own.
    EXPECT_EQ(count("(quillfold-check --explain missing-bracket)"), 1u);
    EXPECT_EQ(count(texts + ":1:1: note: Before the message the game shows its error dialog"), 1u);
    EXPECT_EQ(count("(quillfold-check --explain zero-or-below)"), 1u);
    EXPECT_EQ(run({"--format=json", texts}), exitFindings);
    EXPECT_EQ(count("--explain"), 0u);  // the records are the findings alone
}

TEST_F(CheckRun, ExtensionsAreMatchedWithoutRegardToCaseAndPoOrTextForceTheFormat) {
    const std::string upper = file("EN.PO", std::string(utf8Header) + "msgid \"a \\\\V[1]\"\nmsgstr \"b\"\n");
    EXPECT_EQ(run({upper}), exitFindings);
    EXPECT_THAT(out_, HasSubstr("lacks the original's '\\V[1]'"));
    // The same bytes read as text have no msgid and msgstr to hold against each other, so the
    // difference found above has to vanish.
    run({"--text", upper});  // as lines of text, not as entries
    EXPECT_THAT(out_, Not(HasSubstr("lacks")));

    const std::string named = file("texts.dat", std::string(utf8Header) + "msgid \"a \\\\V[1]\"\nmsgstr \"b\"\n");
    EXPECT_EQ(run({"--po", named}), exitFindings);
    // The two options contradict each other, so the run is refused instead of letting one of them
    // win.
    EXPECT_EQ(run({"--po", "--text", named}), exitUsage);
}

// The pattern is in small letters but has to match B.PO as well, and not c.txt: 2 files with one
// message each.
TEST_F(CheckRun, WildcardsAreExpandedWhereTheSystemLeavesThemToTheProgram) {
    file("a.po", std::string(utf8Header) + "msgid \"x\"\nmsgstr \"y\"\n");
    file("B.PO", std::string(utf8Header) + "msgid \"x\"\nmsgstr \"y\"\n");
    file("c.txt", "x\n");
    const std::string pattern = (folder_ / "*.po").string();
    RunSettings windows;
    windows.expandWildcards = true;
    EXPECT_EQ(run({pattern}, windows), exitClean);
    EXPECT_THAT(out_, HasSubstr("2 files, 2 messages"));
    EXPECT_EQ(run({(folder_ / "*.none").string()}, windows), exitUsage);
    EXPECT_THAT(errors_, HasSubstr("no file matches"));
    // Without the setting, the pattern is taken as the literal name of a file, and no such file
    // exists.
    EXPECT_EQ(run({pattern}), exitUsage);  // a shell that expands wildcards leaves none
}

TEST_F(CheckRun, ADashReadsStandardInputAsPlainText) {
    std::istringstream input("Gold \\V[0]\n");
    RunSettings settings;
    // The settings hold a pointer, so the stream must outlive the run.
    settings.standardInput = &input;
    EXPECT_EQ(run({"-"}, settings), exitFindings);
    EXPECT_THAT(out_, HasSubstr("<stdin>:1:6: error: Pointing to zero or below"));
    // "Gold " puts the backslash in column 6. The note that explains a kind also appears for
    // standard input, under the name <stdin>.
    EXPECT_THAT(out_, HasSubstr("<stdin>:1:6: note: the escape's number is missing, 0 or negative"));
}

TEST_F(CheckRun, HelpAndVersionGoToStandardOutput) {
    EXPECT_EQ(run({"--help"}), exitClean);
    EXPECT_THAT(out_, HasSubstr("usage: quillfold-check"));
    EXPECT_EQ(errors_, "");
    EXPECT_EQ(run({"--charsets"}), exitClean);
    EXPECT_THAT(out_, HasSubstr("shift_jis"));
    EXPECT_EQ(run({"--version"}), exitClean);
    // The macro is joined to the strings beside it by the compiler, so it must expand to a string
    // literal.
    EXPECT_EQ(out_, "quillfold-check " QUILLFOLD_EXPECTED_VERSION "\n");
}

TEST_F(CheckRun, ACharacterWithNoFormInTheGamesCodePageIsReportedOncePerFile) {
    const std::string po = file("ru.po", std::string(utf8Header) +
                                             "msgid \"Fire\"\n"
                                             "msgstr \"\xD0\x9E\xD0\xB3\xD0\xBE\xD0\xBD\xD1\x8C\"\n"
                                             "\n"
                                             "msgid \"Mark\"\n"
                                             "msgstr \"\xD0\xBE\xD0\xBD\"\n");
    EXPECT_EQ(run({po}), exitClean);
    // о (U+043E) twice, first in "Огонь" at column 11 (byte column 13)
    EXPECT_THAT(out_, HasSubstr(po + ":5:11: warning: '\xD0\xBE' is not in windows-1252 (twice, first here)"));
    EXPECT_THAT(out_, HasSubstr("--encoding"));
    EXPECT_THAT(out_, HasSubstr("0 errors, 5 warnings"));  // О г о н ь: each letter once
    // windows-1251 holds the Cyrillic letters, so the same file now brings no warning at all.
    EXPECT_EQ(run({"--encoding", "windows-1251", po}), exitClean);
    EXPECT_THAT(out_, HasSubstr("0 errors, 0 warnings"));
}

// The run mixes previews, a dialog, source lines and a summary with its findings. Lines that begin
// with the file's path and a colon must have the full form of a finding; previews begin with a
// bracket instead.
TEST_F(CheckRun, NoLineButAFindingBeginsWithFileAndLine) {
    const std::string state = file("state.json", "{\"variables\": {\"12\": 350}}");
    const std::string texts = file("texts.txt", "Gold: \\V[12]\nBroken: \\V[3\n");
    run({"--state", state, texts});
    std::istringstream lines(out_);
    for (std::string line; std::getline(lines, line);) {
        // With a start position of 0, rfind can match only at the beginning of the line, so this
        // skips lines that merely mention the path further on.
        if (line.rfind(texts + ":", 0) != 0) continue;
        EXPECT_THAT(line, ::testing::MatchesRegex(".*:[0-9]+:[0-9]+: (error|warning|note): .*")) << line;
    }
}

TEST_F(CheckRun, JsonFormatWritesOneArrayOfFindings) {
    const std::string texts = file("texts.txt", "Gold: \\V[12]\nBroken: \\V[3\n");
    EXPECT_EQ(run({"--format=json", texts}), exitFindings);
    // The parser throws on any text before or after the array, so this also shows that no summary
    // or source line is printed with it.
    const nlohmann::json findings = nlohmann::json::parse(out_);  // nothing but the array
    ASSERT_TRUE(findings.is_array());
    // Fatal, because findings[0] below must not be read from an empty array.
    ASSERT_EQ(findings.size(), 1u);
    // The whole record is compared, so a field added or left out fails as well. Both columns are 9
    // because the text before the backslash is ASCII.
    EXPECT_EQ(findings[0], nlohmann::json({{"file", texts},
                                           {"line", 2},
                                           {"column", 9},
                                           {"byteColumn", 9},
                                           {"severity", "error"},
                                           {"message", "Missing closing bracket \xC2\xBB]\xC2\xAB!"},
                                           {"name", "missing-bracket"},
                                          {"escape", "\\V[3"}}));
    EXPECT_EQ(run({"--format=json", file("clean.txt", "Gold\n")}), exitClean);
    // Without findings the output is still valid JSON, an empty array, and not the sentence that a
    // text run ends with.
    EXPECT_EQ(nlohmann::json::parse(out_), nlohmann::json::array());
}

TEST_F(CheckRun, ADoubledEscapeIsNamedInPlainWords) {
    const std::string original = file("en.txt", "Ring \\b[4]\nBell \\b[4] \\b[4]\n");
    const std::string translated = file("de.txt", "Glocke \\b[4] \\b[4]\nKlingel \\b[4]\n");
    EXPECT_EQ(run({"--compare", original, translated}), exitFindings);
    // The finding points to the surplus escape, not the first one: "Glocke " takes 7 columns, the
    // first escape 5 and the space 1, so the second is in column 14. Where one is lacking, below,
    // there is no such place, and the start of the line stands in.
    EXPECT_THAT(out_, HasSubstr(translated + ":1:14: error: the translation has '\\b[4]' twice where the original has "
                                             "it once"));
    EXPECT_THAT(out_, HasSubstr(translated + ":2:1: error: the translation has '\\b[4]' once where the original has "
                                             "it twice"));
}

TEST_F(CheckRun, AUtf16TextFileGetsAHint) {
    // The length is given because the text holds zero bytes: built from the literal alone, the
    // string would end after the G. The two bytes of the mark and four characters of two bytes
    // make 10.
    const std::string texts = file("texts.txt", std::string("\xFF\xFE" "G\0o\0l\0d\0", 10));
    EXPECT_EQ(run({texts}), exitFindings);
    // what to write is a file in the game's code page, not one that the checker reads otherwise
    EXPECT_THAT(out_, HasSubstr(texts + ":1:1: error: the file is UTF-16, not windows-1252: save it in windows-1252 "
                                        "(in Notepad: ANSI) [utf16-file]"));
    const std::string marked = file("marked.txt", "\xEF\xBB\xBFGold\n");
    // UTF-8 with a mark is only a warning, so the status is that of a run without errors, whereas
    // the UTF-16 file above fails.
    EXPECT_EQ(run({marked}), exitClean);
    EXPECT_THAT(out_, HasSubstr(marked + ":1:1: warning: the file is UTF-8 (with a byte order mark), not windows-1252: "
                                         "save it in windows-1252 (in Notepad: ANSI) [utf8-file]"));
    EXPECT_THAT(out_, Not(HasSubstr("--encoding utf-8")));
}

}  // namespace
}  // namespace quillfold::check
