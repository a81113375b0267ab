#include "bench/naive_hook.hpp"

#include <functional>
#include <string>
#include <utility>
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

// The lookups of an expansion, made through the host and noted so that they can be made again.
class NotedLookups final : public expansion::GameLookups {
public:
    using Lookup = std::function<void(expansion::GameLookups&)>;

    std::int32_t variableValue(std::int32_t id) override {
        note([id](expansion::GameLookups& game) { game.variableValue(id); });
        return host_.variableValue(id);
    }
    std::uint8_t switchValue(std::int32_t id) override {
        note([id](expansion::GameLookups& game) { game.switchValue(id); });
        return host_.switchValue(id);
    }
    std::string actorName(std::int32_t id) override {
        note([id](expansion::GameLookups& game) { game.actorName(id); });
        return host_.actorName(id);
    }
    std::string actorTitle(std::int32_t id) override {
        note([id](expansion::GameLookups& game) { game.actorTitle(id); });
        return host_.actorTitle(id);
    }
    std::string mapEventName(std::int32_t id) override {
        note([id](expansion::GameLookups& game) { game.mapEventName(id); });
        return host_.mapEventName(id);
    }
    std::string catalogName(expansion::Catalog catalog, std::int32_t id) override {
        note([catalog, id](expansion::GameLookups& game) { game.catalogName(catalog, id); });
        return host_.catalogName(catalog, id);
    }
    std::string catalogDescription(expansion::Catalog catalog, std::int32_t id) override {
        note([catalog, id](expansion::GameLookups& game) { game.catalogDescription(catalog, id); });
        return host_.catalogDescription(catalog, id);
    }

    std::vector<Lookup> taken() { return std::move(noted_); }

private:
    void note(Lookup lookup) { noted_.push_back(std::move(lookup)); }

    host::GameStateLookups host_;
    std::vector<Lookup> noted_;
};

struct SharedLine {
    host::HostAddress line;
    std::string text;
    std::string expanded;
    std::vector<NotedLookups::Lookup> lookups;
};

std::vector<SharedLine> sharedLines;
host::HostAddress sharedMessage = 0;

}  // namespace

void prepareHostShare(host::HostAddress script, const std::vector<std::string>& texts) {
    sharedLines.clear();
    sharedMessage = host::lineAt(script, 0);
    for (std::size_t index = 0; index < texts.size(); ++index) {
        NotedLookups lookups;
        NoObserver observer;
        const fuzz::ReferenceOutcome outcome = fuzz::expandWithReference(texts[index], lookups, observer, leadBytes);
        sharedLines.push_back({host::lineAt(script, static_cast<std::int32_t>(index)), texts[index], outcome.line,
                               lookups.taken()});
    }
}

bool hostShareOnEventCommand(host::HostAddress line, host::HostAddress, std::int32_t, std::int32_t, std::int32_t) {
    if (line != sharedMessage) {
        for (const SharedLine& shared : sharedLines) host::setLineText(shared.line, shared.text);
        return true;
    }
    host::GameStateLookups game;
    for (const SharedLine& shared : sharedLines) {
        const std::string read = host::lineText(shared.line);
        for (const NotedLookups::Lookup& lookup : shared.lookups) lookup(game);
        host::setLineText(shared.line, shared.expanded);
    }
    return true;
}

bool attachNaiveHook() {
    if (!host::captureHostReferences()) return false;
    leadBytes = expansion::LeadBytes::of(host::ansiLeadBytes());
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
