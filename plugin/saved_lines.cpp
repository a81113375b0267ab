#include "plugin/saved_lines.hpp"

#include <utility>

#include "host/script_lines.hpp"

namespace quillfold::plugin {
namespace {

// An entry keeps the storage of a message of up to this many lines for the next message that
// takes it, so that a typical message allocates nothing for its list; a longer message's
// storage goes back when its texts do.
constexpr std::size_t keptLineCapacity = 16;

// The host may have freed the line and built another record in its place, emptied or
// filled its text, or given the record another command: then the line is the host's again.
bool stillAsLeft(host::HostAddress script, const SavedLine& saved) {
    return host::lineAt(script, saved.index) == saved.line && host::commandCode(saved.line) == saved.code &&
           host::lineHolds(saved.line, saved.leftString, saved.leftInLine());
}

}  // namespace

void SavedLines::startMessage(host::HostAddress script) noexcept {
    if (scripts_.size() >= heldScriptLimit) giveUpOldest();

    const std::uint32_t entry = takeEntry();
    HeldMessage& message = messages_[entry];
    message.script = script;
    message.older = newest_;
    message.newer = HeldScripts::noEntry;
    if (newest_ != HeldScripts::noEntry) messages_[newest_].newer = entry;
    else oldest_ = entry;
    newest_ = entry;
    scripts_.insert(script, entry);
}

// The message started last is the newest entry: nothing else starts while its lines are saved.
void SavedLines::save(std::int32_t index, host::HostAddress line, std::int32_t code, std::string text,
                      host::HostAddress readString) {
    messages_[newest_].lines.push_back(SavedLine{index, line, code, std::move(text), readString, {}, false});
}

void SavedLines::noteWritten(std::string expanded, host::HostAddress writtenString) noexcept {
    SavedLine& latest = messages_[newest_].lines.back();
    latest.expanded = std::move(expanded);
    latest.leftString = writtenString;
    latest.written = true;
}

void SavedLines::restoreInto(host::HostAddress script) {
    const std::uint32_t entry = scripts_.entryOf(script);
    if (entry == HeldScripts::noEntry) return;
    for (const SavedLine& saved : messages_[entry].lines) {
        if (stillAsLeft(script, saved)) host::setLineText(saved.line, saved.text);
    }
    releaseEntry(entry);
}

void SavedLines::clear() noexcept {
    for (std::uint32_t entry = 1; entry <= lastEntryTaken_; ++entry) messages_[entry] = HeldMessage{};
    lastEntryTaken_ = 0;
    firstFree_ = oldest_ = newest_ = HeldScripts::noEntry;
    scripts_.clear();
}

std::uint32_t SavedLines::takeEntry() noexcept {
    if (firstFree_ == HeldScripts::noEntry) return ++lastEntryTaken_;
    const std::uint32_t entry = firstFree_;
    firstFree_ = messages_[entry].older;
    return entry;
}

// Unlinks the entry, forgets its texts and its script, and puts it on the free list.
void SavedLines::releaseEntry(std::uint32_t entry) noexcept {
    HeldMessage& message = messages_[entry];
    if (message.older != HeldScripts::noEntry) messages_[message.older].newer = message.newer;
    else oldest_ = message.newer;
    if (message.newer != HeldScripts::noEntry) messages_[message.newer].older = message.older;
    else newest_ = message.older;

    scripts_.erase(message.script);
    if (message.lines.capacity() > keptLineCapacity) message.lines = std::vector<SavedLine>();
    else message.lines.clear();
    message.script = 0;
    message.newer = HeldScripts::noEntry;
    message.older = firstFree_;
    firstFree_ = entry;
}

// Gives up the texts of the script announced least recently: its lines keep what they hold.
void SavedLines::giveUpOldest() noexcept { releaseEntry(oldest_); }

}  // namespace quillfold::plugin
