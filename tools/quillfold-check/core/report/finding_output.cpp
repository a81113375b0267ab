#include "tools/quillfold-check/core/report/finding_output.hpp"

#include <algorithm>
#include <ostream>
#include <string_view>

namespace quillfold::check {

std::size_t FindingOutput::characterColumn(const InputFile& file, SourcePosition position) {
    const std::optional<std::string_view> line = file.line(position.line);
    if (!line || file.shownIn == nullptr) return position.column + 1;
    return file.places.characterColumn(*line, position.column, *file.shownIn);
}

std::string FindingOutput::place(const InputFile& file, SourcePosition position) {
    return file.name + ":" + std::to_string(position.line) + ":" + std::to_string(characterColumn(file, position));
}

void FindingOutput::report(const InputFile& file, SourcePosition position, const char* label,
                           const std::string& message, bool showLine, const std::string& escape) {
    const std::string_view severity = label;
    if (severity == "error") ++errors_;
    if (severity == "warning") ++warnings_;
    if (json_) {
        nlohmann::json record = {{"file", file.name},
                                 {"line", position.line},
                                 {"column", characterColumn(file, position)},
                                 {"byteColumn", position.column + 1},
                                 {"severity", label},
                                 {"message", message},
                                 {"escape", nullptr}};
        if (!escape.empty()) record["escape"] = escape;
        findings_.push_back(std::move(record));
        return;
    }
    out_ << place(file, position) << ": " << label << ": " << message << "\n";
    if (showLine) printLine(file, position);
}

// The window of the file's line, then a caret under the column.
void FindingOutput::printLine(const InputFile& file, SourcePosition position) {
    const std::optional<std::string_view> line = file.line(position.line);
    if (!line) return;
    const LineWindow window = file.places.window(*line, position.column, *file.shownIn);
    const std::string number = std::to_string(position.line);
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
    const auto counted = [](std::size_t count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    };
    std::string line = counted(files, "file", "files") + ", " + counted(messages, "message", "messages") + ": " +
                       counted(errors_, "error", "errors") + ", " + counted(warnings_, "warning", "warnings");
    if (fuzzy > 0) line += ", " + counted(fuzzy, "fuzzy entry", "fuzzy entries") + " not compared";
    return line + " (code page " + codePage + ")";
}

std::string timesText(std::size_t count) {
    if (count == 1) return "once";
    if (count == 2) return "twice";
    return std::to_string(count) + " times";
}

}  // namespace quillfold::check
