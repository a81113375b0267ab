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

const Catalogue* japanese() { return catalogueFor("ja").value(); }

TEST(Messages, PlaceholdersAreNumberedSoThatATranslationMayReorderThem) {
    EXPECT_EQ(formatMessage("%2$s before %1$s, 100%%", {"one", "two"}), "two before one, 100%");
    EXPECT_EQ(formatMessage("%1$s and %1$s again", {"x"}), "x and x again");
    for (const char* bad : {"%s", "%3$s", "%0$s", "%1$d", "trailing %"}) {
        EXPECT_THROW(formatMessage(bad, {"a", "b"}), std::logic_error) << bad;
    }
}

TEST(Messages, TheCatalogueAnswersInTheLanguageOfTheScopeAndEnglishOutsideIt) {
    EXPECT_STREQ(tr("not valid JSON"), "not valid JSON");
    {
        const LanguageScope scope(japanese());
        EXPECT_STREQ(tr("not valid JSON"), "JSON として正しくありません");
        EXPECT_EQ(trnf("%1$s file", "%1$s files", 3, {"3"}), "3 ファイル");
        EXPECT_STREQ(tr("a message no catalogue has"), "a message no catalogue has");
    }
    EXPECT_EQ(trnf("%1$s file", "%1$s files", 1, {"1"}), "1 file");
    EXPECT_EQ(trnf("%1$s file", "%1$s files", 0, {"0"}), "0 files");
}

TEST(Messages, ALocaleNameFindsItsLanguageAsGettextSeeksIt) {
    for (const char* name : {"ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP@modifier", "ja-JP"}) {
        EXPECT_EQ(catalogueFor(name), std::optional<const Catalogue*>(japanese())) << name;
    }
    for (const char* name : {"en", "en_US.UTF-8", "en-GB"}) {
        EXPECT_EQ(catalogueFor(name), std::optional<const Catalogue*>(nullptr)) << name;
    }
    for (const char* name : {"", "fr_FR.UTF-8", "jap", "C"}) EXPECT_EQ(catalogueFor(name), std::nullopt) << name;
}

// The environment of one case, for gettextChoice.
std::map<std::string, std::string> environment;
std::optional<std::string> variable(const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
}

TEST(Messages, TheEnvironmentChoosesTheLanguageInGettextsOrder) {
    struct Case {
        std::map<std::string, std::string> variables;
        bool japaneseChosen;
    };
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
        environment = test.variables;
        std::string shown;
        for (const auto& [name, value] : test.variables) shown += name + "=" + value + " ";
        EXPECT_EQ(gettextChoice(variable), test.japaneseChosen ? japanese() : nullptr) << shown;
    }
}

TEST(FindingNames, EachKindHasOneShortLowerCaseNameAndAMeaningAndAFix) {
    std::set<std::string_view> names;
    const std::regex form("[a-z0-9]+(-[a-z0-9]+)*");
    for (const FindingKind& kind : findingKinds()) {
        EXPECT_TRUE(std::regex_match(std::string(kind.name), form)) << kind.name;
        EXPECT_LE(kind.name.size(), 20u) << kind.name;
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name << " twice";
        EXPECT_EQ(&findingKind(kind.finding), &kind);
        EXPECT_EQ(findingNamed(kind.name), kind.finding);
        const LanguageScope scope(japanese());
        EXPECT_STRNE(tr(kind.meaning), kind.meaning) << kind.name;
        EXPECT_STRNE(tr(kind.fix), kind.fix) << kind.name;
    }
}

class LanguageRun : public CheckRunFixture {
protected:
    // The findings of a JSON run of `arguments` in the language, and the run's status.
    nlohmann::json findings(const std::vector<std::string>& arguments, const Catalogue* language, int& status) {
        RunSettings settings;
        settings.language = language;
        std::vector<std::string> json = arguments;
        json.insert(json.begin(), "--format=json");
        status = run(json, settings);
        return nlohmann::json::parse(out_);
    }
};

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
        const std::string shown = arguments.back();
        EXPECT_EQ(englishStatus, japaneseStatus) << shown;
        ASSERT_EQ(english.size(), translated.size()) << shown;
        for (std::size_t index = 0; index < english.size(); ++index) {
            nlohmann::json place = english[index];
            nlohmann::json other = translated[index];
            EXPECT_NE(place["message"], other["message"]) << shown << ": " << place["message"] << " untranslated";
            place.erase("message");
            other.erase("message");
            EXPECT_EQ(place, other) << shown;
            const bool note = place["severity"] == "note";
            EXPECT_EQ(place["name"].is_null(), note) << shown << ": " << place;
            if (!note) {
                EXPECT_TRUE(findingNamed(place["name"].get<std::string>())) << place["name"];
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 30u);  // the texts have findings to compare
}

TEST_F(LanguageRun, JapaneseOutputKeepsTheKeywordsAndPlacesThatEditorsMatch) {
    RunSettings settings;
    settings.language = japanese();
    const std::string texts = file("texts.txt", "Broken: \\V[3\nGate: \\B[4]\n");
    EXPECT_EQ(run({texts}, settings), exitFindings);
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
    RunSettings japaneseSystem;
    japaneseSystem.language = japanese();
    EXPECT_EQ(run({"--language", "en", texts}, japaneseSystem), exitClean);
    EXPECT_EQ(out_, "1 file, 1 message: 0 errors, 0 warnings (code page windows-1252)\nNo problems found.\n");
    // a usage error before the option is told in its language
    EXPECT_EQ(run({"--bogus", "--language=ja", texts}), exitUsage);
    EXPECT_EQ(errors_, "quillfold-check: 「--bogus」というオプションはありません\n"
                       "詳しくは 'quillfold-check --help' を実行してください。\n");
    EXPECT_EQ(run({"--language=fr", texts}), exitUsage);
    EXPECT_EQ(errors_, "quillfold-check: --language takes one of en, ja, not 'fr'\n"
                       "Try 'quillfold-check --help' for more information.\n");
    EXPECT_EQ(run({"--language=ja", "--help"}), exitClean);
    EXPECT_TRUE(out_.starts_with("使い方: quillfold-check [オプション]... ファイルまたはフォルダー...\n")) << out_;
}

// --help fits a console window of 80 columns (a line of 80 would wrap) and 25 lines in each language, and tells a
// Windows user of dropping files and of the manual.
TEST_F(LanguageRun, TheHelpFitsOneScreenAndNamesDroppingAndTheManual) {
    const std::pair<const char*, std::vector<const char*>> languages[] = {
        {"en", {"drop text files", "README.html", "--charsets"}},
        {"ja", {"ドロップ", "README.ja.html", "--charsets"}},
    };
    for (const auto& [language, phrases] : languages) {
        ASSERT_EQ(run({std::string("--language=") + language, "/?"}), exitClean);
        std::istringstream lines(out_);
        std::size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            std::size_t columns = 0;
            for (std::size_t at = 0; at < line.size();) {
                const auto [codePoint, length] = decodeUtf8(std::string_view(line).substr(at));
                columns += isEastAsianWide(codePoint) ? 2u : 1u;
                at += std::max<std::size_t>(length, 1);
            }
            EXPECT_LE(columns, 79u) << language << ": " << line;
        }
        EXPECT_LE(count, 24u) << language;
        for (const char* phrase : phrases) EXPECT_NE(out_.find(phrase), std::string::npos) << language << ": " << phrase;
    }
}

TEST_F(LanguageRun, TheJapaneseHelpHasNoEnglishPhrase) {
    // Three English words in a row are a text left untranslated, such as a heading of the
    // lists of charset names; names of code pages, options and environment variables are not.
    ASSERT_EQ(run({"--language=ja", "--help"}), exitClean);
    const std::regex englishPhrase("[A-Za-z]+ [a-z]+ [a-z]+");
    std::istringstream lines(out_);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(std::regex_search(line, englishPhrase)) << line;
    }
    ASSERT_EQ(run({"--help"}), exitClean);
    EXPECT_TRUE(std::regex_search(out_, englishPhrase)) << "the phrase that finds English finds none in English";
}

}  // namespace
}  // namespace quillfold::check
