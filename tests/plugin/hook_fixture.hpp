#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/host_layout.hpp"
#include "simhost/simulated_host.hpp"

namespace quillfold::testing {

using host::HostAddress;
using standin::codeOtherCommand;
using standin::ScriptLineSpec;

// The game every hook test runs in: variable 12 holds 350, actor 1 is Alex, switch 3 holds 2.
inline constexpr std::int32_t goldValue = 350;
inline constexpr HostAddress gameWindowHandle = 0x000A0B0C;

// Where a callback comes from, for the error report.
inline constexpr std::int32_t mapEventId = 5;
inline constexpr std::int32_t pageId = 2;

// A fresh simulated host with a small game, the host references captured as at module load,
// and an empty SavedLines. Scripts are built through addScript so that the fixture knows the
// text each line held before the hook touched it.
class HookTest : public ::testing::Test {
protected:
    HookTest();
    ~HookTest() override;

    HostAddress addScript(const std::vector<ScriptLineSpec>& lines);

    // Announces line `index` of `script` as the host's loader does; the result must be true.
    void announce(HostAddress script, std::int32_t index, std::int32_t eventId = mapEventId);
    [[nodiscard]] HostAddress lineOf(HostAddress script, std::int32_t index) const;

    [[nodiscard]] std::vector<std::string> textsOf(HostAddress script) const;
    [[nodiscard]] std::vector<std::string> scriptTextsOf(HostAddress script) const;  // as built
    [[nodiscard]] static std::vector<std::string> heldTexts();

    // Lines whose text slot was released or set since the host's history was last forgotten,
    // once each, in the order first touched; 0 stands for a slot that is no line's text (the
    // lookups' own slot for actor names aside).
    [[nodiscard]] std::vector<HostAddress> linesWritten() const;
    // Every text set since the history was forgotten went into the text slot of a line and is
    // exactly the text that line held in the script as built: nothing but a restore happened.
    void expectOnlyOwnTextsRestored() const;
    void expectCleanRun() const;

    // Indexes of the script's line-array entries read through the port, in order.
    [[nodiscard]] std::vector<std::int32_t> lineEntriesRead(HostAddress script) const;
    // Whether the port read or wrote any byte of the line's text slot.
    [[nodiscard]] bool textSlotTouched(HostAddress line) const;

    void setVariable(std::int32_t id, std::int32_t value);
    // Replaces the record at `index` of the script's line array by a new line, as the host
    // does when it loads a script anew; returns the new record.
    HostAddress replaceLine(HostAddress script, std::int32_t index, const ScriptLineSpec& lineSpec);
    void setLineCount(HostAddress script, std::int32_t count);
    // A map change: the host frees the script and builds `lines` in the same blocks, old line
    // i's record holding new line i.
    void rebuildScript(HostAddress script, const std::vector<ScriptLineSpec>& lines);
    // The host puts a text of its own into a line.
    void setTextByHost(HostAddress script, std::int32_t index, const std::string& text);

    simhost::SimulatedHost host;

private:
    std::map<HostAddress, HostAddress> lineOfTextSlot_;
    std::map<HostAddress, std::string> builtText_;  // line -> its text as built
};

}  // namespace quillfold::testing
