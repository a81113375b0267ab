#include "plugin/message_hook.hpp"

#include <utility>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "host/error_report.hpp"
#include "host/script_lines.hpp"
#include "plugin/host_game_lookups.hpp"

namespace quillfold::plugin {
namespace {

SavedLines saved;

// `code` is the line's command code, already read by the caller.
void expandScriptLine(host::HostAddress line, host::HostAddress script, std::int32_t index, std::int32_t code) {
    std::string text = host::lineText(line);
    saved.save(script, index, line, code, text);
    HostGameLookups lookups;
    expansion::expandLine(text, lookups);
    host::setLineText(line, text);
    saved.noteWritten(std::move(text));
}

// The one place that catches EscapeError: around the expansion of a message's lines.
void expandReportingErrors(host::HostAddress line, host::HostAddress script, std::int32_t eventId,
                           std::int32_t pageId, std::int32_t lineIndex) {
    try {
        expandMessage(line, script, lineIndex);
    } catch (const expansion::EscapeError& error) {
        host::reportScriptError(wrapErrorText(error.text()), eventId, pageId, lineIndex);
    }
}

}  // namespace

SavedLines& savedLines() { return saved; }

void restoreSavedLines(host::HostAddress script, std::int32_t /*lineIndex*/) {
    // The common case: nothing held for this script, nothing of the host touched.
    if (!saved.holdsTextsOf(script)) return;
    saved.restoreInto(script);
}

void expandMessage(host::HostAddress line, host::HostAddress script, std::int32_t lineIndex) {
    expandScriptLine(line, script, lineIndex, host::codeShowMessage);
    for (std::int32_t index = lineIndex + 1;; ++index) {
        const host::HostAddress next = host::lineAt(script, index);
        if (next == 0 || host::commandCode(next) != host::codeMessageLine) return;
        expandScriptLine(next, script, index, host::codeMessageLine);
    }
}

bool nothingToDo(host::HostAddress line, host::HostAddress script) {
    // The held-text test first: when it fails, the restore step comes before the code is read.
    return !saved.mayHoldTextsOf(script) && host::commandCode(line) != host::codeShowMessage;
}

void handleEventCommand(host::HostAddress line, host::HostAddress script, std::int32_t eventId, std::int32_t pageId,
                        std::int32_t lineIndex) {
    restoreSavedLines(script, lineIndex);
    if (host::commandCode(line) != host::codeShowMessage) return;
    expandReportingErrors(line, script, eventId, pageId, lineIndex);
}

}  // namespace quillfold::plugin
