#pragma once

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
    host::HostAddress script;  // the EventScript announced when the text was read
    std::int32_t index;        // the line's index in that script
    host::HostAddress line;    // the ScriptLine record the text was read from
    std::int32_t code;         // the line's command code when it was read
    std::string text;          // the unexpanded text
    std::string expanded;      // the text written into the line, once written
    bool written = false;      // false for the line whose expansion failed: it kept `text`

    [[nodiscard]] std::string_view leftInLine() const noexcept { return written ? expanded : text; }
};

// The unexpanded texts of expanded message lines, oldest first, until they are written back.
// A text goes back only into the line it was read from, and only while a command of its own
// script is announced: then the script exists and its lines can be read safely. It goes back
// only while that line is the same record at the same index, with the command code it had,
// holding exactly what the module left there: a line the host has changed or reused since
// keeps what the host put there. Texts of other scripts wait for a command of their own
// script, within a fixed bound.
class SavedLines {
public:
    // Enough for many parallel messages; past it the oldest texts of other scripts are given
    // up, leaving their lines expanded rather than letting the list grow without end.
    static constexpr std::size_t heldTextLimit = 1024;

    [[nodiscard]] bool empty() const noexcept { return held_.empty(); }
    [[nodiscard]] const std::vector<SavedLine>& held() const noexcept { return held_; }

    // Whether any text of `script` is held, in constant time: the test every callback makes.
    [[nodiscard]] bool holdsTextsOf(host::HostAddress script) const noexcept { return scripts_.contains(script); }
    // The same test in a single load, for the callback's common path: false only when no text
    // of `script` is held.
    [[nodiscard]] bool mayHoldTextsOf(host::HostAddress script) const noexcept { return scripts_.mayContain(script); }

    void save(host::HostAddress script, std::int32_t index, host::HostAddress line, std::int32_t code,
              std::string text);
    // Notes the text just written into the line of the latest saved text.
    void noteWritten(std::string expanded);

    // Writes back every text read from `script` whose line is still as the module left it,
    // and forgets all texts of `script`. Texts of other scripts are kept and not looked at.
    void restoreInto(host::HostAddress script);

    void clear() noexcept;

private:
    void dropOldestOfOtherScripts(host::HostAddress script);

    std::vector<SavedLine> held_;
    HeldScripts scripts_;
};

}  // namespace quillfold::plugin
