/*
 * Finds a numbered line in a file's bytes through a table of line starts, built on the first call
 * and then kept, so bytes and plainText must not change after that.
 */
#include "tools/quillfold-check/core/report/input_file.hpp"

#include "tools/quillfold-check/core/reading/source_text.hpp"

namespace quillfold::check {

std::optional<std::string_view> InputFile::line(std::size_t number) const {
    if (lineStarts.empty()) {
        lineStarts.push_back(0);
        const char* const ends = plainText ? "\r\n" : "\n";
        for (std::size_t at = bytes.find_first_of(ends); at != std::string::npos; at = bytes.find_first_of(ends, at)) {
            at += plainText ? textLineEndAt(bytes, at) : 1;
            lineStarts.push_back(at);
        }
    }
    if (number == 0 || number > lineStarts.size()) return std::nullopt;
    const std::size_t start = lineStarts[number - 1];
    if (start > bytes.size()) return std::nullopt;
    std::size_t end = number < lineStarts.size() ? lineStarts[number] - 1 : bytes.size();
    if (end > start && bytes[end - 1] == '\r') --end;
    return std::string_view(bytes).substr(start, end - start);
}

}  // namespace quillfold::check
