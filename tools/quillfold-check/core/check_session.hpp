#pragma once

// The checker's one entry: the files (names and bytes) and the options in; the findings, for
// each message what the player sees and the message window's lines, and the summary out. It
// reads no file and writes to no console: a front end hands it the bytes, and takes what it
// reports as text, as the JSON array of --format=json, or as records (checkFiles).

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/quillfold-check/core/checking/message_window.hpp"
#include "tools/quillfold-check/core/encoding/default_code_page.hpp"
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

// A file to check, as the front end read it.
struct CheckFile {
    std::string name;
    std::string bytes;
    bool po = false;  // a PO file; else a plain-text file, one message a line
};

// What the findings become: text in GCC's form with the previews (the console's default), the
// JSON array of --format=json written at the end, records kept in the result alone, or the
// text written and the records kept, both of the one run (the page shows both).
enum class ReportForm { text, json, records, textAndRecords };

struct MessageRecord;

struct CheckOptions {
    std::string encoding = fallbackCodePage;  // the game's code page, by any name the table knows
    std::optional<CheckFile> state;           // the game's state file, JSON
    MessageWindow window;                     // --width and --lines
    ReportForm form = ReportForm::text;
    // In the records forms: each message's record handed over as soon as it has all its
    // findings, not kept in the result, so that a run of thousands of messages holds one;
    // with the findings gathered so far (the JSON array's records), which its indices name.
    std::function<void(MessageRecord&&, const nlohmann::json& findings)> onRecord;
    // The language of the messages, as --language names it ("ja", "en"); none: the one in
    // force (LanguageScope). Taken by checkFiles.
    std::optional<std::string> language;
    // The number of a text file's first line: a line checked alone, taken out of its file,
    // keeps its own number in its findings, its record and the game's dialog.
    std::size_t firstLine = 1;
};

// A usage error of the options, such as an encoding no game runs in or a state file that
// cannot be read: its text, as it follows the program's name ("quillfold-check: "), with its
// line break.
class CheckUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game's code page named `name`, or CheckUsageError naming the known ones.
std::unique_ptr<TextEncoding> gameEncoding(const std::string& name);

// One line of the message window as the player sees it.
struct WindowRow {
    struct Cell {
        std::string text;  // UTF-8
        std::size_t columns = 0;
        std::optional<std::size_t> colour;  // the \C[n] in force
    };
    // Without the game's values, where one stands in the row: before the cell `cell`, over
    // `cells` of them (a number's digit; none for a text taken out), and its escape's letter
    // and number as written ("V12", "N1").
    struct Value {
        std::size_t cell = 0;
        std::size_t cells = 0;
        std::string escape;  // UTF-8
    };
    std::vector<Cell> cells;
    std::size_t columns = 0;  // the cells' columns, as --width measures them
    std::vector<Value> values;
};

// The string a translator mends for a message, as its file holds it: a text file's line, a PO
// entry's msgstr (for an entry the game shows untranslated, its empty msgstr).
struct FileString {
    std::string text;     // UTF-8, in the file's own charset; a PO string's C escapes read
    std::string keyword;  // "msgstr", "msgstr[1]"; empty for a text file's line
    // The lines it is written on, from its keyword; 0 when it cannot be mended in place: the
    // entry has no msgstr, or a byte of it is no character of the file's charset.
    std::size_t firstLine = 0;
    std::size_t lastLine = 0;
};

// A message the game shows (with `fuzzy`, once its entry is no longer fuzzy): where, as
// written, and as the player sees it.
struct MessageRecord {
    std::string file;
    std::size_t line = 0;  // the first line of its text in the file, from 1
    bool po = false;
    std::optional<std::string> original;        // a PO entry's msgid (or the original's line, --compare)
    std::optional<std::string> originalPlural;  // its msgid_plural
    std::optional<std::size_t> form;            // the msgstr[n] it is; none for msgstr or an original
    bool fuzzy = false;
    std::optional<std::string> context;  // a PO entry's msgctxt
    // A PO entry's lines, from its first keyword to its last string (its comments are above).
    std::size_t entryFirstLine = 0;
    std::size_t entryLastLine = 0;
    FileString source;
    std::vector<std::string> written;  // its message lines as the game holds them, UTF-8
    bool failed = false;               // the game fails on it, and shows `dialog`
    std::vector<std::string> dialog;
    bool exact = true;  // false: without a state, its values counted at their fewest columns
    std::vector<WindowRow> window;
    // The findings from its first to the one after its last, in the order of the result's.
    std::size_t firstFinding = 0;
    std::size_t endFinding = 0;
};

struct CheckSummary {
    std::size_t files = 0;
    std::size_t messages = 0;
    std::size_t fuzzy = 0;
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::string codePage;
    std::string line;  // the summary line, without its line break: "2 files, 4 messages: ..."
};

// A file checked, and the charset its text is read in (its own: a PO file's header charset, a
// text file's code page or UTF-8); none when the checker cannot read it (UTF-16).
struct FileRecord {
    std::string name;
    std::optional<std::string> charset;
};

struct CheckResult {
    CheckSummary summary;
    std::vector<FileRecord> files;  // (the records forms)
    nlohmann::json findings = nlohmann::json::array();  // the JSON array's records (the records forms)
    std::vector<MessageRecord> messages;                 // (the records forms)
};

// A run of checks over files handed over one at a time. In the text and JSON forms it writes
// what it reports to `report`.
class CheckSession {
public:
    // CheckUsageError for an unknown encoding or a state file that cannot be read.
    CheckSession(const CheckOptions& options, std::ostream& report);
    ~CheckSession();
    CheckSession(const CheckSession&) = delete;
    CheckSession& operator=(const CheckSession&) = delete;

    void check(CheckFile file);
    // Two plain-text files whose lines are compared in pairs.
    void compare(CheckFile original, CheckFile translated);
    [[nodiscard]] std::size_t fileCount() const;
    [[nodiscard]] std::size_t errorCount() const;
    [[nodiscard]] std::size_t warningCount() const;
    // The summary line (text) or the JSON array; in records, what was kept. A session that
    // checked no file reports nothing.
    CheckResult finish();

private:
    class Checks;
    std::unique_ptr<Checks> checks_;
};

// The one entry for a whole run: each file checked (with `compare`, the two compared), its
// messages in the options' language.
CheckResult checkFiles(std::vector<CheckFile> files, const CheckOptions& options, bool compare, std::ostream& report);

}  // namespace quillfold::check
