#include "plugin/saved_lines.hpp"

#include <utility>

#include "host/script_lines.hpp"

namespace quillfold::plugin {

void SavedLines::save(host::HostAddress script, std::int32_t index, host::HostAddress line, std::string text) {
    if (held_.size() >= heldTextLimit) dropOldestOfOtherScripts(script);
    held_.push_back(SavedLine{script, index, line, std::move(text)});
}

// The texts of `script` are those of the message being expanded right now, all at the end:
// the restore step has just taken every older one. Dropping one of them would leave its line
// expanded for good, and their number is bounded by the script's own lines.
void SavedLines::dropOldestOfOtherScripts(host::HostAddress script) {
    if (held_.front().script != script) held_.erase(held_.begin());
}

void SavedLines::restoreInto(host::HostAddress script) {
    for (const SavedLine& saved : held_) {
        if (saved.script == script && host::lineAt(script, saved.index) == saved.line) {
            host::setLineText(saved.line, saved.text);
        }
    }
    // Erasing keeps the storage, so the next message does not allocate the list anew.
    std::erase_if(held_, [script](const SavedLine& saved) { return saved.script == script; });
}

}  // namespace quillfold::plugin
