#pragma once

// One hook scenario run on the simulated host with every invariant of the hook checked after
// each callback (see hook_run.cpp), optionally writing its transcript. The hook fuzzer runs
// its inputs this way, and so does the program that writes the corpus's transcripts.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "simhost/access_allow_list.hpp"
#include "expansion/lead_bytes.hpp"
#include "simhost/simulated_host.hpp"
#include "standin/hook_scenario.hpp"
#include "standin/transcript.hpp"

namespace quillfold::fuzz {

class HookRun final : public standin::StandIn, public standin::ReplayObserver {
public:
    // In the ANSI code page `codePage` (standin/code_pages.hpp), which the module takes when it loads.
    explicit HookRun(const standin::HookScenario& scenario, std::uint32_t codePage = 1252);

    // Aborts with a message on the first broken invariant.
    void run(standin::Transcript* transcript = nullptr);

    // The stand-in.
    standin::GameBuilder& game() override { return host_.game; }
    standin::ScriptedWindows& windows() override { return host_.windows; }
    standin::HostCallLog& calls() override { return host_.calls; }
    void loadModule() override;
    std::uint8_t announce(host::HostAddress line, host::HostAddress script, std::int32_t eventId, std::int32_t pageId,
                          std::int32_t lineIndex) override;

    // The checks.
    void started(const standin::HookGame& game) override;
    void beforeCallback(const standin::HookGame& game, const standin::Announcement& announcement) override;
    void afterCallback(const standin::HookGame& game, const standin::Announcement& announcement,
                       std::uint8_t result) override;
    void afterMapChange(const standin::HookGame& game, const standin::MapChange& change) override;
    void finished(const standin::HookGame& game) override;

private:
    struct LineRecord {
        host::HostAddress line;
        std::string original;
        std::optional<std::string> expanded;  // none when its expansion raises EscapeError
    };
    struct Script {
        host::HostAddress script = 0;
        std::vector<LineRecord> lines;
    };

    [[nodiscard]] host::HostAddress freshBlockMark();
    [[nodiscard]] simhost::AccessAllowList allowedBeforeCall(const standin::InstalledGame& game) const;
    void allowGameState(simhost::AccessAllowList& allowed, const standin::InstalledGame& game) const;
    void allowGameWindow(simhost::AccessAllowList& allowed) const;
    void allowScript(simhost::AccessAllowList& allowed, const Script& script) const;
    void checkAccesses() const;
    [[nodiscard]] const LineRecord* lineWithTextSlot(host::HostAddress slot) const;
    void checkRoutineCalls(const standin::InstalledGame& game) const;
    void checkLineTexts() const;
    void checkDialog() const;

    const standin::HookScenario& scenario_;
    simhost::SimulatedHost host_;
    expansion::LeadBytes leadBytes_;
    std::vector<Script> scripts_;
    std::size_t liveStringsBefore_ = 0;
    simhost::AccessAllowList allowed_;
    host::HostAddress regionStart_ = 0;
    host::HostAddress regionEnd_ = 0;
};

}  // namespace quillfold::fuzz
