/*
 * Checks a manual against the behaviour it describes by running the expansion and the checker in
 * the test's own process and comparing their results with the manual's examples, tables, dialogs
 * and command-prompt runs. checkManual builds one Run, which lends each check the parsed manual,
 * its settings and its code page, and gathers the failures until the end. The game values are read
 * first, since the example lines are expanded with them, and each lookup marks its value as used;
 * the search for unused values therefore follows the examples. Manual texts are UTF-8 while
 * expansion works in the game's code page, so texts are converted on the way in and converted back
 * before they are compared or shown. Most findings are added to the list and the checks go on, so
 * one run reports as much as it can.
 */
#include "tests/manual/manual_checks.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>

#include "expansion/escape_error.hpp"
#include "expansion/evaluate_escape.hpp"
#include "expansion/expand_line.hpp"
#include "expansion/scan_observer.hpp"
#include "host/error_report_text.hpp"
#include "tools/quillfold-check/console/console_run.hpp"
#include "tools/quillfold-check/core/checking/game_lead_bytes.hpp"
#include "tools/quillfold-check/core/encoding/default_code_page.hpp"
#include "tools/quillfold-check/core/encoding/po_charsets.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"
#include "tools/quillfold-check/core/language/finding_names.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"
#include "tools/quillfold-check/core/reading/game_state.hpp"

namespace quillfold::manual {
namespace {

using check::TextEncoding;
using expansion::Catalog;
using expansion::EscapeError;

// The demo game's faulty message, the one docs/dialog.png shows: map event 5, page 1, its
// message command at line index 7 (demo/demo.cpp; the dialog-no scenario of the Windows tests).
constexpr std::int32_t demoEventId = 5;
constexpr std::int32_t demoPageId = 1;
constexpr std::int32_t demoLineIndex = 7;

// errorNamed recognises just the kinds listed here, and checkErrorTable demands a row for each of
// them. A kind left out would be read as an ordinary expanded text in an example and would not be
// missed in the table.
constexpr EscapeError::Kind errorKinds[] = {EscapeError::Kind::missingClosingBracket,
                                            EscapeError::Kind::pointingToZeroOrBelow,
                                            EscapeError::Kind::missingTokenBeforeBracket};

// In UTF-8, so that it can be compared with the manual's text and put into a failure as it is.
std::string errorText(EscapeError::Kind kind) { return check::fixedTextToUtf8(EscapeError(kind).text()); }

// The match is exact, with no trimming. Nothing means that the text is no error, and the callers
// rely on that: checkChain then takes it for an expanded line, and checkErrorTable takes the row
// for one of another table.
std::optional<EscapeError::Kind> errorNamed(std::string_view text) {
    for (const EscapeError::Kind kind : errorKinds) {
        if (errorText(kind) == text) return kind;
    }
    return std::nullopt;
}

// A text as a failure shows it: in backticks, its line feeds as " / ".
std::string shown(std::string_view text) {
    std::string quoted = "`";
    // A line feed closes the quoted piece and opens the next one, so a text of two lines appears
    // as two quoted pieces with a slash between them, on one line of the failure.
    for (const char byte : text) quoted += byte == '\n' ? std::string("` / `") : std::string(1, byte);
    return quoted + "`";
}

// Strips blanks and tabs at both ends; a carriage return or a line feed stays.
std::string trimmedText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Without this return a text of blanks alone, or an empty one, would pass npos to substr,
    // which throws.
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Changes the ASCII letters alone, whatever the locale, so the bytes of a UTF-8 character pass
// through unchanged. It serves to compare commands and folders as Windows does, without regard to
// case.
std::string lowerCase(std::string text) {
    for (char& byte : text) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
    return text;
}

// Collects what the checks find, in the order they find it. The flag of a failure tells the two
// sorts apart: false for something wrong, true for a part that the manual does not have at all.
class Failures {
public:
    void add(std::size_t line, std::string what) { list_.push_back({line, std::move(what), false}); }
    void lack(std::string what) { list_.push_back({0, std::move(what), true}); }
    // Moves the list out rather than copying it, so it belongs at the very end, after the last
    // check has added its failures.
    [[nodiscard]] std::vector<Failure> take() { return std::move(list_); }

private:
    std::vector<Failure> list_;
};

// The letter becomes part of the key of a catalogue entry, so the manual's row has to give the
// same capital letter for its values to be found.
char catalogueLetter(Catalog catalog) {
    switch (catalog) {
        case Catalog::catalogA: return 'A';
        case Catalog::catalogI: return 'I';
        case Catalog::catalogF: return 'F';
    }
    // Reached by no named catalogue; it gives the function a value on every path.
    return '?';
}

// The game values of the manual's table, in the game's code page, by key ("variable 12",
// "actor 1 name", "entry A 2 description"). Notes which ones the examples look up, and keeps
// the text of the last value looked up, as the expansion splices it in.
class ManualGame final : public expansion::GameLookups {
public:
    // One value of the table: its bytes in the game's code page, the manual's line to report it
    // at, and whether an example has looked it up.
    struct Value {
        std::string text;
        std::size_t line = 0;
        bool used = false;
    };
    std::map<std::string, Value> values;
    // StateObserver needs this because the scan tells it the length of a value but not its text.
    // Each lookup overwrites it, so it has to be read before the next one.
    std::string lastValue;

    // A variable that the table does not give reads as 0. The text of one that it does give is a
    // number, as readGameValues stores nothing else for a variable.
    std::int32_t variableValue(std::int32_t id) override {
        const std::string text = look("variable " + std::to_string(id));
        const std::int32_t value = text.empty() ? 0 : std::stoi(text);
        // Replaces the table's spelling, left here by look, with the number's own: a value written
        // as 007 is spliced in as 7, which keeps the observer's copy in step with a number that is
        // formatted anew.
        lastValue = std::to_string(value);
        return value;
    }
    std::uint8_t switchValue(std::int32_t id) override {
        const std::uint8_t value = look("switch " + std::to_string(id)) == "1" ? 1 : 0;
        // to_string takes the byte as an integer, so this is the digit 0 or 1 and not a character
        // with that code.
        lastValue = std::to_string(value);
        return value;
    }
    std::string actorName(std::int32_t id) override { return look("actor " + std::to_string(id) + " name"); }
    std::string actorTitle(std::int32_t id) override { return look("actor " + std::to_string(id) + " title"); }
    std::string mapEventName(std::int32_t id) override { return look("event " + std::to_string(id) + " name"); }
    std::string catalogName(Catalog catalog, std::int32_t id) override { return look(entryKey(catalog, id, "name")); }
    std::string catalogDescription(Catalog catalog, std::int32_t id) override {
        return look(entryKey(catalog, id, "description"));
    }

private:
    // Has to build the keys exactly as readGameValues does: catalogI, id 5 and "name" give "entry
    // I 5 name".
    static std::string entryKey(Catalog catalog, std::int32_t id, const char* part) {
        return std::string("entry ") + catalogueLetter(catalog) + " " + std::to_string(id) + " " + part;
    }
    // The one way to a value for all the lookups. An unknown key gives an empty text and is no
    // failure here; lastValue is emptied with it, so that no earlier value can be spliced in by
    // mistake.
    std::string look(const std::string& key) {
        // find and not operator[], which would add an entry that the manual never gave, and
        // checkUnusedValues goes through all entries.
        const auto found = values.find(key);
        lastValue = found == values.end() ? std::string() : found->second.text;
        if (found != values.end()) found->second.used = true;
        return lastValue;
    }
};

// Whether a code letter gives a value: it makes a lookup.
class ProbeLookups final : public expansion::GameLookups {
public:
    bool looked = false;
    std::int32_t variableValue(std::int32_t) override { return note(0); }
    std::uint8_t switchValue(std::int32_t) override { return note(std::uint8_t{0}); }
    std::string actorName(std::int32_t) override { return note(std::string()); }
    std::string actorTitle(std::int32_t) override { return note(std::string()); }
    std::string mapEventName(std::int32_t) override { return note(std::string()); }
    std::string catalogName(Catalog, std::int32_t) override { return note(std::string()); }
    std::string catalogDescription(Catalog, std::int32_t) override { return note(std::string()); }

private:
    // Returns its argument in the argument's own type, so one helper serves the numeric and the
    // text lookups alike.
    template <typename Value>
    Value note(Value value) {
        looked = true;
        return value;
    }
};

// Finds the letters by trying them rather than from a list: each byte from 1 to 255 is evaluated
// as a code letter, and those that lead to a lookup are kept. A letter that the evaluation gains
// or loses thus changes what checkEscapeTable demands of the manual.
std::set<char> lettersWithMeaning() {
    std::set<char> letters;
    for (int byte = 1; byte < 256; ++byte) {
        const char letter = static_cast<char>(byte);
        if (letter == '[') continue;  // the scan's own error, never a code letter
        // A fresh probe for each letter; with a shared one, every letter after the first hit would
        // count as having a meaning.
        ProbeLookups probe;
        std::uint32_t consumed = 0;
        // The text is what follows the opening bracket: an id and the closing bracket. The result
        // is dropped, since an empty value says nothing about whether a lookup took place.
        expansion::evaluateEscape("1]", letter, consumed, probe);
        if (probe.looked) letters.insert(letter);
    }
    return letters;
}

// Follows the scan on a copy of the line and keeps each state the line passes through.
class StateObserver final : public expansion::ScanObserver {
public:
    // The line is copied, while the game is kept by reference. It has to be the same game that the
    // expansion asks, or lastValue would not be the value just spliced in.
    StateObserver(std::string line, const ManualGame& game) : model_(std::move(line)), game_(game) {}
    std::vector<std::string> states;

    // Nothing to keep here: the line does not change until the escape has been evaluated.
    void escapeFound(std::size_t, char) override {}
    void lineBreak(std::size_t backslash) override {
        // Two bytes, the backslash and the letter, become one line feed, so the line gets a byte
        // shorter. The position counts in the line as changed so far, which is why every earlier
        // change must have been made in the copy too.
        model_.replace(backslash, 2, 1, '\n');
        states.push_back(model_);
    }
    void escapeEvaluated(std::size_t backslash, char, std::uint32_t consumed, std::size_t valueLength) override {
        // An empty value leaves the copy as it is and adds no state, so a manual cannot show a
        // step for it.
        if (valueLength == 0) return;
        // The 3 are the backslash, the letter and the opening bracket; consumed counts what
        // follows, with the closing bracket. In "\d[3]" consumed is 2, so 5 bytes give way to the
        // value: "\E[4]: \d[3]" becomes "\E[4]: Mage" when the title of actor 3 is Mage.
        model_.replace(backslash, consumed + 3, game_.lastValue);
        states.push_back(model_);
    }

private:
    std::string model_;
    const ManualGame& game_;
};

// After an error the final text stays empty and the error is set, but the states reached before it
// are kept.
struct Expansion {
    std::vector<std::string> states;  // after each change, in the game's code page
    std::string shown;                // the line as the player sees it, when there is no error
    std::optional<EscapeError::Kind> error;
};

// The line expanded as the module expands it in a Windows of the examples' code page: in its
// characters where that is a double-byte one.
Expansion expand(const std::string& line, ManualGame& game, const TextEncoding& codePage) {
    Expansion expansion;
    StateObserver observer(line, game);
    std::string text = line;
    try {
        // Changes its copy of the line in place, while the observer follows on a copy of its own.
        // The lead bytes of the code page tell the scan which bytes begin a double-byte character.
        expansion::expandLine(text, game, observer, check::gameLeadBytes(codePage));
        // Skipped when the expansion throws, so a half-expanded line is never taken for the
        // result.
        expansion.shown = text;
    } catch (const EscapeError& error) {
        expansion.error = error.kind();
    }
    // Outside the try block, so that the steps of an example that ends in an error can be checked
    // too.
    expansion.states = observer.states;
    return expansion;
}

// The context of one manual's check.
struct Run {
    // The three references must outlive the run; checkManual holds what they refer to. The game
    // and the failures belong to the run and build up from one check to the next.
    const Manual& manual;
    const ManualSetting& setting;
    const TextEncoding& encoding;
    ManualGame game;
    Failures failures;
};

// A text of the game's code page in UTF-8, line by line: a line feed stays a line feed.
std::string utf8Of(const Run& run, std::string_view bytes) {
    std::string utf8;
    // Leaves through the return inside, once no further line feed is found. For "ab", a line feed
    // and "cd", the pieces "ab" and "cd" are converted and the line feed is put back between them;
    // a line feed at the end is kept, with an empty piece after it.
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find('\n', start);
        utf8 += run.encoding.toUtf8(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return utf8;
        utf8 += '\n';
        start = end + 1;
    }
}

// A text that the code page cannot hold is reported here, so the callers just skip the example
// when they get nothing.
std::optional<std::string> inCodePage(Run& run, const Piece& piece, const std::string& utf8,
                                      const TextEncoding& encoding) {
    std::optional<std::string> bytes = encoding.fromUtf8(utf8);
    if (!bytes) {
        run.failures.add(piece.line, shown(utf8) + " has a character with no form in " + encoding.name() +
                                         ", the code page of these examples");
    }
    return bytes;
}

// In the manual's own code page; a table of findings may name another and then uses the function
// above.
std::optional<std::string> inCodePage(Run& run, const Piece& piece, const std::string& utf8) {
    return inCodePage(run, piece, utf8, run.encoding);
}

// ---- The table of game values ----

// The values of a cell such as "name `Alex`, title `Knight`", by the word before each.
std::vector<std::pair<std::string, const Piece*>> labelledValues(const Cell& cell) {
    std::vector<std::pair<std::string, const Piece*>> values;
    // Counts from the start of the manual, as the offsets of the code spans do; the cell's own
    // offset is taken off to index into its text.
    std::size_t from = cell.raw.offset;
    // With the cell at offset 100 and its text as in the comment above, Alex begins at 106, so the
    // first label is the 5 bytes "name ". The search goes on at 111, after the closing backtick,
    // and Knight begins at 120: the 8 bytes between are ", title ", which end up as "title".
    for (const Piece& span : cell.codeSpans) {
        std::string label =
            cell.raw.text.substr(from - cell.raw.offset, span.offset - 1 - from);  // up to the opening backtick
        for (const std::string_view separator : {",", "\xE3\x80\x81"}) {           // ",", "、"
            // Takes out every separator, not just the first, because the one that ends the
            // previous value stands in front of this label.
            for (std::size_t at; (at = label.find(separator)) != std::string::npos;) label.erase(at, separator.size());
        }
        // The pointer leads into the cell, so the result must not be kept longer than the cell.
        values.emplace_back(trimmedText(label), &span);
        from = span.offset + span.text.size() + 1;
    }
    return values;
}

// Turns each row of the table into keys of ManualGame. The patterns and words come from the
// manual's language, while the keys are the same for all languages, so the lookups need not know
// which manual is being checked.
void readGameValues(Run& run) {
    const Language& language = *run.setting.language;
    const auto table = std::find_if(run.manual.tables.begin(), run.manual.tables.end(), [&](const Table& candidate) {
        return !candidate.header.empty() && candidate.header[0] == language.gameValuesHeader;
    });
    if (table == run.manual.tables.end()) {
        run.failures.lack("no table of the examples' game values (its first heading '" + language.gameValuesHeader +
                          "')");
        // Without the table the game stays empty, and the examples that follow are checked against
        // empty names and zeros.
        return;
    }
    // A later row with the same key replaces the earlier one. A value that does not fit the code
    // page is reported and not stored, so an example using it sees an unknown key.
    const auto store = [&](const std::string& key, const Piece& piece, const std::string& utf8) {
        if (const std::optional<std::string> text = inCodePage(run, piece, utf8)) {
            run.game.values[key] = {*text, piece.line, false};
        }
    };
    for (const TableRow& row : table->rows) {
        if (row.cells.size() < 2) {
            run.failures.add(row.line, "a row of the game values without its value");
            continue;
        }
        const std::string what = plainText(row.cells[0]);
        const Cell& cell = row.cells[1];
        std::smatch match;
        std::string prefix;
        if (std::regex_match(what, match, language.variable)) {
            // Exactly one code span that is a whole number, with an optional minus sign, since
            // variableValue converts the stored text to an integer.
            const bool number =
                cell.codeSpans.size() == 1 && std::regex_match(cell.codeSpans[0].text, std::regex("-?[0-9]+"));
            if (!number) {
                run.failures.add(row.line, "variable " + match.str(1) + ": its value is not one number in backticks");
                continue;
            }
            store("variable " + match.str(1), cell.codeSpans[0], cell.codeSpans[0].text);
            continue;
        }
        if (std::regex_match(what, match, language.switchState)) {
            // The state is read as plain text, not from a code span: it is the language's word for
            // on or off, which is stored as 1 or 0.
            const std::string state = plainText(cell);
            if (state != language.on && state != language.off) {
                run.failures.add(row.line, "switch " + match.str(1) + ": '" + state + "' is neither '" + language.on +
                                               "' nor '" + language.off + "'");
                continue;
            }
            store("switch " + match.str(1), cell.raw, state == language.on ? "1" : "0");
            continue;
        }
        if (std::regex_match(what, match, language.actor)) {
            prefix = "actor " + match.str(1) + " ";
        } else if (std::regex_match(what, match, language.mapEvent)) {
            prefix = "event " + match.str(1) + " ";
        } else if (std::regex_match(what, match, language.catalogueEntry)) {
            // The groups of the pattern are numbered by the language, because the id and the
            // catalogue letter may stand in either order in its wording.
            prefix = "entry " + match.str(static_cast<std::size_t>(language.entryCatalogueGroup)) + " " +
                     match.str(static_cast<std::size_t>(language.entryIdGroup)) + " ";
        } else {
            run.failures.add(row.line, "a game value of a kind the test does not know: '" + what + "'");
            continue;
        }
        for (const auto& [label, span] : labelledValues(cell)) {
            // Translates the label into the word that the keys use. With the prefix "actor 1 ",
            // the language's word for a name completes the key "actor 1 name", the one
            // actorName(1) looks up.
            const std::string part = label == language.name          ? "name"
                                     : label == language.title       ? "title"
                                     : label == language.description ? "description"
                                                                     : "";
            // Titles belong to actors and descriptions to catalogue entries. Stored under another
            // prefix, such a value would have a key that no lookup asks for.
            if (part.empty() || (part == "title" && !prefix.starts_with("actor")) ||
                (part == "description" && !prefix.starts_with("entry"))) {
                run.failures.add(row.line, "'" + what + "': '" + label + "' names no value it has");
                continue;
            }
            store(prefix + part, *span, span->text);
        }
    }
}

// ---- Example lines: "`line` → `shown`", the escape table and the error table ----

void checkChain(Run& run, const Chain& chain, const std::string& input, const std::string& note = {}) {
    // The line to expand is passed apart from the chain, because checkEscapeTable runs the same
    // chain with other letters and expects the same steps. The note then tells the reader which
    // letter was put in.
    const std::optional<std::string> bytes = inCodePage(run, chain.input, input);
    if (!bytes) return;
    const Expansion expansion = expand(*bytes, run.game, run.encoding);
    // The last step is the outcome and those before it are states on the way, so a chain needs at
    // least one step.
    const std::string said = stepText(chain.steps.back());
    const std::string example = shown(input) + note;
    const std::string actual =
        expansion.error ? "the error '" + errorText(*expansion.error) + "'" : shown(utf8Of(run, expansion.shown));
    if (const std::optional<EscapeError::Kind> error = errorNamed(said)) {
        // Comparing the optional values also catches a line that expands without any error, since
        // nothing is unequal to every kind.
        if (expansion.error != error) {
            run.failures.add(chain.input.line,
                             example + ": the manual says the game reports '" + said + "', it gives " + actual);
        }
    } else if (expansion.error || utf8Of(run, expansion.shown) != said) {
        run.failures.add(chain.input.line, example + ": the manual says " + shown(said) + ", the game gives " + actual);
    }
    // The states in between, in their order.
    std::size_t next = 0;
    // Written with step + 1 so that the last step, the outcome compared above, is left out. For
    // states A, B, C and D, the steps A and C pass, while C and A fail: after C the search begins
    // at D.
    for (std::size_t step = 0; step + 1 < chain.steps.size(); ++step) {
        const std::string state = stepText(chain.steps[step]);
        while (next < expansion.states.size() && utf8Of(run, expansion.states[next]) != state) ++next;
        if (next == expansion.states.size()) {
            std::string passed;
            for (const std::string& one : expansion.states) passed += " " + shown(utf8Of(run, one));
            run.failures.add(chain.input.line, example + " never becomes " + shown(state) + " on its way; it passes" +
                                                   (passed.empty() ? std::string(" through nothing") : passed));
            // The search has used up all the states, so every later step would fail too and only
            // repeat this one.
            return;
        }
        // Moves past the state just matched, so that one state cannot stand for two steps of the
        // manual.
        ++next;
    }
}

// Matches a form such as \V[n], with the letter n written literally in the brackets, and captures
// the one byte after the backslash. The line break has no brackets and is therefore tested for
// separately.
const std::regex escapeForm(R"(^\\(.)\[n\]$)");

// Goes by the first code span of the first cell, not by a heading, so rows of escapes are found in
// whichever table they stand.
bool isEscapeRow(const TableRow& row) {
    if (row.cells.empty() || row.cells[0].codeSpans.empty()) return false;
    const std::string& first = row.cells[0].codeSpans[0].text;
    return first == "\\n" || std::regex_match(first, escapeForm);
}

// The examples of a row: on its line, or on its sub-items' lines.
std::vector<const Chain*> chainsOfRow(const Run& run, const TableRow& row) {
    std::vector<const Chain*> chains;
    for (const Chain& chain : run.manual.chains) {
        // Both ends are included: an example in a table stands on the row's own line, one of a
        // list may stand on any line up to the row's last.
        if (chain.input.line >= row.line && chain.input.line <= row.lastLine) chains.push_back(&chain);
    }
    return chains;
}

// Every escape with a value has its row, and each row's example holds for each of its letters.
void checkEscapeTable(Run& run) {
    std::set<char> listed;
    bool lineBreak = false;
    for (const Table& table : run.manual.tables) {
        for (const TableRow& row : table.rows) {
            if (!isEscapeRow(row)) continue;
            const std::vector<const Chain*> examples = chainsOfRow(run, row);
            if (examples.empty())
                run.failures.add(row.line, "the row of " + shown(row.cells[0].codeSpans[0].text) + " has no example");
            std::vector<char> letters;
            for (const Piece& form : row.cells[0].codeSpans) {
                std::smatch match;
                if (form.text == "\\n") lineBreak = true;
                if (std::regex_match(form.text, match, escapeForm)) letters.push_back(match.str(1)[0]);
            }
            listed.insert(letters.begin(), letters.end());
            // Begins at the second letter, because checkManual has already checked each example as
            // it is written, with the letter it uses.
            for (std::size_t other = 1; other < letters.size(); ++other) {
                // In a row for V and v, each "\V[" of the example becomes "\v[", and the result
                // has to match the example's steps unchanged.
                const std::string written = std::string("\\") + letters[0] + "[";
                const std::string instead = std::string("\\") + letters[other] + "[";
                for (const Chain* example : examples) {
                    std::string input = example->input.text;
                    bool replaced = false;
                    for (std::size_t at; (at = input.find(written)) != std::string::npos; replaced = true) {
                        input.replace(at, written.size(), instead);
                    }
                    // An example that does not use the row's first letter would be run again
                    // unchanged and prove nothing about the other letter.
                    if (!replaced) {
                        run.failures.add(row.line,
                                         "the example " + shown(example->input.text) + " holds no " + shown(written));
                        continue;
                    }
                    checkChain(run, *example, input, " (the row's " + shown(instead + "n]") + ")");
                }
            }
        }
    }
    const auto name = [](char letter) { return std::string("`\\") + letter + "[n]`"; };
    // With no row at all, one failure says so; otherwise each letter with a meaning would be
    // reported as lacking.
    if (listed.empty() && !lineBreak) {
        run.failures.lack("no table of escapes");
        return;
    }
    // Compared in both directions: an escape that the game knows must be listed, and a listed one
    // must lead to a lookup.
    const std::set<char> meaningful = lettersWithMeaning();
    for (const char letter : meaningful) {
        if (!listed.contains(letter)) run.failures.add(0, "the table of escapes lacks " + name(letter));
    }
    for (const char letter : listed) {
        if (!meaningful.contains(letter))
            run.failures.add(0, "the table of escapes lists " + name(letter) + ", which has no meaning");
    }
    if (!lineBreak) run.failures.add(0, "the table of escapes lacks the line break `\\n`");
}

// Rows whose first cell is one of the game's error texts: each code span of the last cell is a
// line that raises it.
void checkErrorTable(Run& run) {
    std::set<EscapeError::Kind> listed;
    for (const Table& table : run.manual.tables) {
        for (const TableRow& row : table.rows) {
            if (row.cells.size() < 2 || row.cells[0].codeSpans.empty()) continue;
            const std::optional<EscapeError::Kind> kind = errorNamed(row.cells[0].codeSpans[0].text);
            // Not an error text, so this is a row of some other table; that is no failure.
            if (!kind) continue;
            listed.insert(*kind);
            // The last cell, so that the columns between the error and its examples are free. With
            // at least two cells it is never the error's own cell.
            const std::vector<Piece>& examples = row.cells.back().codeSpans;
            if (examples.empty()) run.failures.add(row.line, "the error '" + errorText(*kind) + "' has no example");
            for (const Piece& example : examples) {
                const std::optional<std::string> bytes = inCodePage(run, example, example.text);
                if (!bytes) continue;
                const Expansion expansion = expand(*bytes, run.game, run.encoding);
                // Fails for another error and also for a line that expands without one; the
                // message then shows the expanded text.
                if (expansion.error != kind) {
                    run.failures.add(row.line, shown(example.text) + ": the manual says '" + errorText(*kind) +
                                                   "', the game gives " +
                                                   (expansion.error ? "'" + errorText(*expansion.error) + "'"
                                                                    : shown(utf8Of(run, expansion.shown))));
                }
            }
        }
    }
    // One failure for the missing table in place of one for each kind.
    if (listed.empty()) {
        run.failures.lack("no table of the game's errors");
        return;
    }
    for (const EscapeError::Kind kind : errorKinds) {
        if (!listed.contains(kind)) run.failures.add(0, "the table of errors lacks '" + errorText(kind) + "'");
    }
}

// Belongs after the checks that expand examples, which set the used flags by their lookups. A
// value that only an example in the table of errors needs counts as used.
void checkUnusedValues(Run& run) {
    for (const auto& [key, value] : run.game.values) {
        if (!value.used) run.failures.add(value.line, "the game value '" + key + "' is used by no example");
    }
}

// ---- The dialog, the game states, the code pages ----

// The dialog's text: its bytes as written (» and « are the Windows-1252 bytes 0xBB and 0xAB),
// or as a Windows of the manual's code page draws them (Japanese: the half-width katakana ｻ ｫ),
// which the manual must show too, so that a reader can search for what the screen shows.
void checkDialogs(Run& run) {
    std::string bytes = host::escapeErrorReport(EscapeError(EscapeError::Kind::missingClosingBracket).text(),
                                                demoEventId, demoPageId, demoLineIndex);
    // The lines of a block are joined below with bare line feeds, so a carriage return left in the
    // report would make every comparison fail.
    std::erase(bytes, '\r');
    const std::string written = check::fixedTextToUtf8(bytes);
    const std::string drawn = utf8Of(run, bytes);
    // Two flags, because a block may show either reading of the bytes, yet at least one block has
    // to show the drawn one. Where both readings are the same text, a single block does for both.
    bool found = false;
    bool foundDrawn = false;
    for (const Block& block : run.manual.blocks) {
        // The first line alone marks a block as the dialog, so a mistake in that line shows up as
        // a missing dialog and not as a difference.
        if (block.lines.empty() || block.lines[0].text != "An error has occured:") continue;
        found = true;
        std::string shownText;
        for (const Piece& line : block.lines) shownText += (shownText.empty() ? "" : "\n") + line.text;
        foundDrawn = foundDrawn || shownText == drawn;
        if (shownText != written && shownText != drawn) {
            run.failures.add(block.line, "the dialog differs from the demo game's:\n" + shownText +
                                             "\n-- the game shows --\n" + written + "\n-- drawn in " +
                                             run.encoding.name() + " --\n" + drawn);
        }
    }
    if (!found) run.failures.lack("no block shows the dialog's text");
    // Asked only when some block shows the dialog; otherwise the failure above already says that
    // it is missing.
    if (found && !foundDrawn) {
        run.failures.lack("no block shows the dialog as a Windows of code page " + run.encoding.name() +
                                " draws it:\n" + drawn);
    }
}

// Binary mode keeps the bytes as they are, line ends included, on every platform. A file that
// cannot be opened gives an empty text.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A game state the manual shows is one of the zip's demo states, and one the checker reads.
void checkGameStates(Run& run) {
    // Keyed by content and not by file name: a block has to equal some file completely, whichever
    // one it is.
    std::set<std::string> demoStates;
    for (const auto& entry : std::filesystem::directory_iterator(run.setting.demoTexts)) {
        if (entry.path().extension() == ".json") demoStates.insert(contentsOf(entry.path()));
    }
    for (const Block& block : run.manual.blocks) {
        if (block.language != "json") continue;
        // Each line gets a line feed, the last one too, so a state can match only a file with bare
        // line feeds that ends in one.
        std::string json;
        for (const Piece& line : block.lines) json += line.text + "\n";
        if (!demoStates.contains(json))
            run.failures.add(block.line, "the game state is none of the demo texts' .json files");
        // Called for the exception alone, and also for a state that matches no file, so one block
        // can give two failures.
        try {
            check::readGameState(json, run.encoding);
        } catch (const check::GameStateError& error) {
            run.failures.add(block.line,
                             std::string("the game state is not one quillfold-check reads: ") + error.what());
        }
    }
}

void checkLimits(Run& run) {
    for (const std::string& statement : run.setting.language->limitStatements) {
        // Looks for the statement word for word, so one that the manual breaks over two lines is
        // not found.
        if (run.manual.text.find(statement) == std::string::npos) {
            run.failures.lack("the manual does not say \"" + statement + "\", the limit as shipped");
        }
    }
}

// The first word of each line of a list of names as --help gives it: the canonical names.
std::vector<std::string> canonicalNames(const std::string& list) {
    std::vector<std::string> names;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        // A line of blanks yields no word and is skipped.
        if (words >> name) names.push_back(name);
    }
    return names;
}

// Compares with the heading as written, backticks included, and takes the first table that fits.
// The pointer leads into the manual; null means that there is none.
const Table* tableWithHeading(const Run& run, const std::string& first) {
    const auto table = std::find_if(run.manual.tables.begin(), run.manual.tables.end(), [&](const Table& candidate) {
        return !candidate.header.empty() && candidate.header[0] == first;
    });
    return table == run.manual.tables.end() ? nullptr : &*table;
}

// The code page's third column names the Windows code pages on which it is the default.
constexpr std::size_t windowsCodePageColumn = 2;

void checkWindowsDefaults(Run& run, const TableRow& row, const std::string& codePage) {
    // The third column is optional, and a row without it makes no claim to check.
    if (row.cells.size() <= windowsCodePageColumn) return;
    for (const Piece& number : row.cells[windowsCodePageColumn].codeSpans) {
        // Three to five digits, at most 99999, so the conversion below can neither fail nor
        // overflow.
        if (!std::regex_match(number.text, std::regex("[0-9]{3,5}"))) {
            run.failures.add(row.line, shown(number.text) + " is no number of a Windows code page");
            continue;
        }
        const std::string actual = check::codePageNameOfWindows(static_cast<unsigned>(std::stoul(number.text)));
        if (actual != codePage) {
            run.failures.add(row.line, "on a Windows of code page " + number.text + " the default is " + shown(actual) +
                                           ", not " + shown(codePage));
        }
    }
}

void checkCodePageTable(Run& run) {
    const Table* table = tableWithHeading(run, "`--encoding`");
    if (table == nullptr) {
        run.failures.lack("no table of code pages (its first heading `--encoding`)");
        return;
    }
    std::set<std::string> listed;
    for (const TableRow& row : table->rows) {
        if (!row.cells.empty() && !row.cells[0].codeSpans.empty()) {
            // An unknown name is passed over here because the loop below reports it; without a
            // canonical name there is nothing to compare the defaults with.
            if (const auto canonical = TextEncoding::canonicalName(row.cells[0].codeSpans[0].text)) {
                checkWindowsDefaults(run, row, *canonical);
            }
        }
        // Stops before the third column, whose numbers are Windows code pages and not names for
        // --encoding.
        for (std::size_t index = 0; index < row.cells.size() && index < windowsCodePageColumn; ++index) {
            for (const Piece& name : row.cells[index].codeSpans) {
                const std::optional<std::string> canonical = TextEncoding::canonicalName(name.text);
                if (!canonical) {
                    run.failures.add(row.line, shown(name.text) + " is no code page quillfold-check knows");
                } else if (index == 0 && *canonical != name.text) {
                    // The first column must hold the canonical name itself; another name of the
                    // same code page is accepted in the second column only.
                    run.failures.add(row.line, shown(name.text) + " is another name of " + shown(*canonical) +
                                                   ": the first column holds the names --help gives first");
                } else if (index == 0) {
                    // Only canonical names in the first column count, so a code page that appears
                    // solely under another name is still reported as lacking below.
                    listed.insert(*canonical);
                }
            }
        }
    }
    for (const std::string& name : canonicalNames(check::encodingNames())) {
        if (!listed.contains(name)) run.failures.add(0, "the table of code pages lacks " + shown(name));
    }
}

// The charsets a PO file's header may name that are no game's code page: each one, by the name
// --help gives first.
void checkPoCharsetTable(Run& run) {
    const Table* table = tableWithHeading(run, "`charset=`");
    if (table == nullptr) {
        run.failures.lack("no table of the charsets only PO files use (its first heading `charset=`)");
        return;
    }
    const std::vector<std::string> known = canonicalNames(check::poCharsetNames());
    std::set<std::string> listed;
    for (const TableRow& row : table->rows) {
        if (row.cells.empty() || row.cells[0].codeSpans.empty()) {
            run.failures.add(row.line, "a row of charsets without a charset in backticks");
            continue;
        }
        for (const Piece& name : row.cells[0].codeSpans) {
            if (std::find(known.begin(), known.end(), name.text) == known.end()) {
                run.failures.add(row.line, shown(name.text) + " is not the name --help gives a charset only PO files use");
            }
            // Noted even when unknown; that does no harm, since the set is only asked for known
            // names.
            listed.insert(name.text);
        }
    }
    for (const std::string& name : known) {
        if (!listed.contains(name)) run.failures.add(0, "the table of charsets only PO files use lacks " + shown(name));
    }
}

// ---- The checker: the table of findings and the command-prompt runs ----

struct Output {
    int status = 0;
    std::string text;  // standard output, then standard error
};

// Runs the checker as the manual's reader would, in the manual's language.
Output runChecker(const Run& run, const std::vector<std::string>& arguments, const std::string& input,
                  const std::string& systemCodePage = check::fallbackCodePage) {
    // The streams stand in for the console. Both outputs are captured apart and joined in the end,
    // so errors come after the whole standard output and not between its lines.
    std::istringstream standardInput(input);
    std::ostringstream out;
    std::ostringstream errors;
    check::RunSettings settings;
    settings.language = check::catalogueFor(run.setting.language->messages).value_or(nullptr);
    settings.expandWildcards = true;  // as on Windows, where the program expands them
    settings.defaultEncoding = systemCodePage;
    settings.standardInput = &standardInput;
    const int status = check::runCheck(arguments, out, errors, settings);
    return {status, out.str() + errors.str()};
}

// What the checker says of one line: each finding's "severity: message".
std::vector<std::string> findingsOf(const std::string& output) {
    // Keeps just the lines about standard input and drops the position: "<stdin>:1:4: " is cut off
    // and the severity and message remain. Other lines of the output are ignored.
    static const std::regex finding(R"(^<stdin>:[0-9]+:[0-9]+: (.*)$)");
    std::vector<std::string> findings;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, finding)) findings.push_back(match.str(1));
    }
    return findings;
}

// The code page a table of findings is checked in, by its first heading: the manual's, or the
// one it names ("Text line, with `--encoding shift_jis`"); nothing for another table.
std::optional<std::string> findingsCodePage(const Run& run, const Table& table) {
    // Asked first, because a list of findings counts as a table here without needing the heading
    // that is compared below.
    if (listsFindings(table)) return run.setting.codePage;
    if (table.header.empty()) return std::nullopt;
    const std::string& heading = table.header[0];
    const std::string& words = run.setting.language->findingsHeader;
    if (heading == words) return run.setting.codePage;
    static const std::regex named("`--encoding ([^`]+)`");
    std::smatch match;
    // The heading has to begin with the language's words as well, so a table that merely mentions
    // an encoding is not taken for one of findings.
    if (heading.starts_with(words) && std::regex_search(heading, match, named)) return match.str(1);
    return std::nullopt;
}

void checkFindingsTable(Run& run) {
    const Language& language = *run.setting.language;
    // Tells a manual without any findings from one whose findings are wrong. Rows that lack a line
    // or a finding are reported but not counted.
    std::size_t rows = 0;
    for (const Table& table : run.manual.tables) {
        const std::optional<std::string> codePage = findingsCodePage(run, table);
        if (!codePage) continue;
        const std::unique_ptr<TextEncoding> encoding = TextEncoding::named(*codePage);
        if (!encoding) {
            run.failures.add(table.rows.empty() ? 0 : table.rows[0].line,
                             "the table of findings names " + shown(*codePage) + ", which is no code page");
            continue;
        }
        for (const TableRow& row : table.rows) {
            if (row.cells.size() < 2 || row.cells[0].codeSpans.empty() || row.cells[1].codeSpans.empty()) {
                run.failures.add(row.line, "a row of findings without a line and a finding in backticks");
                continue;
            }
            // Counted before the conversion, so a line that does not fit the code page gives its
            // own failure and not a second one about a missing table.
            ++rows;
            const Piece& line = row.cells[0].codeSpans[0];
            const std::optional<std::string> bytes = inCodePage(run, line, line.text, *encoding);
            if (!bytes) continue;
            const std::vector<std::string> findings =
                findingsOf(runChecker(run, {"--encoding", encoding->name(), "--text", "-"}, *bytes + "\n").text);
            const std::string& said = row.cells[1].codeSpans[0].text;
            std::string actual;
            for (const std::string& finding : findings) actual += "\n  " + shown(finding);
            if (run.setting.printOutputs != nullptr) {
                *run.setting.printOutputs << run.manual.name << ":" << row.line << ": " << shown(line.text) << actual
                                          << "\n";
            }
            // The finding that the manual gives must be among those reported, word for word with
            // its severity; further findings for the same line are allowed.
            if (std::find(findings.begin(), findings.end(), said) == findings.end()) {
                run.failures.add(row.line, shown(line.text) + ": the manual says " + shown(said) +
                                               ", the checker says" +
                                               (actual.empty() ? std::string(" nothing") : actual));
            }
        }
    }
    if (rows == 0) {
        run.failures.lack("no table of findings (its first heading '" + language.findingsHeader +
                          "', or a list of lines with their findings as sub-items)");
    }
}

// The words of a command line, with "..." for words that hold blanks.
std::vector<std::string> wordsOf(std::string_view command) {
    // Quotes are dropped and only decide whether a blank separates: a"b c"d is the single word "ab
    // cd". A quote that is never closed takes in the rest of the command.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Needed besides the text of the word, because a pair of quotes with nothing between them is a
    // word too, an empty one.
    bool inWord = false;
    for (const char byte : command) {
        if (byte == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (byte == ' ' && !quoted) {
            // exchange hands over the word and empties it for the next one in a single step.
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            word += byte;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Runs in another folder and comes back.
class InFolder {
public:
    // The old folder is stored before the change. If the change throws, the destructor does not
    // run, and the folder has not moved.
    explicit InFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Runs on an exception as well, so later checks find relative paths where they were. The
    // current folder belongs to the whole process, not to this object.
    ~InFolder() { std::filesystem::current_path(previous_); }
    // A copy would go back to the old folder a second time, perhaps after another change.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// The pointer leads to the prompt's line in the block, which must outlive the run; the line's
// number and text are needed for failures.
struct PromptRun {
    const Piece* prompt = nullptr;
    std::string folder;
    std::string command;
    std::vector<std::string> expected;
};

// The runs of a block of command-prompt lines "C:\...>command", each with the lines after it.
std::vector<PromptRun> promptRunsOf(const Block& block) {
    // The folder ends at the first ">", so one further on, such as a redirection, stays in the
    // command.
    static const std::regex prompt(R"(^([A-Za-z]:\\[^>]*)>(.*)$)");
    std::vector<PromptRun> runs;
    for (const Piece& line : block.lines) {
        std::smatch match;
        if (std::regex_match(line.text, match, prompt)) {
            runs.push_back({&line, match.str(1), match.str(2), {}});
        } else if (!runs.empty()) {
            // Lines before the first prompt belong to no run and are passed over.
            runs.back().expected.push_back(line.text);
        }
    }
    // Blank lines that set one run apart from the next are no output. Those within the output stay
    // and are compared.
    for (PromptRun& run : runs) {
        while (!run.expected.empty() && run.expected.back().empty()) run.expected.pop_back();
    }
    return runs;
}

// A line of a run's output in a manual that stands for one or more lines left out.
constexpr std::string_view elision = "...";

// Where the output a manual shows parts from the actual one: a line of `shown`, and the line of
// `actual` it stands against (its size for the end).
struct Parting {
    std::size_t shownLine = 0;
    std::size_t actualLine = 0;
    bool nowhere = false;  // lines after a "..." found nowhere from `actualLine` on
};

// Nothing when `shown` is `actual`, each line "..." of it standing for one or more lines. The
// lines after a "..." are sought further on: the first place they all agree, or the very end
// for the last of them.
std::optional<Parting> partingOf(const std::vector<std::string>& actual, const std::vector<std::string>& shown) {
    // The next line of the actual output that has not been matched yet.
    std::size_t at = 0;
    // True right after a "...": the next lines may then stand further on and not just at the
    // current place.
    bool sought = false;
    for (std::size_t index = 0; index < shown.size();) {
        if (shown[index] == elision) {
            // A "..." has to stand for at least one line, so one at the end of the output is
            // already a difference.
            if (at >= actual.size()) return Parting{index, at};
            ++at;
            ++index;
            sought = true;
            continue;
        }
        // The lines up to the next "..." or to the end form one group, which must be found
        // together and in order.
        std::size_t end = index;
        while (end < shown.size() && shown[end] != elision) ++end;
        const std::size_t length = end - index;
        const auto agreeing = [&](std::size_t from) {
            std::size_t count = 0;
            while (count < length && from + count < actual.size() && actual[from + count] == shown[index + count]) {
                ++count;
            }
            return count;
        };
        std::size_t from = at;
        // The last group must end where the output ends. For the actual lines a b c d e and the
        // shown lines a ... d e, the "..." moves on to c, the group of 2 is compared from index 5
        // - 2 = 3, and both agree.
        if (sought && end == shown.size()) {
            // When fewer lines are left than the group holds, the subtraction could reach back
            // before the current place or wrap around; comparing from the current place gives the
            // difference there.
            from = actual.size() >= at + length ? actual.size() - length : at;
        } else if (sought) {
            while (from < actual.size() && agreeing(from) < length) ++from;
            // No place agrees in full, so there is no single line to blame, and the flag makes the
            // message say that the lines are nowhere.
            if (from == actual.size()) return Parting{index, at, true};
        }
        // Reports the first line of the group that differs. A group that was found by searching
        // agrees in full and passes.
        if (const std::size_t agreed = agreeing(from); agreed < length) return Parting{index + agreed, from + agreed};
        at = from + length;
        index = end;
        sought = false;
    }
    // Lines left over are a difference unless the manual ends in "...", which takes in all the
    // rest.
    if (!sought && at < actual.size()) return Parting{shown.size(), at};
    return std::nullopt;
}

// lastStatus carries the exit status from one run of a block to a later echo of it: a run of the
// checker sets it, and cd and echo leave it alone.
void checkPromptRun(Run& run, const PromptRun& prompt, std::optional<int>& lastStatus) {
    const std::size_t line = prompt.prompt->line;
    const std::vector<std::string> words = wordsOf(prompt.command);
    // The zip's folder is named after the version it ships.
    static const std::regex zipFolder(R"(Quillfold-([^\\]*)-win32)");
    // The version may stand in the prompt's folder or in a path of the command, so both are
    // searched.
    for (const std::string& path : {prompt.folder, prompt.command}) {
        std::smatch match;
        if (std::regex_search(path, match, zipFolder) && match.str(1) != run.setting.version) {
            run.failures.add(
                line, "the zip's folder is " + shown(match.str(0)) + ", but this is version " + run.setting.version);
        }
    }
    Output output;
    // There is no folder to change: each prompt line names its own folder, and the checker runs in
    // the folder of the demo texts anyway.
    if (!words.empty() && lowerCase(words[0]) == "cd") {
        if (!prompt.expected.empty()) run.failures.add(line, "`cd` shows no output");
        return;
    }
    if (words.size() == 2 && lowerCase(words[0]) == "echo" && words[1] == "%ERRORLEVEL%") {
        // Nothing has been run in this block yet, so there is no status that the echo could show.
        if (!lastStatus) {
            run.failures.add(line, "echo %ERRORLEVEL% before any run of the checker");
            return;
        }
        output.text = std::to_string(*lastStatus) + "\n";
    } else {
        const std::string folderTail = "\\docs\\demo-texts";
        // Only the end of the folder is compared, as the reader may have unpacked the zip
        // anywhere.
        if (!lowerCase(prompt.folder).ends_with(folderTail)) {
            run.failures.add(line,
                             "the prompt's folder " + shown(prompt.folder) + " is not the zip's docs\\demo-texts");
            return;
        }
        // Cuts off a path before the program. Without a backslash find_last_of gives npos, and
        // adding 1 wraps to 0, so the whole word is kept.
        const std::string program = words.empty() ? "" : lowerCase(words[0].substr(words[0].find_last_of('\\') + 1));
        if (program != "quillfold-check.exe" && program != "quillfold-check") {
            run.failures.add(line, "the command " + shown(prompt.command) + " does not run quillfold-check.exe");
            return;
        }
        // Lasts to the end of this branch, so the file names of the command are found among the
        // demo texts and the old folder is back before the comparison.
        const InFolder folder(run.setting.demoTexts);
        // As on a Windows of the manual's readers: a Japanese one's ANSI code page is 932, its
        // display language Japanese.
        output = runChecker(run, {words.begin() + 1, words.end()}, "", run.encoding.name());
        lastStatus = output.status;
    }
    std::vector<std::string> actual;
    std::istringstream lines(output.text);
    for (std::string one; std::getline(lines, one);) actual.push_back(one);
    if (run.setting.printOutputs != nullptr) {
        *run.setting.printOutputs << run.manual.name << ":" << line << ":\n"
                                  << prompt.prompt->text << "\n"
                                  << output.text;
    }
    // The output is compared even after the failure about the version above, which does not end
    // the check.
    const std::optional<Parting> parting = partingOf(actual, prompt.expected);
    if (!parting) return;
    // A difference may lie just past the last line of either side, where there is no text to show.
    const auto lineOr = [](const std::vector<std::string>& texts, std::size_t index) {
        return index < texts.size() ? shown(texts[index]) : std::string("the end");
    };
    if (parting->nowhere) {
        run.failures.add(line + 1 + parting->shownLine,
                         shown(prompt.command) + ": the output has " + lineOr(prompt.expected, parting->shownLine) +
                             " and the lines the manual shows after it nowhere from its line " +
                             std::to_string(parting->actualLine + 1) + " on");
        return;
    }
    run.failures.add(line + 1 + parting->shownLine,
                     shown(prompt.command) + ": output line " + std::to_string(parting->actualLine + 1) + " is " +
                         lineOr(actual, parting->actualLine) + ", the manual shows " +
                         lineOr(prompt.expected, parting->shownLine));
}

void checkPromptRuns(Run& run) {
    std::size_t count = 0;
    for (const Block& block : run.manual.blocks) {
        // Starts afresh for each block, so an echo cannot show the status of a run in an earlier
        // block.
        std::optional<int> lastStatus;
        for (const PromptRun& prompt : promptRunsOf(block)) {
            // Counts every prompt line, including cd and echo.
            ++count;
            checkPromptRun(run, prompt, lastStatus);
        }
    }
    if (count == 0) run.failures.lack("no command-prompt run of quillfold-check");
}

// ---- The manual's form: tables a window shows, paragraphs that previews join without a blank ----

void checkTableWidths(Run& run) {
    // A width of 0 turns the check off, as it does for the blocks below and for the length of the
    // text.
    if (run.setting.widestTable == 0) return;
    for (const Table& table : run.manual.tables) {
        for (const Piece& line : table.lines) {
            // Measured in columns and not in bytes, as a wide character takes two columns and
            // several bytes.
            const std::size_t columns = columnsOf(line.text);
            if (columns > run.setting.widestTable) {
                run.failures.add(line.line, "the table's line is " + std::to_string(columns) + " columns wide, wider than " +
                                                std::to_string(run.setting.widestTable) + ": write it as a list");
            }
        }
    }
}

// Code blocks a reader's window shows whole, without scrolling sideways. A command-prompt run
// may be exempt: its lines are the console's, as the program prints them.
void checkBlockWidths(Run& run) {
    if (run.setting.widestBlock == 0) return;
    for (const Block& block : run.manual.blocks) {
        // A block with at least one prompt is exempt as a whole, its lines of output included.
        if (run.setting.runsAnyWidth && !promptRunsOf(block).empty()) continue;
        for (const Piece& line : block.lines) {
            const std::size_t columns = columnsOf(line.text);
            if (columns > run.setting.widestBlock) {
                run.failures.add(line.line, "the code block's line is " + std::to_string(columns) +
                                                " columns wide, wider than " + std::to_string(run.setting.widestBlock));
            }
        }
    }
}

// A readme of a few screens: its characters, each code point one.
void checkLength(Run& run) {
    if (run.setting.longestText == 0) return;
    // Counts the bytes that do not continue a UTF-8 character, which have 10 as their top bits. A
    // character of three bytes thus counts once, by its first byte.
    const std::size_t characters = static_cast<std::size_t>(std::count_if(
        run.manual.text.begin(), run.manual.text.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
    if (characters > run.setting.longestText) {
        run.failures.add(0, "the text holds " + std::to_string(characters) + " characters, more than " +
                                std::to_string(run.setting.longestText));
    }
}

// Steps back over the continuation bytes to find the last character. For the three bytes E3 81 82,
// the loop goes from 3 to 1, and one step more reaches the lead byte at 0.
bool endsInWideCharacter(const std::string& text) {
    std::size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    // The text is empty or holds no lead byte, and a further step back would wrap around.
    if (start == 0) return false;
    --start;
    const std::string last = text.substr(start);
    // One byte alone is ASCII and never wide.
    return last.size() > 1 && columnsOf(last) == 2;
}

bool startsWithWideCharacter(const std::string& text) {
    // Indentation is skipped, since Markdown does not show it when it joins the lines of a
    // paragraph.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos || static_cast<unsigned char>(text[start]) < 0x80) return false;
    std::size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return columnsOf(text.substr(start, end - start)) == 2;
}

// A line break between two wide characters: Markdown joins the lines with a blank, which shows
// as a stray space in Japanese text. Each paragraph is one line.
void checkParagraphLines(Run& run) {
    std::set<std::size_t> inBlocks;
    for (const Block& block : run.manual.blocks) {
        for (std::size_t line = block.line; line <= block.line + block.lines.size() + 1; ++line) inBlocks.insert(line);
    }
    std::istringstream text(run.manual.text);
    std::string previous;
    std::size_t number = 0;
    // The previous line is set in the loop's own step, so it is right even after a line that was
    // skipped.
    for (std::string line; std::getline(text, line); previous = line) {
        ++number;
        // A carriage return at the end would hide the last character from the test when this line
        // becomes the previous one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The line right after a block is skipped too, as the line before it is part of the block
        // and not of a paragraph.
        if (inBlocks.contains(number) || inBlocks.contains(number - 1)) continue;
        if (endsInWideCharacter(previous) && startsWithWideCharacter(line)) {
            run.failures.add(number, "a line break between two wide characters, which previews show as a blank: "
                                     "write the paragraph on one line");
        }
    }
}

// ---- Links within the manual ----

// The section that lists the findings' names: an item for each name of the checker's table, in
// its order, with the meaning and the fix the checker's table gives in the manual's language.
void checkFindingNames(Run& run) {
    const Language& language = *run.setting.language;
    // Must stand before the calls of check::tr below, whose texts are compared with the manual's,
    // and stay in place until the last of them.
    const check::LanguageScope scope(check::catalogueFor(language.messages).value_or(nullptr));
    const auto heading = std::find_if(run.manual.headings.begin(), run.manual.headings.end(),
                                      [&](const Piece& piece) { return trimmedText(piece.text) == language.namesHeading; });
    if (heading == run.manual.headings.end()) {
        run.failures.lack("no section " + shown(language.namesHeading) + " listing the findings' names");
        return;
    }
    // An item has to be on one line: the name in backticks after the dash, then everything after
    // the colon, compared as a whole.
    static const std::regex item(R"(^- `([a-z0-9-]+)`: (.*)$)");
    struct Item {
        std::size_t line;
        std::string name, text;
    };
    std::vector<Item> items;
    std::istringstream lines(run.manual.text.substr(heading->offset));
    // Starts at the heading itself, whose line is read and dropped first, so the first line in the
    // loop gets the next number.
    std::size_t line = heading->line;
    std::string text;
    std::getline(lines, text);  // the rest of the heading's line
    // The section ends at the next line that begins with "#", whatever the level of that heading.
    while (std::getline(lines, text) && !text.starts_with("#")) {
        ++line;
        std::smatch match;
        if (std::regex_match(text, match, item)) items.push_back({line, match.str(1), match.str(2)});
    }
    const std::span<const check::FindingKind> kinds = check::findingKinds();
    // Runs over the longer of the two lists, so that both missing and surplus names are reported.
    for (std::size_t index = 0; index < std::max(kinds.size(), items.size()); ++index) {
        if (index >= items.size()) {
            run.failures.add(heading->line, "the list of names lacks " + shown(std::string(kinds[index].name)));
            continue;
        }
        const Item& listed = items[index];
        // The first test keeps the second within the checker's table. As names are compared by
        // position, one left out in the middle makes each name after it fail as well.
        if (index >= kinds.size() || listed.name != kinds[index].name) {
            run.failures.add(listed.line, shown(listed.name) + " is not the checker's name number " + std::to_string(index + 1) +
                                     (index < kinds.size() ? ", " + shown(std::string(kinds[index].name)) : std::string()));
            continue;
        }
        // Rebuilds the item's text from the checker's table and the language's words, with single
        // blanks between, so the manual has to follow it to the letter.
        const std::string said = language.meaningWord + " " + check::tr(kinds[index].meaning) + " " + language.fixWord +
                                 " " + check::tr(kinds[index].fix);
        if (listed.text != said) {
            run.failures.add(listed.line, shown(listed.name) + ": the manual says " + shown(listed.text) +
                                              ", the checker's table " + shown(said));
        }
    }
}

void checkAnchors(Run& run) {
    std::set<std::string> targets;
    // Headings are turned into anchors in the form that links use, so that the two can be compared
    // directly.
    for (const Piece& heading : run.manual.headings) targets.insert(anchorOf(heading.text));
    for (const Piece& anchor : run.manual.anchors) {
        if (!targets.contains(anchor.text))
            run.failures.add(anchor.line, "the link to #" + anchor.text + " finds no heading");
    }
}

}  // namespace

std::vector<Failure> checkManual(const Manual& manual, const ManualSetting& setting) {
    // Held here to the end, because the run keeps just a reference to it.
    const std::unique_ptr<TextEncoding> encoding = TextEncoding::named(setting.codePage);
    // Nothing can be converted without the code page, so this is the one failure returned and no
    // check is run.
    if (!encoding) return {{0, "the code page " + setting.codePage + " is unknown"}};
    Run run{manual, setting, *encoding, {}, {}};
    // Comes before every example, since the expansions take their values from this table.
    readGameValues(run);
    if (manual.chains.empty()) run.failures.lack("no example of the form `line` \xE2\x86\x92 `shown`");
    // Checks each example as it is written, wherever it stands; checkEscapeTable relies on this
    // and adds only the variants with other letters.
    for (const Chain& chain : manual.chains) checkChain(run, chain, chain.input.text);
    checkEscapeTable(run);
    checkErrorTable(run);
    checkUnusedValues(run);
    checkDialogs(run);
    checkGameStates(run);
    checkLimits(run);
    checkCodePageTable(run);
    checkPoCharsetTable(run);
    checkFindingsTable(run);
    checkPromptRuns(run);
    checkFindingNames(run);
    checkAnchors(run);
    checkTableWidths(run);
    checkBlockWidths(run);
    checkLength(run);
    checkParagraphLines(run);
    // The first heading counts as the title, and it has to contain the version's text somewhere.
    if (manual.headings.empty() || manual.headings[0].text.find(setting.version) == std::string::npos) {
        run.failures.add(manual.headings.empty() ? 0 : manual.headings[0].line,
                         "the title does not name the version, " + setting.version);
    }
    return run.failures.take();
}

}  // namespace quillfold::manual
