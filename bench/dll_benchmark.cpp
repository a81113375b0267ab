// The cost of the real module's common case inside a 32-bit Windows process: nothing held
// and a command that is not a message. It is measured against a baseline callback of this
// program that does the least any callback must do, read the command code and return true,
// called the same way through a C-convention pointer. Prints both times and their ratio.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/host_records.hpp"
#include "standin/game_builder.hpp"
#include "winhost/plugin_module.hpp"
#include "winhost/windows_host.hpp"

namespace quillfold::winhost {
namespace {

using Callback = bool (*)(HostAddress line, HostAddress script, std::int32_t eventId, std::int32_t pageId,
                          std::int32_t lineIndex);

using standin::codeOtherCommand;
using standin::GameBuilder;
constexpr int callsPerRound = 2'000'000;
constexpr int rounds = 15;

// Kept out of line and called through a pointer like the module, so it pays the same call.
__attribute__((noinline)) bool baselineCallback(HostAddress line, HostAddress /*script*/, std::int32_t /*eventId*/,
                                                std::int32_t /*pageId*/, std::int32_t /*lineIndex*/) {
    const auto* code = pointerAt<const volatile std::int32_t*>(line + host::offset::lineCommandCode);
    return *code != host::codeShowMessage || true;
}

double secondsNow() {
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The fastest of several rounds, in nanoseconds per call: the least disturbed by the machine.
double nanosecondsPerCall(Callback callback, HostAddress line, HostAddress script) {
    // Read afresh at every call, so neither callback can be inlined into the loop.
    Callback volatile target = callback;
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const double start = secondsNow();
        for (int call = 0; call < callsPerRound; ++call) {
            if (!target(line, script, 1, 1, 3)) fail("a callback returned false");
        }
        best = std::min(best, (secondsNow() - start) * 1e9 / callsPerRound);
    }
    return best;
}

// ---- A plain command while texts of other scripts are held ----

constexpr int scriptsHeldElsewhere = 64;

// Event scripts that ended on a four-line message and never came back, as after a map
// change: each leaves its four unexpanded texts held.
void holdMessagesOfOtherScripts(GameBuilder& game, Callback callback) {
    for (int made = 0; made < scriptsHeldElsewhere; ++made) {
        const HostAddress script = game.addScript({{host::codeShowMessage, "Gold: \\V[12]"},
                                               {host::codeMessageLine, "Hero: \\N[1]"},
                                               {host::codeMessageLine, "Switch \\b[4]"},
                                               {host::codeMessageLine, "Potion: \\a[2]"},
                                               {codeOtherCommand, ""}});
        const HostAddress message = game.lineOf(script, 0);
        callback(message, script, 1, 1, 0);
        if (game.lineText(message) == "Gold: \\V[12]") fail("a message of another script was not expanded");
    }
}

// The fastest round of one callback, in nanosecondsPerCall's terms.
double roundNanoseconds(Callback volatile& target, HostAddress line, HostAddress script) {
    const double start = secondsNow();
    for (int call = 0; call < callsPerRound; ++call) {
        if (!target(line, script, 1, 1, 3)) fail("a callback returned false");
    }
    return (secondsNow() - start) * 1e9 / callsPerRound;
}

struct PairedTimes {
    double baseline;
    double callback;
};

// The baseline and the module in alternating rounds, the fastest of each: both see the same
// state of the machine, which drifts over a process's life.
PairedTimes pairedNanosecondsPerCall(Callback callback, HostAddress line, HostAddress script) {
    Callback volatile baseline = &baselineCallback;
    Callback volatile module = callback;
    PairedTimes best{1e30, 1e30};
    for (int round = 0; round < rounds; ++round) {
        best.baseline = std::min(best.baseline, roundNanoseconds(baseline, line, script));
        best.callback = std::min(best.callback, roundNanoseconds(module, line, script));
    }
    return best;
}

// A plain command of a script with nothing held, with no text held anywhere and then with
// the texts of 64 other scripts held, each against its baseline in the same rounds.
void runPlainCommandWhileOthersAreHeld(GameBuilder& game, Callback callback, HostAddress script) {
    const HostAddress line = game.lineOf(script, 3);
    const PairedTimes nothingHeld = pairedNanosecondsPerCall(callback, line, script);
    holdMessagesOfOtherScripts(game, callback);
    const PairedTimes heldElsewhere = pairedNanosecondsPerCall(callback, line, script);
    std::printf("plain command, nothing held:                      %.2f ns per call, baseline %.2f ns, ratio %.2f\n",
                nothingHeld.callback, nothingHeld.baseline, nothingHeld.callback / nothingHeld.baseline);
    std::printf("plain command, %d other scripts' messages held:   %.2f ns per call, baseline %.2f ns, ratio %.2f\n",
                scriptsHeldElsewhere, heldElsewhere.callback, heldElsewhere.baseline,
                heldElsewhere.callback / heldElsewhere.baseline);
}

// The records every lookup reaches, all empty, as in a game just begun.
void buildEmptyGame(GameBuilder& game) {
    game.setGameState({}, {});
    game.setCurrentMap();
    game.setPlayerCharacter();
    game.setParty({});
    for (const HostAddress list : {host::location::actorList, host::location::databaseActors, host::location::catalogA,
                                   host::location::catalogI, host::location::catalogF}) {
        game.setObjectOf(list, game.objects().newList());
    }
    game.openDialogGate();
    game.setGameWindow(0);
}

void run() {
    WindowsHost host;
    GameBuilder& game = host.game;
    buildEmptyGame(game);
    const HostAddress script = game.addScript({{codeOtherCommand, ""}, {codeOtherCommand, ""}, {codeOtherCommand, ""},
                                           {codeOtherCommand, "not a message"}});
    PluginModule module;
    const auto callback =
        reinterpret_cast<Callback>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("Quillfold.dll"), "onEventCommand")));
    if (callback == nullptr) fail("onEventCommand not found");

    const HostAddress line = game.lineOf(script, 3);
    const double baseline = nanosecondsPerCall(&baselineCallback, line, script);
    const double moduleCost = nanosecondsPerCall(callback, line, script);
    std::printf("baseline (reads the command code, returns true): %.2f ns per call\n", baseline);
    std::printf("Quillfold onEventCommand, common case:            %.2f ns per call\n", moduleCost);
    std::printf("ratio: %.2f\n", moduleCost / baseline);
    runPlainCommandWhileOthersAreHeld(game, callback, script);
}

}  // namespace
}  // namespace quillfold::winhost

int main() {
    quillfold::winhost::run();
    return EXIT_SUCCESS;
}
