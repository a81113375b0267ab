#pragma once

#include <string>

#include "tools/quillfold-check/core/check_session.hpp"

namespace quillfold::check {

// A run's result (ReportForm::records) as the page draws it, as JSON text: {"findings": the
// --format=json array, "summary": the summary line, "messages": one record per message the game
// shows, with its window's lines as cells and the indices of its findings}. `window` is the
// size measured; `console`, the text of the same run (ReportForm::textAndRecords), is given
// as "console" when there is one. Written straight into the text: a file of thousands of messages has hundreds
// of thousands of cells.
// `messages`, when given, is the text of the messages' records, joined by commas (messageJson,
// of records handed over by CheckOptions::onRecord), in place of the result's.
std::string resultJson(const CheckResult& result, const MessageWindow& window, const std::string* console = nullptr,
                       const std::string* messages = nullptr);

// One message's record, as resultJson writes it, appended to `out`.
void appendMessageJson(std::string& out, const MessageRecord& record, const MessageWindow& window);

}  // namespace quillfold::check
