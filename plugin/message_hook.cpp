#include "plugin/message_hook.hpp"

#include <string>
#include <utility>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "expansion/lead_bytes.hpp"
#include "host/code_page.hpp"
#include "host/error_report.hpp"
#include "host/error_report_text.hpp"
#include "host/game_state_lookups.hpp"
#include "host/script_lines.hpp"

namespace quillfold::plugin {
namespace {

SavedLines saved;

// The lead bytes of the process's ANSI code page, found while the module loads: none in a
// single-byte code page, where the expansion reads the line byte by byte.
expansion::LeadBytes leadBytes;

// Writes back the texts saved from `script` into their own lines. A script that holds none
// costs one lookup and touches nothing of the host.
void restoreSavedLines(host::HostAddress script) { saved.restoreInto(script); }

// `code` is the line's command code, already read by the caller.
void expandScriptLine(host::HostAddress line, std::int32_t index, std::int32_t code) {
    host::LineContent content = host::lineContent(line);
    saved.save(index, line, code, content.text, content.string);
    host::GameStateLookups lookups;
    expansion::expandLine(content.text, lookups, leadBytes);
    host::setLineText(line, content.text);
    saved.noteWritten(std::move(content.text), host::lineString(line));
}

// Expands the message that starts at `line` (index `lineIndex` of `script`): its own line,
// then each directly following continuation line. Each text is saved before it is expanded.
// An EscapeError passes out unchanged, leaving the failing line and those after it as they were.
void expandMessage(host::HostAddress line, host::HostAddress script, std::int32_t lineIndex) {
    saved.startMessage(script);
    expandScriptLine(line, lineIndex, host::codeShowMessage);
    for (std::int32_t index = lineIndex + 1;; ++index) {
        const host::HostAddress next = host::lineAt(script, index);
        if (next == 0 || host::commandCode(next) != host::codeMessageLine) return;
        expandScriptLine(next, index, host::codeMessageLine);
    }
}

// The one place that catches EscapeError: around the expansion of a message's lines.
void expandReportingErrors(host::HostAddress line, host::HostAddress script, std::int32_t eventId,
                           std::int32_t pageId, std::int32_t lineIndex) {
    try {
        expandMessage(line, script, lineIndex);
    } catch (const expansion::EscapeError& error) {
        host::reportScriptError(host::wrapErrorText(error.text()), eventId, pageId, lineIndex);
    }
}

}  // namespace

SavedLines& savedLines() { return saved; }

void captureCodePage() {
    leadBytes = expansion::LeadBytes::of(host::ansiLeadBytes());
}

bool nothingToDo(host::HostAddress line, host::HostAddress script) {
    // The held-text test first: when it fails, the restore step comes before the code is read.
    return !saved.mayHoldTextsOf(script) && host::commandCode(line) != host::codeShowMessage;
}

void handleEventCommand(host::HostAddress line, host::HostAddress script, std::int32_t eventId, std::int32_t pageId,
                        std::int32_t lineIndex) {
    restoreSavedLines(script);
    if (host::commandCode(line) != host::codeShowMessage) return;
    expandReportingErrors(line, script, eventId, pageId, lineIndex);
}

}  // namespace quillfold::plugin
