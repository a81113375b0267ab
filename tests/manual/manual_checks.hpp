#pragma once

// Checks every example of a manual (manual_reader.hpp) against what ships: each line it says
// the game shows, against the module's own expansion over the game values the manual states;
// each error, dialog and checker run, against the module's texts and the checker itself.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <regex>
#include <string>
#include <vector>

#include "tests/manual/manual_reader.hpp"

namespace quillfold::manual {

// The words of one language that the manual's tables are found and read by.
struct Language {
    // The first header cell of the table of game values, and the forms of its rows' first cells.
    std::string gameValuesHeader;
    std::regex variable;        // id
    std::regex switchState;     // id
    std::regex actor;           // id
    std::regex mapEvent;        // id
    std::regex catalogueEntry;  // id and catalogue letter, in the groups below
    int entryIdGroup = 1;
    int entryCatalogueGroup = 2;
    // The words before the values of a row, and of a switch's state.
    std::string name, title, description, on, off;
    // The first header cell of the table of the checker's findings.
    std::string findingsHeader;
    // What the manual says of the module's limits, each with the shipped figure, word for word.
    std::vector<std::string> limitStatements;
    // The language of the checker's messages in the manual's runs ("en", "ja").
    std::string messages;
    // The heading of the section that lists the names of the findings, and the words before a
    // name's meaning and its fix in each item: "- `name`: **Meaning:** ... **Fix:** ...".
    std::string namesHeading, meaningWord, fixWord;
};

// How a manual is checked: its language, the game's code page its examples are written for,
// and the folder that its command prompts' "...\docs\demo-texts" stands for.
struct ManualSetting {
    const Language* language = nullptr;
    std::string codePage;
    std::filesystem::path demoTexts;
    std::string version;                   // of the release, which names the zip's folder
    std::ostream* printOutputs = nullptr;  // when set, each checker run's actual output goes here
    std::size_t widestTable = 0;           // the columns a table's line may take; 0: any
    std::size_t widestBlock = 0;           // the columns a code block's line may take; 0: any
    bool runsAnyWidth = false;             // the lines of command-prompt runs exempt from widestBlock
    std::size_t longestText = 0;           // the characters the whole text may hold; 0: any
};

struct Failure {
    std::size_t line = 0;
    std::string what;
    // A kind of example this document lacks, which another document of the same language may
    // hold: a language's documents fail only on what all of them lack.
    bool absence = false;
};

std::vector<Failure> checkManual(const Manual& manual, const ManualSetting& setting);

}  // namespace quillfold::manual
