#pragma once

#include <string>
#include <string_view>

#include "tools/quillfold-check/core/check_session.hpp"

namespace quillfold::check {

// A run's result (ReportForm::records) as the page draws it, as JSON text: {"findings": the
// --format=json array, "summary": the summary line, "messages": one record per message the game
// shows, with its window's lines as cells and the indices of its findings}. `window` is the
// size measured; `console`, the text of the same run (ReportForm::textAndRecords), is given
// as "console" when there is one. Written straight into the text: a file of thousands of messages has hundreds
// of thousands of cells.
std::string resultJson(const CheckResult& result, const MessageWindow& window, const std::string* console = nullptr);

// The same written as the records come (CheckOptions::onRecord), in one text that grows: its
// head, each record (appendMessageJson, a comma between two), and at the end the rest.
inline constexpr std::string_view resultJsonHead = "{\"messages\":[";
void appendMessageJson(std::string& out, const MessageRecord& record, const MessageWindow& window);
void appendResultTail(std::string& out, const CheckResult& result, const std::string* console = nullptr);

}  // namespace quillfold::check
