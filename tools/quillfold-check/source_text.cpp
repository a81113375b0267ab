/*
 * Cuts texts into lines in different ways: files at line feeds alone or at every kind of line end,
 * and decoded messages at their line feeds with the source place carried along. The file functions
 * return views, so the file's bytes must outlive the lines.
 */
#include "tools/quillfold-check/source_text.hpp"

namespace quillfold::check {

std::vector<std::string_view> fileLines(std::string_view file) {
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        // A '\r' goes only as part of "\r\n": "a\rb" stays one line, and a last line "b\r" keeps
        // its '\r'.
        if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        file.remove_prefix(end + 1);
    }
    return lines;
}

// Length of the line end at `at`: 2 for "\r\n", 1 for a lone '\r' or '\n', 0 for anything else or
// past the end.
std::size_t textLineEndAt(std::string_view file, std::size_t at) {
    if (at >= file.size()) return 0;
    if (file[at] == '\n') return 1;
    if (file[at] != '\r') return 0;
    return at + 1 < file.size() && file[at + 1] == '\n' ? 2 : 1;
}

std::vector<std::string_view> textFileLines(std::string_view file) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < file.size()) {
        const std::size_t end = file.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.push_back(file.substr(begin));
            break;
        }
        lines.push_back(file.substr(begin, end - begin));
        begin = end + textLineEndAt(file, end);
    }
    return lines;
}

// Gives at least one line, even for an empty text, and "a\n" gives "a" and an empty line, unlike
// the file functions.
std::vector<SourceText> messageLines(const SourceText& text) {
    std::vector<SourceText> lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.text.find('\n', begin);
        SourceText line;
        line.text = text.text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        line.start = text.start;
        if (text.locator != nullptr) {
            line.locator = text.locator;
            // The base moves by the bytes already passed, so that an offset into this line still
            // leads the shared locator to the same byte.
            line.base = text.base + begin;
            line.startFromLocator = begin != 0 || text.startFromLocator;
        } else {
            line.start = {text.start.line, text.start.column + begin};
        }
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return lines;
}

}  // namespace quillfold::check
