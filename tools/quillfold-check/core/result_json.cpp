#include "tools/quillfold-check/core/result_json.hpp"

#include <string>
#include <vector>

namespace quillfold::check {
namespace {

using nlohmann::json;

template <typename Value>
json orNull(const std::optional<Value>& value) {
    return value ? json(*value) : json(nullptr);
}

json windowJson(const std::vector<WindowRow>& rows) {
    json lines = json::array();
    for (const WindowRow& row : rows) {
        json cells = json::array();
        for (const WindowRow::Cell& cell : row.cells) {
            cells.push_back({{"text", cell.text}, {"columns", cell.columns}, {"colour", orNull(cell.colour)}});
        }
        lines.push_back({{"cells", std::move(cells)}, {"columns", row.columns}});
    }
    return lines;
}

json messageJson(const MessageRecord& record, const MessageWindow& window) {
    json findings = json::array();
    for (std::size_t index = record.firstFinding; index < record.endFinding; ++index) findings.push_back(index);
    return {{"file", record.file},
            {"line", record.line},
            {"kind", record.po ? "po" : "text"},
            {"original", orNull(record.original)},
            {"originalPlural", orNull(record.originalPlural)},
            {"form", orNull(record.form)},
            {"fuzzy", record.fuzzy},
            {"written", record.written},
            {"failed", record.failed},
            {"dialog", record.failed ? json(record.dialog) : json(nullptr)},
            {"exact", record.exact},
            {"window", windowJson(record.window)},
            {"width", orNull(window.columns)},
            {"lines", orNull(window.lines)},
            {"findings", std::move(findings)}};
}

}  // namespace

json resultJson(const CheckResult& result, const MessageWindow& window) {
    json messages = json::array();
    for (const MessageRecord& record : result.messages) messages.push_back(messageJson(record, window));
    return {{"findings", result.findings}, {"summary", result.summary.line}, {"messages", std::move(messages)}};
}

}  // namespace quillfold::check
