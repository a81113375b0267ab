#include "tools/quillfold-check/core/report/input_file.hpp"

#include <algorithm>

#include "tools/quillfold-check/core/reading/source_text.hpp"

namespace quillfold::check {

std::optional<std::string_view> InputFile::line(std::size_t number) const {
    if (lineStarts.empty()) {
        lineStarts.push_back(0);
        // A PO file's lines end at LF alone, a text file's also at a CR alone. (find_first_of
        // would search the set of ends anew for every byte of the file.)
        const auto nextEnd = [&](std::size_t from) {
            if (!plainText) return bytes.find('\n', from);
            const auto end = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                          [](char byte) { return byte == '\n' || byte == '\r'; });
            return end == bytes.end() ? std::string::npos : static_cast<std::size_t>(end - bytes.begin());
        };
        for (std::size_t at = nextEnd(0); at != std::string::npos; at = nextEnd(at)) {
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
