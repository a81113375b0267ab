// The manuals of the release zip, English and Japanese, read as they are and every example in
// them run: each line they say the game shows, through the module's expansion over the game
// values they state; each error, the dialog and each finding, against the module's and the
// checker's own texts; each command-prompt run of quillfold-check, from the zip's
// docs\demo-texts (the repository's docs/demo-texts), its output exactly (a line "..." standing
// for lines left out); the code pages, the Windows code pages each is the default on, the
// charsets only PO files use, the limits and the game states they name, against the shipped
// ones; each link to a section, against the headings. Then the same test is shown to notice a
// change: each kind of example is altered in memory, and must fail.
//
// QUILLFOLD_MANUAL_OUTPUT=1 prints each checker run's and each finding's actual output, to
// paste into the manuals when the checker changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/game_state_lookups.hpp"
#include "plugin/held_scripts.hpp"
#include "tests/manual/manual_checks.hpp"
#include "tests/manual/manual_reader.hpp"

#if !defined(QUILLFOLD_SOURCE_DIR) || !defined(QUILLFOLD_EXPECTED_VERSION)
#error "QUILLFOLD_SOURCE_DIR names the repository, QUILLFOLD_EXPECTED_VERSION the release"
#endif

namespace quillfold::manual {
namespace {

const std::filesystem::path sourceDir = QUILLFOLD_SOURCE_DIR;

// A number with its thousands grouped by commas, as the manuals write figures: 1,000,000.
std::string grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

const std::string heldScripts = std::to_string(plugin::HeldScripts::scriptLimit);
const std::string grownStores = grouped(static_cast<std::size_t>(host::maxGrownStoreId));

const Language english{
    "Game value",
    std::regex("^variable ([0-9]+)$"),
    std::regex("^switch ([0-9]+)$"),
    std::regex("^actor ([0-9]+)$"),
    std::regex("^event ([0-9]+) on the current map$"),
    std::regex("^entry ([0-9]+) of catalogue ([AIF])$"),
    1,
    2,
    "name",
    "title",
    "description",
    "on",
    "off",
    "Text line",
    {"**Scripts that hold texts: " + heldScripts + ".**",
     "**Variables and switches up to number " + grownStores + ".**"},
    "en",
    "Names of findings",
    "**Meaning:**",
    "**Fix:**",
};

const Language japanese{
    "ゲームの値",
    std::regex("^変数 ([0-9]+)$"),
    std::regex("^スイッチ ([0-9]+)$"),
    std::regex("^アクター ([0-9]+)$"),
    std::regex("^マップイベント ([0-9]+)$"),
    std::regex("^カタログ ([AIF]) の ([0-9]+) 番$"),
    2,
    1,
    "名前",
    "肩書き",
    "説明",
    "ON",
    "OFF",
    "テキストの行",
    {"**文章を覚えていられるイベントは " + heldScripts + " 個まで**",
     "**変数とスイッチは " + grownStores + " 番まで**"},
    "ja",
    "指摘の名前の一覧",
    "**意味：**",
    "**直し方：**",
};

struct ManualFile {
    const char* path;  // in the repository
    const char* zipName;
    const Language* language;
    const char* codePage;     // of the game its examples are written for
    std::size_t widestTable;  // columns of a table's line, as a reader's window shows it; 0: any
    bool reference;           // the checker's full reference; else the readme of a few screens
    std::size_t longestText;  // characters; 0: any
};

// Code blocks fit a window of 80 columns; the reference's command-prompt runs show the console's
// lines as the program prints them. The Japanese manuals' wide tables are lists.
constexpr std::size_t widestBlock = 80;
const ManualFile manuals[] = {
    {"docs/manual/README.md", "README.md", &english, "windows-1252", 0, false, 0},
    {"docs/manual/REFERENCE.md", "REFERENCE.md", &english, "windows-1252", 0, true, 0},
    {"docs/manual/README.ja.md", "README.ja.md", &japanese, "shift_jis", 80, false, 8000},
    {"docs/manual/REFERENCE.ja.md", "REFERENCE.ja.md", &japanese, "shift_jis", 80, true, 0},
};

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ManualSetting settingFor(const ManualFile& file, std::ostream* print) {
    return {file.language, file.codePage, sourceDir / "docs" / "demo-texts", QUILLFOLD_EXPECTED_VERSION, print,
            file.widestTable, widestBlock, file.reference, file.longestText};
}

// A change to one example of the manual's text, which the check must notice.
struct Mutation {
    std::string what;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string replacement;
};

Mutation appendTo(std::string what, const Piece& piece, std::string text) {
    return {std::move(what), piece.offset + piece.text.size(), 0, std::move(text)};
}
Mutation replace(std::string what, const Piece& piece, std::string text) {
    return {std::move(what), piece.offset, piece.text.size(), std::move(text)};
}

const Table* tableHeaded(const Manual& manual, const std::string& first) {
    for (const Table& table : manual.tables) {
        if (!table.header.empty() && table.header[0] == first && !table.rows.empty()) return &table;
    }
    return nullptr;
}

// One change of each kind of example, at its first instance in the manual.
std::vector<Mutation> mutationsOf(const Manual& manual, const ManualFile& file, std::vector<std::string>& missing) {
    const Language& language = *file.language;
    std::vector<Mutation> mutations;
    const auto need = [&](bool found, const char* what) {
        if (!found) missing.push_back(what);
        return found;
    };
    if (need(!manual.chains.empty(), "an example line")) {
        const Chain& chain = manual.chains.front();
        mutations.push_back(appendTo("what the first example shows", chain.steps.back().back(), "~"));
        mutations.push_back(replace("the first example's line", chain.input, "no escape here"));
    }
    const Table* values = tableHeaded(manual, language.gameValuesHeader);
    if (need(values != nullptr && values->rows[0].cells.size() > 1 && !values->rows[0].cells[1].codeSpans.empty(),
             "a game value")) {
        mutations.push_back(appendTo("the first game value", values->rows[0].cells[1].codeSpans[0], "9"));
    }
    const Piece* secondLetter = nullptr;
    const Piece* errorExample = nullptr;
    for (const Table& table : manual.tables) {
        for (const TableRow& row : table.rows) {
            if (row.cells.empty() || row.cells[0].codeSpans.empty()) continue;
            const std::vector<Piece>& spans = row.cells[0].codeSpans;
            if (secondLetter == nullptr && spans.size() > 1 &&
                std::regex_match(spans[1].text, std::regex(R"(^\\.\[n\]$)"))) {
                secondLetter = &spans[1];
            }
            if (errorExample == nullptr && spans[0].text.starts_with("Missing closing bracket") &&
                row.cells.size() > 1 && !row.cells.back().codeSpans.empty()) {
                errorExample = &row.cells.back().codeSpans[0];
            }
        }
    }
    if (need(secondLetter != nullptr, "an escape of two letters")) {
        mutations.push_back(replace("the escape table's second letter of a row", *secondLetter, "\\w[n]"));
    }
    if (need(errorExample != nullptr, "an example of an error")) {
        mutations.push_back(replace("the first example of an error", *errorExample, "no escape here"));
    }
    const Table* findings = tableHeaded(manual, language.findingsHeader);
    for (const Table& table : manual.tables) {
        if (findings == nullptr && listsFindings(table)) findings = &table;
    }
    if (need(findings != nullptr && findings->rows[0].cells.size() > 1 && !findings->rows[0].cells[1].codeSpans.empty(),
             "a finding")) {
        mutations.push_back(appendTo("the first finding", findings->rows[0].cells[1].codeSpans[0], "~"));
    }
    const Table* codePages = tableHeaded(manual, "`--encoding`");
    if (need(
            codePages != nullptr && !codePages->rows[0].cells.empty() && !codePages->rows[0].cells[0].codeSpans.empty(),
            "a code page")) {
        mutations.push_back(replace("the first code page", codePages->rows[0].cells[0].codeSpans[0], "iso-8859-10"));
        const std::vector<Cell>& cells = codePages->rows[0].cells;
        if (need(cells.size() > 2 && !cells[2].codeSpans.empty(), "a Windows code page whose default a code page is")) {
            const Piece& number = cells[2].codeSpans[0];
            mutations.push_back(replace("the first Windows code page of a default", number, number.text == "949" ? "950" : "949"));
        }
    }
    const Table* poCharsets = tableHeaded(manual, "`charset=`");
    if (need(poCharsets != nullptr && !poCharsets->rows[0].cells.empty() &&
                 !poCharsets->rows[0].cells[0].codeSpans.empty(),
             "a charset only PO files use")) {
        mutations.push_back(
            replace("the first charset only PO files use", poCharsets->rows[0].cells[0].codeSpans[0], "iso-8859-10"));
    }
    // A table of findings in a code page of its own, as "Text line, with `--encoding shift_jis`".
    for (const Table& table : manual.tables) {
        if (table.header.empty() || table.rows.empty() || table.header[0] == language.findingsHeader ||
            !table.header[0].starts_with(language.findingsHeader) || table.rows[0].cells.size() < 2 ||
            table.rows[0].cells[1].codeSpans.empty()) {
            continue;
        }
        mutations.push_back(appendTo("the first finding of a table in a code page of its own",
                                     table.rows[0].cells[1].codeSpans[0], "~"));
        break;
    }
    bool dialog = false;
    bool prompt = false;
    const std::regex promptLine(R"(^[A-Za-z]:\\[^>]*>(\S*quillfold-check\S*)(.*)$)");
    for (const Block& block : manual.blocks) {
        if (!dialog && !block.lines.empty() && block.lines[0].text == "An error has occured:") {
            dialog = true;
            mutations.push_back(appendTo("the dialog's last line", block.lines.back(), "~"));
        }
        for (std::size_t index = 0; !prompt && index + 1 < block.lines.size(); ++index) {
            std::smatch match;
            const Piece& line = block.lines[index];
            if (!std::regex_match(line.text, match, promptLine) || block.lines[index + 1].text.empty()) continue;
            prompt = true;
            const std::size_t afterProgram = static_cast<std::size_t>(match.position(2));
            mutations.push_back({"the first checker run's command", line.offset + afterProgram, 0, " --format=json"});
            mutations.push_back(appendTo("the first checker run's first output line", block.lines[index + 1], "~"));
        }
    }
    // The first line shown after lines left out of a run's output.
    bool elided = false;
    for (const Block& block : manual.blocks) {
        for (std::size_t index = 1; !elided && index + 1 < block.lines.size(); ++index) {
            if (block.lines[index].text != "..." || block.lines[index + 1].text.empty() ||
                block.lines[index + 1].text == "...") {
                continue;
            }
            elided = true;
            mutations.push_back(appendTo("the first line after lines left out of a run", block.lines[index + 1], "~"));
        }
    }
    need(dialog, "the dialog");
    need(prompt, "a checker run");
    need(elided, "a run with lines left out");
    if (file.widestTable > 0 && need(!manual.tables.empty() && !manual.tables[0].lines.empty(), "a table")) {
        const Piece& line = manual.tables[0].lines.front();
        mutations.push_back({"the first table's width", line.offset + line.text.size(), 0,
                             std::string(file.widestTable, '-')});
    }
    if (file.longestText > 0) {
        mutations.push_back({"the text's length", manual.text.size(), 0, std::string(file.longestText, '-')});
    }
    // A block that is no command-prompt run, its first line widened past the window.
    const auto plain = std::find_if(manual.blocks.begin(), manual.blocks.end(), [](const Block& block) {
        return !block.lines.empty() && block.language != "json" && !block.lines[0].text.starts_with("C:\\");
    });
    if (need(plain != manual.blocks.end(), "a code block")) {
        mutations.push_back(appendTo("the first code block's width", plain->lines[0], std::string(widestBlock, '-')));
    }
    // A sentence of Japanese, its paragraph broken after its first full stop.
    const std::string fullStop = "\xE3\x80\x82";  // 。
    for (std::size_t at = manual.text.find(fullStop); at != std::string::npos;
         at = manual.text.find(fullStop, at + 1)) {
        const std::size_t after = at + fullStop.size();
        if (after < manual.text.size() && static_cast<unsigned char>(manual.text[after]) >= 0xE3) {
            mutations.push_back({"a paragraph's line, broken between two Japanese characters", after, 0, "\n"});
            break;
        }
    }
    if (need(!manual.anchors.empty(), "a link to a section")) {
        mutations.push_back(appendTo("the target of the first link to a section", manual.anchors.front(), "-"));
    }
    return mutations;
}

// What all of a language's documents lack, each once.
std::vector<std::string> lackedByAll(const std::map<std::string, std::vector<std::string>>& lacks, std::size_t documents) {
    std::map<std::string, std::size_t> count;
    for (const auto& [document, lacked] : lacks) {
        for (const std::string& what : std::set<std::string>(lacked.begin(), lacked.end())) ++count[what];
    }
    std::vector<std::string> all;
    for (const auto& [what, times] : count) {
        if (times == documents) all.push_back(what);
    }
    return all;
}

TEST(Manual, EveryExampleIsWhatTheShippedFilesDo) {
    const char* print = std::getenv("QUILLFOLD_MANUAL_OUTPUT");
    std::ostream* printOutputs = print != nullptr && *print != '\0' ? &std::cout : nullptr;
    for (const Language* language : {&english, &japanese}) {
        std::map<std::string, std::vector<std::string>> absent;   // kinds of examples, by document
        std::map<std::string, std::vector<std::string>> missing;  // kinds to alter, by document
        std::size_t documents = 0;
        for (const ManualFile& file : manuals) {
            if (file.language != language) continue;
            ++documents;
            const std::string text = contentsOf(sourceDir / file.path);
            ASSERT_FALSE(text.empty()) << file.path << " cannot be read";
            const Manual manual = readManual(file.zipName, text);
            absent[file.path];
            for (const Failure& failure : checkManual(manual, settingFor(file, printOutputs))) {
                if (failure.absence) {
                    absent[file.path].push_back(failure.what);
                    continue;
                }
                ADD_FAILURE() << file.path << ":" << failure.line << ": " << failure.what;
            }
            missing[file.path];
            for (const Mutation& mutation : mutationsOf(manual, file, missing[file.path])) {
                std::string changed = text;
                changed.replace(mutation.offset, mutation.length, mutation.replacement);
                const std::vector<Failure> failures =
                    checkManual(readManual(file.zipName, changed), settingFor(file, nullptr));
                const bool noticed = std::any_of(failures.begin(), failures.end(),
                                                 [](const Failure& failure) { return !failure.absence; });
                EXPECT_TRUE(noticed) << file.path << ": changing " << mutation.what << " went unnoticed";
            }
        }
        for (const std::string& what : lackedByAll(absent, documents)) {
            ADD_FAILURE() << "the " << language->messages << " manuals: none has " << what;
        }
        for (const std::string& what : lackedByAll(missing, documents)) {
            ADD_FAILURE() << "the " << language->messages << " manuals have no " << what << " to alter";
        }
    }
}

// The links from one document to a section of another find its heading.
TEST(Manual, LinksToAnotherDocumentFindTheirSection) {
    std::map<std::string, std::set<std::string>> sections;
    std::vector<Manual> read;
    for (const ManualFile& file : manuals) {
        read.push_back(readManual(file.zipName, contentsOf(sourceDir / file.path)));
        for (const Piece& heading : read.back().headings) sections[file.zipName].insert(anchorOf(heading.text));
    }
    for (const Manual& manual : read) {
        for (const auto& [document, anchor] : manual.otherAnchors) {
            const auto found = sections.find(document);
            if (found == sections.end()) {
                ADD_FAILURE() << manual.name << ":" << anchor.line << ": links " << document << ", no manual";
            } else if (!found->second.contains(anchor.text)) {
                ADD_FAILURE() << manual.name << ":" << anchor.line << ": the link to " << document << "#" << anchor.text
                              << " finds no heading";
            }
        }
    }
}

// The translations of a PO file: its msgstr strings, as written.
std::string translationsOf(const std::string& po) {
    std::string translations;
    bool inTranslation = false;
    std::istringstream lines(po);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("msgstr")) inTranslation = true;
        else if (!line.starts_with("\"")) inTranslation = false;
        if (inTranslation) translations += line + "\n";
    }
    return translations;
}

// docs/glossary.md: for each language, a table of the words its manuals write and those they do
// not, in code spans; a word not to write stands nowhere in their text outside code, nor in the
// checker's messages in that language, which the manuals show.
TEST(Manual, EachThingHasOneWord) {
    const std::map<const Language*, std::string> catalogues = {
        {&japanese, translationsOf(contentsOf(sourceDir / "tools" / "quillfold-check" / "po" / "ja.po"))}};
    const Manual glossary = readManual("glossary.md", contentsOf(sourceDir / "docs" / "glossary.md"));
    const std::map<std::string, const Language*> headers = {{"Write", &english}, {"\xE6\x9B\xB8\xE3\x81\x8F\xE8\xAA\x9E", &japanese}};
    std::set<const Language*> covered;
    for (const Table& table : glossary.tables) {
        if (table.header.empty() || !headers.contains(table.header[0])) continue;
        const Language* language = headers.at(table.header[0]);
        covered.insert(language);
        for (const ManualFile& file : manuals) {
            if (file.language != language) continue;
            const std::string prose = proseOf(readManual(file.zipName, contentsOf(sourceDir / file.path)));
            for (const TableRow& row : table.rows) {
                if (row.cells.size() < 2 || row.cells[1].codeSpans.empty()) {
                    ADD_FAILURE() << "glossary.md:" << row.line << ": no word not to write, in backticks";
                    continue;
                }
                for (const Piece& word : row.cells[1].codeSpans) {
                    if (prose.find(word.text) != std::string::npos) {
                        ADD_FAILURE() << file.path << " writes '" << word.text << "'; the glossary says '"
                                      << plainText(row.cells[0]) << "'";
                    }
                }
            }
        }
        const auto catalogue = catalogues.find(language);
        if (catalogue == catalogues.end()) continue;
        for (const TableRow& row : table.rows) {
            if (row.cells.size() < 2) continue;
            for (const Piece& word : row.cells[1].codeSpans) {
                if (catalogue->second.find(word.text) != std::string::npos) {
                    ADD_FAILURE() << "the checker's " << language->messages << " messages write '" << word.text
                                  << "'; the glossary says '" << plainText(row.cells[0]) << "'";
                }
            }
        }
    }
    EXPECT_EQ(covered.size(), 2u) << "glossary.md lacks the table of a language";
}

}  // namespace
}  // namespace quillfold::manual
