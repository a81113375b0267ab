#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_layout.hpp"
#include "plugin/held_scripts.hpp"

namespace quillfold::plugin {

// The unexpanded text of one message line, with where it was read from and what the module
// left in that line.
struct SavedLine {
    std::int32_t index;           // the line's index in its script
    host::HostAddress line;       // the ScriptLine record the text was read from
    std::int32_t code;            // the line's command code when it was read
    std::string text;             // the unexpanded text
    host::HostAddress leftString; // the HostString the line's text slot holds as the module left it
    std::string expanded;         // the text written into the line, once written
    bool written = false;         // false for the line whose expansion failed: it kept `text`

    [[nodiscard]] std::string_view leftInLine() const noexcept { return written ? expanded : text; }
};

// The unexpanded texts of expanded messages, held per script until a command of that script is
// announced. A script holds the texts of its last message, whole, and they go back together
// or are given up together, never one line of a message without the others.
//
// A text goes back only into the line it was read from, and only while a command of its own
// script is announced: then the script exists and its lines can be read safely. It goes back
// only while that line is the same record at the same index, with the command code it had,
// holding the very HostString the module left there with exactly the text it left: a line the
// host has changed, rebuilt or reused since keeps what the host put there.
//
// At most heldScriptLimit scripts hold texts. A script that sets out to hold the texts of
// another message beyond that makes the script announced least recently give up its texts:
// such a script has not run a command for the longest time (its map was left, or it ended on
// its message), and its lines keep their expansion.
class SavedLines {
public:
    static constexpr std::size_t heldScriptLimit = HeldScripts::scriptLimit;

    // Whether any text of `script` is held, in constant time.
    [[nodiscard]] bool holdsTextsOf(host::HostAddress script) const noexcept {
        return scripts_.entryOf(script) != HeldScripts::noEntry;
    }
    // The same test in a single load, for the callback's common path: false only when no text
    // of `script` is held.
    [[nodiscard]] bool mayHoldTextsOf(host::HostAddress script) const noexcept { return scripts_.mayContain(script); }

    // Starts holding the texts of a message of `script`, which holds none: the restore step of
    // its command has just taken them. Allocates nothing.
    void startMessage(host::HostAddress script) noexcept;
    // Appends the text read from a line of the message started last, whose text slot held
    // the HostString `readString`.
    void save(std::int32_t index, host::HostAddress line, std::int32_t code, std::string text,
              host::HostAddress readString);
    // Notes what was just written into the line of the latest saved text.
    void noteWritten(std::string expanded, host::HostAddress writtenString) noexcept;

    // Writes back every text of `script` whose line is still as the module left it, and
    // forgets them all. Costs time in proportion to the texts of `script` alone.
    void restoreInto(host::HostAddress script);

    // As at load: nothing held, and no storage kept from earlier messages.
    void clear() noexcept;

    // Until cleared, mayHoldTextsOf answers true for every script, and holds no text.
    void sendEveryScriptToTheGuardedPath() noexcept { scripts_.answerMayContainForEveryScript(); }

    [[nodiscard]] bool empty() const noexcept { return scripts_.size() == 0; }
    [[nodiscard]] std::size_t heldScriptCount() const noexcept { return scripts_.size(); }
    [[nodiscard]] std::size_t heldTextCount() const noexcept {
        std::size_t count = 0;
        forEachHeld([&count](host::HostAddress, const std::vector<SavedLine>& lines) { count += lines.size(); });
        return count;
    }
    // Each held script with its texts, the one announced least recently first.
    template <typename Visit>
    void forEachHeld(Visit&& visit) const {
        for (std::uint32_t entry = oldest_; entry != HeldScripts::noEntry; entry = messages_[entry].newer) {
            visit(messages_[entry].script, messages_[entry].lines);
        }
    }

private:
    // The texts of one script's message, linked in the order their scripts were announced.
    struct HeldMessage {
        host::HostAddress script = 0;
        std::vector<SavedLine> lines;
        std::uint32_t older = HeldScripts::noEntry;  // for an entry not in use: the next free entry
        std::uint32_t newer = HeldScripts::noEntry;
    };

    std::uint32_t takeEntry() noexcept;
    void releaseEntry(std::uint32_t entry) noexcept;
    void giveUpOldest() noexcept;

    // Entry 0 is none (HeldScripts::noEntry) and never taken.
    std::array<HeldMessage, heldScriptLimit + 1> messages_{};
    std::uint32_t lastEntryTaken_ = 0;  // the entries past it have never been taken
    std::uint32_t firstFree_ = HeldScripts::noEntry;
    std::uint32_t oldest_ = HeldScripts::noEntry;
    std::uint32_t newest_ = HeldScripts::noEntry;  // also the message being saved
    HeldScripts scripts_;
};

}  // namespace quillfold::plugin
