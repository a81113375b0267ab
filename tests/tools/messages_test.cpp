// The checker's messages in two languages: the choice of the language as gettext makes it, the
// placeholders, the names of the findings, and the same findings at the same places in English
// and in Japanese.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "tests/tools/check_run_fixture.hpp"
#include "tools/quillfold-check/core/encoding/east_asian_width.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"
#include "tools/quillfold-check/core/language/finding_names.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {
namespace {

// Throws std::bad_optional_access when there is no catalogue for "ja", so a missing translation
// stops a test at once. In these tests a null pointer stands for English, which has no catalogue.
const Catalogue* japanese() { return catalogueFor("ja").value(); }

TEST(Messages, PlaceholdersAreNumberedSoThatATranslationMayReorderThem) {
    // The number picks the value, counted from 1: %2$s takes "two" although it stands first. %%
    // gives a single percent sign.
    EXPECT_EQ(formatMessage("%2$s before %1$s, 100%%", {"one", "two"}), "two before one, 100%");
    EXPECT_EQ(formatMessage("%1$s and %1$s again", {"x"}), "x and x again");
    // With two values given, each of these is a mistake in the message itself: no number, a number
    // past the last value, a number below 1, another conversion than s, and a lone % at the end.
    for (const char* bad : {"%s", "%3$s", "%0$s", "%1$d", "trailing %"}) {
        EXPECT_THROW(formatMessage(bad, {"a", "b"}), std::logic_error) << bad;
    }
}

TEST(Messages, TheCatalogueAnswersInTheLanguageOfTheScopeAndEnglishOutsideIt) {
    EXPECT_STREQ(tr("not valid JSON"), "not valid JSON");
    {
        // The scope's destructor gives the language back at the end of this block, so the checks
        // after it see English again.
        const LanguageScope scope(japanese());
        EXPECT_STREQ(tr("not valid JSON"), "JSON として正しくありません");
        // The count 3 chooses the plural form, while the text "3" is what fills the placeholder;
        // they are passed apart, so both must be given.
        EXPECT_EQ(trnf("%1$s file", "%1$s files", 3, {"3"}), "3 ファイル");
        // A message without a translation comes back as it was passed. Later tests rely on this:
        // text that differs from its key must have been translated.
        EXPECT_STREQ(tr("a message no catalogue has"), "a message no catalogue has");
    }
    // English takes the singular for 1 alone; 0 takes the plural.
    EXPECT_EQ(trnf("%1$s file", "%1$s files", 1, {"1"}), "1 file");
    EXPECT_EQ(trnf("%1$s file", "%1$s files", 0, {"0"}), "0 files");
}

TEST(Messages, ALocaleNameFindsItsLanguageAsGettextSeeksIt) {
    // Territory, charset and modifier are no part of the match, so ja_JP.eucJP@modifier comes down
    // to ja. The hyphen of ja-JP separates as the underscore does.
    for (const char* name : {"ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP@modifier", "ja-JP"}) {
        EXPECT_EQ(catalogueFor(name), std::optional<const Catalogue*>(japanese())) << name;
    }
    // The expected optional holds a value, and that value is null: English is a known language
    // that needs no catalogue. An unknown language gives an optional without a value, and the two
    // must not be mixed up.
    for (const char* name : {"en", "en_US.UTF-8", "en-GB"}) {
        EXPECT_EQ(catalogueFor(name), std::optional<const Catalogue*>(nullptr)) << name;
    }
    // "jap" shows that a name which merely begins with "ja" is not enough; the language part has
    // to match whole.
    for (const char* name : {"", "fr_FR.UTF-8", "jap", "C"}) EXPECT_EQ(catalogueFor(name), std::nullopt) << name;
}

// The environment of one case, for gettextChoice.
std::map<std::string, std::string> environment;
// Stands in for the process's environment, so that a case neither depends on the machine nor
// changes it. A variable set to "" is returned as an empty string, not as missing, so
// gettextChoice itself has to treat empty as unset.
std::optional<std::string> variable(const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
}

TEST(Messages, TheEnvironmentChoosesTheLanguageInGettextsOrder) {
    struct Case {
        std::map<std::string, std::string> variables;
        // False covers both a choice of English and no usable choice, since gettextChoice gives a
        // null pointer for either.
        bool japaneseChosen;
    };
    // The locale comes from LC_ALL, then LC_MESSAGES, then LANG. Unless it is the C locale,
    // LANGUAGE is then tried from left to right: with fr:ja:en, fr has no catalogue and is passed
    // over, and ja is taken before en is reached. A LANGUAGE with fr alone ends in English and
    // does not go back to a Japanese LANG.
    const Case cases[] = {
        {{}, false},
        {{{"LANG", "ja_JP.UTF-8"}}, true},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, false},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, true},
        {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, true},
        {{{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, true},  // empty is unset
        // LANGUAGE lists languages by preference, and gettext ignores it in the C locale
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja"}}, true},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:ja:en"}}, true},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en:ja"}}, false},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "fr"}}, false},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", ""}}, true},
        {{{"LANG", "C"}, {"LANGUAGE", "ja"}}, false},
        {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "ja"}}, false},
        {{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "ja"}}, true},
        {{{"LANGUAGE", "ja"}}, false},  // no locale is the C locale
    };
    for (const Case& test : cases) {
        // Replaces the whole map, so no variable of the case before is left over.
        environment = test.variables;
        std::string shown;
        for (const auto& [name, value] : test.variables) shown += name + "=" + value + " ";
        EXPECT_EQ(gettextChoice(variable), test.japaneseChosen ? japanese() : nullptr) << shown;
    }
}

TEST(FindingNames, EachKindHasOneShortLowerCaseNameAndAMeaningAndAFix) {
    // Holds views of the names, not copies, which suffices because the set is used just within the
    // loop over the kinds.
    std::set<std::string_view> names;
    // Words of small letters and digits joined by single hyphens: "no-form" matches, while "-form"
    // and "no--form" do not. regex_match tests the whole name, so the pattern needs no anchors.
    const std::regex form("[a-z0-9]+(-[a-z0-9]+)*");
    // The reference matters: the lookup below is compared by address, and a copy of the kind would
    // fail it.
    for (const FindingKind& kind : findingKinds()) {
        EXPECT_TRUE(std::regex_match(std::string(kind.name), form)) << kind.name;
        // The name stands in brackets at the end of a finding's first line and takes up part of
        // the 100 columns which that line may have.
        EXPECT_LE(kind.name.size(), 20u) << kind.name;
        // The insertion reports false when the name is there already, which is how two kinds of
        // one name are found.
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name << " twice";
        EXPECT_EQ(&findingKind(kind.finding), &kind);
        // Together with the check before it this proves the way both ways: from the finding to its
        // entry, and from the name back to the finding.
        EXPECT_EQ(findingNamed(kind.name), kind.finding);
        const LanguageScope scope(japanese());
        // tr returns its argument when the catalogue lacks it, so equal text here means that the
        // translation is missing.
        EXPECT_STRNE(tr(kind.meaning), kind.meaning) << kind.name;
        EXPECT_STRNE(tr(kind.fix), kind.fix) << kind.name;
    }
}

// Runs the checker in a chosen language and reads its findings back as data, so that two languages
// can be compared field by field.
class LanguageRun : public CheckRunFixture {
protected:
    // The findings of a JSON run of `arguments` in the language, and the run's status.
    nlohmann::json findings(const std::vector<std::string>& arguments, const Catalogue* language, int& status) {
        RunSettings settings;
        settings.language = language;
        // The argument lists are constants shared by both runs, so the format option goes into a
        // copy, ahead of the options and files.
        std::vector<std::string> json = arguments;
        json.insert(json.begin(), "--format=json");
        // The status leaves through the reference because the return value is taken by the
        // findings.
        status = run(json, settings);
        // Throws when the output is not JSON, so a run that printed something else fails the test
        // here and is not taken for one without findings.
        return nlohmann::json::parse(out_);
    }
};

// Has to stay above the list of runs: objects in one source file are initialized in the order of
// their definition, and the paths below are built from this string.
const std::string sources = QUILLFOLD_SOURCE_DIR;

// The checker's test texts and the demo's, each as the tests and the manuals check them.
const std::vector<std::vector<std::string>> textRuns = {
    {"--encoding", "shift_jis", sources + "/tools/quillfold-check/console/test-texts/ja-cp932.po"},
    {"--encoding", "shift_jis", "--width", "20", "--lines", "2", sources + "/tools/quillfold-check/console/test-texts/shift-jis.txt"},
    {"--encoding", "windows-1251", sources + "/tools/quillfold-check/console/test-texts/ru-utf8.po"},
    {"--width", "40", "--lines", "2", sources + "/tools/quillfold-check/console/test-texts/message-window.txt"},
    {"--width", "80", sources + "/tools/quillfold-check/console/test-texts/long-line.txt"},
    {"--state", sources + "/docs/demo-texts/state.json", "--width", "30", sources + "/docs/demo-texts/messages.txt"},
    {"--encoding", "shift_jis", "--state", sources + "/docs/demo-texts/state-ja.json", "--width", "20",
     sources + "/docs/demo-texts/messages-ja.txt"},
    {"--encoding", "shift_jis", sources + "/docs/demo-texts/de.po", sources + "/docs/demo-texts/ja.po"},
    {"--encoding", "windows-1252", sources + "/docs/demo-texts/ja.po"},
    {"--encoding", "shift_jis", "--state", sources + "/docs/demo-texts/state-ja.json",
     sources + "/docs/demo-texts/messages-ja-utf8.txt"},
    {"--encoding", "shift_jis", "--compare", sources + "/docs/demo-texts/messages.txt",
     sources + "/docs/demo-texts/messages-ja.txt"},
};

TEST_F(LanguageRun, BothLanguagesGiveTheSameFindingsAtTheSamePlacesEachNamedButItsNotes) {
    std::size_t compared = 0;
    for (const std::vector<std::string>& arguments : textRuns) {
        int englishStatus = 0;
        int japaneseStatus = 0;
        const nlohmann::json english = findings(arguments, nullptr, englishStatus);
        const nlohmann::json translated = findings(arguments, japanese(), japaneseStatus);
        // The last argument of each run is a file, which tells in a failure which run it was.
        const std::string shown = arguments.back();
        EXPECT_EQ(englishStatus, japaneseStatus) << shown;
        // Stops the test on unequal sizes, because the loop uses one index for both arrays and
        // would read past the end of the shorter one.
        ASSERT_EQ(english.size(), translated.size()) << shown;
        for (std::size_t index = 0; index < english.size(); ++index) {
            nlohmann::json place = english[index];
            nlohmann::json other = translated[index];
            // The message is the one field that must differ. It is then erased from both copies,
            // so that the comparison after it covers whatever else a finding carries, new fields
            // included.
            EXPECT_NE(place["message"], other["message"]) << shown << ": " << place["message"] << " untranslated";
            place.erase("message");
            other.erase("message");
            EXPECT_EQ(place, other) << shown;
            const bool note = place["severity"] == "note";
            // Checks both directions: a note must have no name, and an error or warning must have
            // one. A field that is absent counts as null too, since operator[] on a JSON object
            // that is not const adds a null for it.
            EXPECT_EQ(place["name"].is_null(), note) << shown << ": " << place;
            if (!note) {
                EXPECT_TRUE(findingNamed(place["name"].get<std::string>())) << place["name"];
            }
            ++compared;
        }
    }
    // Without this the test would pass with nothing checked if the runs gave empty lists.
    EXPECT_GT(compared, 30u);  // the texts have findings to compare
}

TEST_F(LanguageRun, JapaneseOutputKeepsTheKeywordsAndPlacesThatEditorsMatch) {
    RunSettings settings;
    settings.language = japanese();
    // The places expected below follow from this text: "Broken: " has 8 characters, so its escape
    // starts at column 9, and "Gate: " has 6, so the other starts at column 7.
    const std::string texts = file("texts.txt", "Broken: \\V[3\nGate: \\B[4]\n");
    EXPECT_EQ(run({texts}, settings), exitFindings);
    // The words error, note and warning, the place and the name in brackets stay as in English.
    // The game's own error text stays as well, with the translation in parentheses behind it, so
    // that a reader can match it with what the game shows.
    EXPECT_EQ(out_, texts + ":1:9: error: Missing closing bracket \xC2\xBB]\xC2\xAB!（制御文字を「]」で閉じてください） "
                            "[missing-bracket]\n"
                            "   1 | Broken: \\V[3\n"
                            "     |         ^\n" +
                        texts + ":1:9: note: ゲームは文章の前にエラーのダイアログを出し、イベントとその行を示します。"
                                "「はい」を選ぶとゲームが続き、文章は誤りのある行から後が書いたとおりに表示されます。"
                                "「いいえ」を選ぶとゲームが終了します。（quillfold-check --explain missing-bracket）\n" +
                        texts + ":2:7: warning: 「\\B[4]」は制御文字でなく、そのまま表示されます。"
                                "「\\b[4]」のつもりですか？ [unknown-escape]\n"
                                "   2 | Gate: \\B[4]\n"
                                "     |       ^\n"
                                "1 ファイル、メッセージ 2 件：エラー 1 件、警告 1 件（文字コード windows-1252）\n");
}

TEST_F(LanguageRun, TheLanguageOptionOverridesTheSystemsAndItsErrorsAreInIt) {
    const std::string texts = file("texts.txt", "fine\n");
    EXPECT_EQ(run({"--language=ja", texts}), exitClean);
    EXPECT_EQ(out_, "1 ファイル、メッセージ 1 件：エラー 0 件、警告 0 件（文字コード windows-1252）\n問題はありません。\n");
    // Takes the part of a language found in the environment; the option on the command line must
    // win over it. This run also gives the option's value as a separate argument, where the first
    // one used an equals sign.
    RunSettings japaneseSystem;
    japaneseSystem.language = japanese();
    EXPECT_EQ(run({"--language", "en", texts}, japaneseSystem), exitClean);
    EXPECT_EQ(out_, "1 file, 1 message: 0 errors, 0 warnings (code page windows-1252)\nNo problems found.\n");
    // a usage error before the option is told in its language
    EXPECT_EQ(run({"--bogus", "--language=ja", texts}), exitUsage);
    // The unknown option stands before --language=ja, yet the error is in Japanese, so the
    // language must be settled before errors are told.
    EXPECT_EQ(errors_, "quillfold-check: 「--bogus」というオプションはありません\n"
                       "詳しくは 'quillfold-check --help' を実行してください。\n");
    EXPECT_EQ(run({"--language=fr", texts}), exitUsage);
    // A language that is not offered cannot be used for its own error; the message keeps the
    // language the run had, here English.
    EXPECT_EQ(errors_, "quillfold-check: --language takes one of en, ja, not 'fr'\n"
                       "Try 'quillfold-check --help' for more information.\n");
    EXPECT_EQ(run({"--language=ja", "--help"}), exitClean);
    EXPECT_TRUE(out_.starts_with("使い方: quillfold-check [オプション]... ファイルまたはフォルダー...\n")) << out_;
}

// The columns a console gives a line of UTF-8: a wide or full-width character takes two.
std::size_t columnsOf(std::string_view line) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < line.size();) {
        const auto [codePoint, length] = decodeUtf8(line.substr(at));
        // For example "3 ファイル" takes 10 columns: one each for the digit and the space, and two for
        // each of the four katakana.
        columns += isEastAsianWide(codePoint) ? 2u : 1u;
        // Moves on by at least one byte, so that a length of 0 from the decoder cannot keep the
        // loop in place for ever.
        at += std::max<std::size_t>(length, 1);
    }
    return columns;
}

// A finding's first line, as it stands after "FILE:LINE:COL: ", with values such as a game's
// texts give it: what is wrong and what to write fit a line of about 100 columns in every
// language, so that a run can be scanned; the rest is the kind's explanation, said once.
TEST(FindingLines, EveryFirstLineFitsInOneHundredColumnsInEachLanguage) {
    const std::string missingBracket = "Missing closing bracket \xC2\xBB]\xC2\xAB!";
    // One first line to measure: the message as it stands in the program, and values that make it
    // about as long as real texts do.
    struct Line {
        const char* severity;
        Finding kind;
        const char* message;
        std::vector<std::string> values;
        const char* context = nullptr;  // for a game's error text, shown in the translation's frame
        const char* lastValue = nullptr;  // a message that fills the last placeholder, translated
    };
    // The messages must be spelled exactly as the catalogue's keys, or the lookup below finds no
    // translation. Some literals are split after a hex escape because a digit that follows would
    // be read as part of it, as the 1 after \xBB would.
    const Line lines[] = {
        {"error", Finding::missingBracket, "%1$s", {missingBracket}, "the game's error: missing closing bracket"},
        {"error", Finding::zeroOrBelow, "%1$s", {"Pointing to zero or below on \xC2\xBB" "1\xC2\xAB-based array!"},
         "the game's error: pointing to zero or below"},
        {"error", Finding::missingToken, "%1$s", {"Missing token before opening bracket \xC2\xBB[\xC2\xAB!"},
         "the game's error: missing token before opening bracket"},
        {"error", Finding::becomesBackslash, "'%1$s' is a '\\' to the game: \"%2$s\"; %3$s", {"\xC2\xA5", missingBracket},
         nullptr, "write '\xEF\xBF\xA5'"},
        {"warning", Finding::becomesBackslash, "'%1$s' is a '\\' to the game, and with 'n' a line break; %2$s", {"\xC2\xA5"},
         nullptr, "write '\xEF\xBF\xA5'"},
        {"warning", Finding::becomesBackslash, "'%1$s' is a '\\' to the game, and starts an escape; %2$s", {"\xE2\x82\xA9"},
         nullptr, "write another character"},
        {"warning", Finding::unknownEscape, "'%1$s' is no escape and is shown as written; did you mean '%2$s'?",
         {"\\B[4]", "\\b[4]"}},
        {"warning", Finding::emptyValue, "'%1$s' is shown as written: %2$s is empty (--state)",
         {"\\N[12]", "the name of actor 12"}},
        {"warning", Finding::actorNameCode, "'%1$s' is actor %2$s's name, not a line break", {"\\n[12]", "12"}},
        {"warning", Finding::closedByLater, "'%1$s' is closed by the ']' of '%2$s', as one escape of number %3$s",
         {"\\V[12 \\C[2]", "\\C[2]", "12"}},
        {"warning", Finding::noOpeningBracket, "'%1$s' has no '[', yet the game reads it up to the next ']'", {"\\V(12]"}},
        {"warning", Finding::ignoredText, "'%1$s': the game reads the number %2$s and ignores '%3$s'",
         {"\\V[12 gold]", "12", " gold"}},
        {"warning", Finding::numberTooLarge, "'%1$s': above 2147483647, the game reads 2147483647",
         {"\\V[99999999999]"}},
        {"warning", Finding::storeGrowthLimit, "'%1$s': beyond the game's %2$s variables, it may read 0",
         {"\\V[2000000]", "1000000"}},
        {"warning", Finding::storeGrowthLimit, "'%1$s': beyond the game's %2$s switches, it may read OFF",
         {"\\S[2000000]", "1000000"}},
        {"warning", Finding::noForm, "'%1$s' is not in %2$s (%3$s, first here): write another character",
         {"\xC3\xA4", "shift_jis", "twice"}},
        {"warning", Finding::noForm, "%1$s characters are not in %2$s; a game %4$s: --encoding %3$s",
         {"51", "windows-1252", "shift_jis"}, nullptr, "in Japanese"},
        {"warning", Finding::noForm, "%1$s characters (%2$s kinds) are not in %3$s: write others",
         {"51", "38", "windows-1252"}},
        {"warning", Finding::windowWidth, "the line takes at least %1$s columns, the window %2$s: write \\n before '%3$s'",
         {"123", "50", "Smith:"}},
        {"warning", Finding::windowLines, "the message has at least %1$s lines, the window %2$s: begin a new message here",
         {"12", "4"}},
        {"error", Finding::poByteOrderMark, "a byte order mark, at which msgfmt stops: save as UTF-8 without BOM", {}},
        {"error", Finding::poCrLineEnd, "a CR alone: this comment runs on over the next entries; save with CR LF", {}},
        {"warning", Finding::poCrLineEnd, "a CR alone ends this line, a space to gettext: save with CR LF line ends", {}},
        {"error", Finding::poEncoding, "invalid control sequence: to put a backslash into the text, write \\\\", {}},
        {"warning", Finding::poEncoding, "'%1$s' is gettext's '\\%2$s', no escape of the game: write '\\%3$s'",
         {"\\v[12]", "v", "\\v[12]"}},
        {"error", Finding::poSyntax, "syntax error: put the previous msgid (#|) right before msgctxt or msgid", {}},
        {"warning", Finding::poMissingMsgstr, "msgstr[0] is empty, so the entry is untranslated: translate msgstr[0]", {}},
        {"warning", Finding::poUnknownCharset, "Charset missing in header: write e.g. charset=UTF-8, in small letters", {}},
        {"warning", Finding::poUnknownCharset, "unknown charset '%1$s': write the file's, as charset=UTF-8",
         {"x-mac-japanese"}},
        {"warning", Finding::poCharsetName, "gettext does not know the charset '%1$s': save as UTF-8",
         {"x-mac-japanese"}},
        {"warning", Finding::poCharsetName, "gettext does not know the charset '%1$s': name it %2$s", {"Shift_JIS", "CP932"}},
    };
    // The cast gives both elements the same type, without which the braced list could not be
    // deduced. The null pointer makes the first round English.
    for (const Catalogue* language : {static_cast<const Catalogue*>(nullptr), japanese()}) {
        const LanguageScope scope(language);
        for (const Line& line : lines) {
            std::vector<std::string> values = line.values;
            // Must come before the resize, so that it lands right behind the given values: after
            // three values it fills %4$s. It is translated in the current scope, as the message
            // around it is.
            if (line.lastValue != nullptr) values.push_back(tr(line.lastValue));
            // Pads with empty strings, because the next line reads five values whatever the
            // message uses.
            values.resize(5);
            // Holds views into the strings of the vector, which must therefore not change until
            // the text is formatted.
            const std::initializer_list<std::string_view> placed{values[0], values[1], values[2], values[3], values[4]};
            // A message with a context is looked up by both together: the key "%1$s" is the same
            // for each of the game's errors, and the context alone tells them apart.
            const std::string text = line.context != nullptr ? trcf(line.context, line.message, placed)
                                                             : formatMessage(tr(line.message), placed);
            // Left out for English, where the text equals its key by design, and for messages with
            // a context, which a lookup without it would not find.
            if (language != nullptr && line.context == nullptr) {
                EXPECT_STRNE(tr(line.message), line.message) << "no translation of: " << line.message;
            }
            // Puts the line together as a run prints it after the place. For unknown-escape in
            // English that makes 93 columns: 9 for "warning: ", 67 for the message with its values
            // and 17 for the name with its space and brackets.
            const std::string first = std::string(line.severity) + ": " + text + " [" +
                                      std::string(findingKind(line.kind).name) + "]";
            EXPECT_LE(columnsOf(first), 100u) << first;
        }
    }
}

// --help fits a console window of 80 columns (a line of 80 would wrap) and 25 lines in each language, and tells a
// Windows user of dropping files and of the manual.
TEST_F(LanguageRun, TheHelpFitsOneScreenAndNamesDroppingAndTheManual) {
    // The phrases are searched in the output as they stand, so a change to the wording of the help
    // has to be made here too.
    const std::pair<const char*, std::vector<const char*>> languages[] = {
        {"en", {"drop text files", "README.html", "--charsets"}},
        {"ja", {"ドロップ", "README.ja.html", "--charsets"}},
    };
    for (const auto& [language, phrases] : languages) {
        // "/?" is the usual way to ask for help on Windows and must work like --help. A failure
        // ends the test, as the output measured below would not be the help.
        ASSERT_EQ(run({std::string("--language=") + language, "/?"}), exitClean);
        std::istringstream lines(out_);
        std::size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            EXPECT_LE(columnsOf(line), 79u) << language << ": " << line;
        }
        // One line fewer than the window has, since the line end after the last line moves the
        // cursor to a further row.
        EXPECT_LE(count, 24u) << language;
        for (const char* phrase : phrases) EXPECT_NE(out_.find(phrase), std::string::npos) << language << ": " << phrase;
    }
}

TEST_F(LanguageRun, TheJapaneseHelpHasNoEnglishPhrase) {
    // Three English words in a row are a text left untranslated, such as a heading of the
    // lists of charset names; names of code pages, options and environment variables are not.
    ASSERT_EQ(run({"--language=ja", "--help"}), exitClean);
    // The second and third word must be in small letters and a single space must part the words,
    // so names with capitals, hyphens or digits break the match, as do options with their leading
    // dashes.
    const std::regex englishPhrase("[A-Za-z]+ [a-z]+ [a-z]+");
    std::istringstream lines(out_);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(std::regex_search(line, englishPhrase)) << line;
    }
    // The counter-check: the same pattern must match the English help, or finding nothing in the
    // Japanese one would prove nothing.
    ASSERT_EQ(run({"--help"}), exitClean);
    EXPECT_TRUE(std::regex_search(out_, englishPhrase)) << "the phrase that finds English finds none in English";
}

}  // namespace
}  // namespace quillfold::check
