#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <set>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/quillfold-check/core/language/finding_names.hpp"
#include "tools/quillfold-check/core/reading/source_text.hpp"
#include "tools/quillfold-check/core/report/input_file.hpp"

namespace quillfold::check {

// Where findings go: printed in GCC's form with a window of the file's line and a caret, or
// gathered into one JSON array written at the end. Columns count characters (editors' columns);
// the JSON gives the byte column too. It counts the errors and warnings.
class FindingOutput {
public:
    // `json`: the findings gathered, and written as the JSON array at the end, not as text;
    // `gather`: gathered beside the text as well.
    FindingOutput(std::ostream& out, bool json, bool gather = false) : out_(out), json_(json), gather_(json || gather) {}

    [[nodiscard]] bool json() const { return json_; }
    [[nodiscard]] std::size_t errorCount() const { return errors_; }
    [[nodiscard]] std::size_t warningCount() const { return warnings_; }

    // One finding; `label` is "error", "warning" or "note", in every language, as editors seek
    // them; its kind's name ends the line in brackets (a note, as GCC's, names none). With
    // `showLine` a window of the file's line is printed under it with a caret at the position.
    // The first finding of a kind that has an explanation is followed by it, as a note.
    void report(const InputFile& file, SourcePosition position, const char* label, std::optional<Finding> kind,
                const std::string& message, bool showLine, const std::string& escape = {});

    // The summary line of a run, naming the game's code page, or the JSON array.
    void finish(std::size_t files, std::size_t messages, std::size_t fuzzy, const std::string& codePage);
    // The summary line without its line break.
    [[nodiscard]] std::string summary(std::size_t files, std::size_t messages, std::size_t fuzzy,
                                      const std::string& codePage) const;

    // The findings gathered so far, in the JSON form (their count, and the records taken).
    [[nodiscard]] std::size_t gathered() const { return findings_.size(); }
    [[nodiscard]] const nlohmann::json& findings() const { return findings_; }
    nlohmann::json takeFindings() { return std::move(findings_); }

    // FILE:LINE:COLUMN, as a finding names its place.
    static std::string place(const InputFile& file, SourcePosition position);
    // The one-based column of `position` in characters of the file's line.
    static std::size_t characterColumn(const InputFile& file, SourcePosition position);

private:
    void printLine(const InputFile& file, SourcePosition position);
    void explainOnce(const InputFile& file, SourcePosition position, Finding kind);

    std::ostream& out_;
    bool json_;
    bool gather_;
    nlohmann::json findings_ = nlohmann::json::array();
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
    std::set<Finding> explained_;  // the kinds whose explanation this run has given
};

// How often something occurs, as a finding says it: "once", "twice", "3 times" (in the user's language).
std::string timesText(std::size_t count);

}  // namespace quillfold::check
