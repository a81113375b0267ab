#include "plugin/saved_lines.hpp"

#include <utility>

#include "host/script_lines.hpp"

namespace quillfold::plugin {
namespace {

// The host may have freed the line and built another record in its place, emptied or
// filled its text, or given the record another command: then the line is the host's again.
bool stillAsLeft(const SavedLine& saved) {
    return host::lineAt(saved.script, saved.index) == saved.line && host::commandCode(saved.line) == saved.code &&
           host::lineTextIs(saved.line, saved.leftInLine());
}

}  // namespace

void SavedLines::save(host::HostAddress script, std::int32_t index, host::HostAddress line, std::int32_t code,
                      std::string text) {
    if (held_.size() >= heldTextLimit) dropOldestOfOtherScripts(script);
    held_.push_back(SavedLine{script, index, line, code, std::move(text), {}, false});
    scripts_.addOne(script);
}

void SavedLines::noteWritten(std::string expanded) {
    SavedLine& latest = held_.back();
    latest.expanded = std::move(expanded);
    latest.written = true;
}

// The texts of `script` are those of the message being expanded right now, all at the end:
// the restore step has just taken every older one. Dropping one of them would leave its line
// expanded for good, and their number is bounded by the script's own lines.
void SavedLines::dropOldestOfOtherScripts(host::HostAddress script) {
    if (held_.front().script == script) return;
    scripts_.removeOne(held_.front().script);
    held_.erase(held_.begin());
}

void SavedLines::restoreInto(host::HostAddress script) {
    for (const SavedLine& saved : held_) {
        if (saved.script == script && stillAsLeft(saved)) host::setLineText(saved.line, saved.text);
    }
    // Erasing keeps the storage, so the next message does not allocate the list anew.
    std::erase_if(held_, [script](const SavedLine& saved) { return saved.script == script; });
    scripts_.removeAll(script);
}

void SavedLines::clear() noexcept {
    held_.clear();
    scripts_.clear();
}

}  // namespace quillfold::plugin
