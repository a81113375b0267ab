#pragma once

// The hook scenarios: the hook fuzzer's input bytes decoded into a plain description, the
// game they run in built with the GameBuilder, and a replay over any stand-in that writes a
// transcript of what the module did. The same bytes give the same scenario, the same calls
// and the same transcript on every stand-in.
//
// Input format, front to back; past its end every byte reads as 0:
//   dialog mode   bits 0-1: 0 gate closed, else open, answer Yes, No, no answer for 1, 2, 3
//                 bit 2: the game window is a child of a root window
//   scripts       1 + byte % 4, each: a line count byte % 11, then per line a kind byte
//                 (bits 0-1: 0 message, 2 other command (code by bits 2-7 % 3), else
//                 continuation) and a length byte % 41 with that many text bytes; every
//                 script ends in one more line, a command that is no message
//   steps         up to 64 of: a script choice byte; from 0xF0 on a map change of script
//                 choice % count (a rotation byte, then lines as above); below, an
//                 announcement of script choice % count, line byte % lines, event id = the
//                 next byte as int8, page id = event id & 7
// After the steps every script's last line is announced with event 1, page 0.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/host_layout.hpp"
#include "standin/game_builder.hpp"
#include "standin/hook_game.hpp"
#include "standin/host_call_log.hpp"
#include "standin/scripted_windows.hpp"
#include "standin/transcript.hpp"

namespace quillfold::standin {

struct DialogMode {
    bool gateOpen;
    std::int32_t answer;  // what the message box returns
    bool childWindow;     // the game window is a child of rootWindowHandle
};

struct Announcement {
    std::size_t script;  // index into HookScenario::scripts
    std::int32_t index;  // the line announced
    std::int32_t eventId;
    std::int32_t pageId;
};

// The host frees the script and builds `lines` in its blocks (GameBuilder::rebuildScript).
struct MapChange {
    std::size_t script;
    std::size_t rotation;
    std::vector<ScriptLineSpec> lines;
};

struct ScenarioStep {
    enum class Kind : std::uint8_t { announce, mapChange };
    Kind kind;
    Announcement announcement;  // for announce
    MapChange mapChange;        // for mapChange
};

struct HookScenario {
    DialogMode dialog;
    std::vector<std::vector<ScriptLineSpec>> scripts;
    std::vector<ScenarioStep> steps;  // the closing announcements included
};

inline constexpr HostAddress gameWindowHandle = 0x00050010;
inline constexpr HostAddress rootWindowHandle = 0x00060020;

[[nodiscard]] HookScenario decodeHookScenario(const std::uint8_t* data, std::size_t size);

// An input of the expansion fuzzer as a scenario: its bytes are the one line of a message
// (with the same cut of long digit runs), announced, then restored by the command after it;
// the dialog gate open and answered Yes.
[[nodiscard]] HookScenario decodeLineScenario(const std::uint8_t* data, std::size_t size);

// The records of a built scenario.
struct HookGame {
    InstalledGame game;                // the table game of hookGame()
    std::vector<HostAddress> scripts;  // one per HookScenario::scripts entry
};

// Builds hookGame(), the dialog gate and windows of the scenario's dialog mode, and its
// scripts ("script 0", ...). The host variables must be placed already.
HookGame buildHookGame(GameBuilder& game, ScriptedWindows& windows, const HookScenario& scenario);

// What a replay needs of a stand-in.
class StandIn {
public:
    virtual ~StandIn() = default;
    virtual GameBuilder& game() = 0;  // host variables placed, nothing else built yet
    virtual ScriptedWindows& windows() = 0;
    virtual HostCallLog& calls() = 0;  // the host routines' and the windows' calls
    // Loads the module as the plug-in loader does, once the game is built: it reads the host
    // variables' addresses then, and holds no text. The stand-in names its module slot
    // "moduleSlot" and its actor name method "hostActorName" by now.
    virtual void loadModule() = 0;
    // One callback of the module, as the plug-in loader makes it; its one-byte result.
    virtual std::uint8_t announce(HostAddress line, HostAddress script, std::int32_t eventId, std::int32_t pageId,
                                  std::int32_t lineIndex) = 0;
};

// Checks of a stand-in's own between the steps of a replay (the fuzzer's invariants).
class ReplayObserver {
public:
    virtual ~ReplayObserver() = default;
    virtual void started(const HookGame& /*game*/) {}  // after loadModule, the call log empty
    virtual void beforeCallback(const HookGame& /*game*/, const Announcement& /*announcement*/) {}
    // The call log still holds the callback's calls.
    virtual void afterCallback(const HookGame& /*game*/, const Announcement& /*announcement*/,
                               std::uint8_t /*result*/) {}
    virtual void afterMapChange(const HookGame& /*game*/, const MapChange& /*change*/) {}
    virtual void finished(const HookGame& /*game*/) {}
};

// Builds the scenario's game on the stand-in, loads the module and runs every step. The call
// log is emptied after each callback. With a transcript, writes into it:
//   dialog gate open, answer 7, child window      (or "dialog gate closed")
//   script 0: 4 lines
//   text script 0 line 0 "..."                    every line as built
//   callback 1: script 0 line 2, event 5, page 5
//     hostListEntry(actorList, 1) -> actor 1      each call, in order
//     result 1
//     text script 0 line 2 "..."                  each line whose text changed
//   map change: script 1, rotation 3, 2 lines
//     text script 1 line 0 "..."                  every line as rebuilt
//   end: host strings left 0                      strings made and never released
void replayHookScenario(const HookScenario& scenario, StandIn& standIn, ReplayObserver* observer,
                        Transcript* transcript);

}  // namespace quillfold::standin
