#include "tools/quillfold-check/source_text.hpp"

namespace quillfold::check {

std::vector<std::string_view> fileLines(std::string_view file) {
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        std::string_view line = file.substr(0, end);
        if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        file.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<SourceText> messageLines(const SourceText& text) {
    std::vector<SourceText> lines(1);
    lines.back().start = text.start;
    for (std::size_t offset = 0; offset < text.text.size(); ++offset) {
        if (text.text[offset] == '\n') {
            lines.emplace_back();
            lines.back().start = text.positionOf(offset + 1);
            continue;
        }
        lines.back().append(text.text[offset], text.positions[offset]);
    }
    return lines;
}

}  // namespace quillfold::check
