/*
 * Writes findings as text, as JSON records or as both, and closes a run with a summary line or the
 * JSON array. Each call of report counts the finding, gathers it if asked, then prints it with its
 * line and its kind's explanation unless only JSON is wanted. Counts and records build up from
 * call to call, so finish has to come after the last report.
 */
#include "tools/quillfold-check/core/report/finding_output.hpp"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {

std::size_t FindingOutput::characterColumn(const InputFile& file, SourcePosition position) {
    const std::optional<std::string_view> line = file.line(position.line);
    // Without the line or an encoding to split it, the column counts bytes. Otherwise, after one
    // two-byte character at the start of a line, byte offset 2 gives column 2, where the byte
    // column would be 3.
    if (!line || file.shownIn == nullptr) return position.column + 1;
    return file.places.characterColumn(*line, position.column, *file.shownIn);
}

std::string FindingOutput::place(const InputFile& file, SourcePosition position) {
    return file.name + ":" + std::to_string(position.line) + ":" + std::to_string(characterColumn(file, position));
}

void FindingOutput::report(const InputFile& file, SourcePosition position, const char* label,
                           std::optional<Finding> kind, const std::string& message, bool showLine,
                           const std::string& escape) {
    const std::string_view severity = label;
    // Counted before the JSON branch can return, so that both forms reach the same totals; a note
    // raises neither count.
    if (severity == "error") ++errors_;
    if (severity == "warning") ++warnings_;
    if (gather_) {
        nlohmann::json record = {{"file", file.name},
                                 {"line", position.line},
                                 {"column", characterColumn(file, position)},
                                 {"byteColumn", position.column + 1},
                                 {"severity", label},
                                 {"name", nullptr},
                                 {"message", message},
                                 {"escape", nullptr}};
        // Name and escape start as null, so a record has the same keys whether or not they are
        // filled in here.
        if (kind) record["name"] = findingKind(*kind).name;
        if (!escape.empty()) record["escape"] = escape;
        findings_.push_back(std::move(record));
        if (json_) return;
    }
    out_ << place(file, position) << ": " << label << ": " << message;
    if (kind) out_ << " [" << findingKind(*kind).name << "]";
    out_ << "\n";
    if (showLine) printLine(file, position);
    if (kind) explainOnce(file, position, *kind);
}

// A kind's explanation, once a run: its findings' first lines stay short.
void FindingOutput::explainOnce(const InputFile& file, SourcePosition position, Finding kind) {
    const FindingKind& named = findingKind(kind);
    // A kind without an explanation never enters the set; for one already in it, insert reports
    // false and nothing is printed.
    if (named.explanation == nullptr || !explained_.insert(kind).second) return;
    out_ << place(file, position) << ": note: " << tr(named.explanation)
         << trf(" (quillfold-check --explain %1$s)", {named.name}) << "\n";
}

// The window of the file's line, then a caret under the column.
void FindingOutput::printLine(const InputFile& file, SourcePosition position) {
    const std::optional<std::string_view> line = file.line(position.line);
    if (!line) return;
    const LineWindow window = file.places.window(*line, position.column, *file.shownIn);
    const std::string number = std::to_string(position.line);
    // At least four wide, so that the bars of both rows line up: 27 is printed after two spaces,
    // while 12345 widens the gutter to five.
    const std::string gutter(std::max<std::size_t>(number.size(), 4), ' ');
    out_ << gutter.substr(number.size()) << number << " | " << window.text << "\n"
         << gutter << " | " << window.padding << "^\n";
}

void FindingOutput::finish(std::size_t files, std::size_t messages, std::size_t fuzzy, const std::string& codePage) {
    if (json_) {
        out_ << findings_.dump(2) << "\n";
        return;
    }
    out_ << summary(files, messages, fuzzy, codePage) << "\n";
}

std::string FindingOutput::summary(std::size_t files, std::size_t messages, std::size_t fuzzy,
                                   const std::string& codePage) const {
    const std::string counts[] = {
        trnf("%1$s file", "%1$s files", files, {std::to_string(files)}),
        trnf("%1$s message", "%1$s messages", messages, {std::to_string(messages)}),
        trnf("%1$s error", "%1$s errors", errors_, {std::to_string(errors_)}),
        trnf("%1$s warning", "%1$s warnings", warnings_, {std::to_string(warnings_)}),
    };
    // Each count has already picked its own plural form, so English can give "1 file, 3 messages:
    // 0 errors, 1 warning".
    std::string line = trf("%1$s, %2$s: %3$s, %4$s", {counts[0], counts[1], counts[2], counts[3]});
    if (fuzzy > 0) {
        line += trnf(", %1$s fuzzy entry not compared", ", %1$s fuzzy entries not compared", fuzzy,
                     {std::to_string(fuzzy)});
    }
    return line + trf(" (code page %1$s)", {codePage});
}

std::string timesText(std::size_t count) {
    // Zero falls through to the plural form, "0 times" in English.
    if (count == 1) return tr("once");
    if (count == 2) return tr("twice");
    return trnf("%1$s time", "%1$s times", count, {std::to_string(count)});
}

}  // namespace quillfold::check
