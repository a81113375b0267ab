#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_layout.hpp"

namespace quillfold::plugin {

// The unexpanded text of one message line, with where it was read from.
struct SavedLine {
    host::HostAddress script;  // the EventScript announced when the text was read
    std::int32_t index;        // the line's index in that script
    host::HostAddress line;    // the ScriptLine record the text was read from
    std::string text;
};

// The unexpanded texts of expanded message lines, oldest first, until they are written back.
// A text goes back only into the line it was read from, and only while a command of its own
// script is announced: then the script exists and its lines can be read safely. Texts of
// other scripts wait for a command of their own script, within a fixed bound.
class SavedLines {
public:
    // Enough for many parallel messages; past it the oldest texts of other scripts are given
    // up, leaving their lines expanded rather than letting the list grow without end.
    static constexpr std::size_t heldTextLimit = 1024;

    [[nodiscard]] bool empty() const noexcept { return held_.empty(); }
    [[nodiscard]] const std::vector<SavedLine>& held() const noexcept { return held_; }

    void save(host::HostAddress script, std::int32_t index, host::HostAddress line, std::string text);

    // Writes back every text read from `script` whose line still stands at its index, and
    // forgets all texts of `script`. Texts of other scripts are kept and not looked at.
    void restoreInto(host::HostAddress script);

    void clear() noexcept { held_.clear(); }

private:
    void dropOldestOfOtherScripts(host::HostAddress script);

    std::vector<SavedLine> held_;
};

}  // namespace quillfold::plugin
