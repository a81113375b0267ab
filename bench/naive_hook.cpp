#include "bench/naive_hook.hpp"

#include <string>
#include <vector>

#include "expansion/escape_error.hpp"
#include "expansion/lead_bytes.hpp"
#include "fuzz/reference_scan.hpp"
#include "host/code_page.hpp"
#include "host/error_report.hpp"
#include "host/error_report_text.hpp"
#include "host/game_state_lookups.hpp"
#include "host/host_references.hpp"
#include "host/script_lines.hpp"

namespace quillfold::bench {
namespace {

struct KeptText {
    host::HostAddress line;
    std::string text;
};

std::vector<KeptText> kept;
expansion::LeadBytes leadBytes;

class NoObserver final : public expansion::ScanObserver {
public:
    void escapeFound(std::size_t, char) override {}
    void lineBreak(std::size_t) override {}
    void escapeEvaluated(std::size_t, char, std::uint32_t, std::size_t) override {}
};

void writeBackKeptTexts() {
    for (const KeptText& text : kept) host::setLineText(text.line, text.text);
    kept.clear();
}

// Keeps the line's text and writes its expansion; throws EscapeError and leaves the line.
void expandOneLine(host::HostAddress line) {
    std::string text = host::lineText(line);
    host::GameStateLookups lookups;
    NoObserver observer;
    const fuzz::ReferenceOutcome outcome = fuzz::expandWithReference(text, lookups, observer, leadBytes);
    if (outcome.error) throw expansion::EscapeError(*outcome.error);
    kept.push_back({line, text});
    host::setLineText(line, outcome.line);
}

}  // namespace

bool attachNaiveHook() {
    if (!host::captureHostReferences()) return false;
    const host::LeadByteRanges found = host::ansiLeadBytes();
    leadBytes = {};
    for (std::size_t range = 0; range < found.count; ++range) {
        leadBytes.addRange(found.ranges[range].first, found.ranges[range].last);
    }
    return true;
}

bool naiveOnEventCommand(host::HostAddress line, host::HostAddress script, std::int32_t eventId,
                         std::int32_t pageId, std::int32_t lineIndex) {
    writeBackKeptTexts();
    if (host::commandCode(line) != host::codeShowMessage) return true;
    try {
        expandOneLine(line);
        for (std::int32_t index = lineIndex + 1;; ++index) {
            const host::HostAddress next = host::lineAt(script, index);
            if (next == 0 || host::commandCode(next) != host::codeMessageLine) break;
            expandOneLine(next);
        }
    } catch (const expansion::EscapeError& error) {
        host::reportScriptError(host::wrapErrorText(error.text()), eventId, pageId, lineIndex);
    }
    return true;
}

}  // namespace quillfold::bench
