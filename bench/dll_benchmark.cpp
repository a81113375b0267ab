// The cost of the real module's common case inside a 32-bit Windows process: nothing held
// and a command that is not a message. It is measured against a baseline callback of this
// program that does the least any callback must do, read the command code and return true,
// called the same way through a C-convention pointer. Prints both times and their ratio.
//
// Then the cost of messages in the real module: the typical message of the native benchmarks
// and single lines of the expansion's worst shapes at 4 and 64 KiB, each announced through
// onEventCommand and restored by the next command; the same messages against a plain hook of
// this program (bench/naive_hook.hpp) in alternating rounds; and a plain command while 64
// other scripts' messages are held.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_texts.hpp"
#include "bench/naive_hook.hpp"
#include "host/host_records.hpp"
#include "plugin/saved_lines.hpp"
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

// One round of calls, in nanoseconds per call: the one loop that times every plain command,
// out of line so that the baseline and the module meet the same code.
__attribute__((noinline)) double roundNanoseconds(Callback volatile& target, HostAddress line, HostAddress script) {
    const double start = secondsNow();
    for (int call = 0; call < callsPerRound; ++call) {
        if (!target(line, script, 1, 1, 3)) fail("a callback returned false");
    }
    return (secondsNow() - start) * 1e9 / callsPerRound;
}

// The fastest of several rounds, in nanoseconds per call: the least disturbed by the machine.
double nanosecondsPerCall(Callback callback, HostAddress line, HostAddress script) {
    // Read afresh at every call, so neither callback can be inlined into the loop.
    Callback volatile target = callback;
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) best = std::min(best, roundNanoseconds(target, line, script));
    return best;
}

// ---- Messages: expansion and restore through the exported callback ----

// The game of the native benchmarks' typical message (bench/bench_texts.hpp).
void addMessageGame(GameBuilder& game) {
    game.setVariable(3, 3);
    game.setVariable(7, -15);
    game.setVariable(12, 350);
    game.setSwitch(4, 1);
    game.addActor({1, "Alex", "Knight"});
    game.addActor({2, "Mia"});
    game.addCatalogEntry(expansion::Catalog::catalogA, 2, "Potion", "Heals 50 HP");
}

// A message of `texts` (the command's own line, then its continuation lines) and the command
// after it, whose announcement restores the texts.
HostAddress makeMessage(GameBuilder& game, const std::vector<std::string>& texts) {
    std::vector<standin::ScriptLineSpec> lines;
    for (const std::string& text : texts) {
        lines.push_back({lines.empty() ? host::codeShowMessage : host::codeMessageLine, text});
    }
    lines.push_back({codeOtherCommand, ""});
    return game.addScript(lines);
}

// The worst shapes of the native expansion benchmarks, each as one message line.
struct LongShape {
    const char* name;
    std::string (*line)(std::size_t length);
};

std::vector<LongShape> longShapes() {
    return {
        {"ordinary text", [](std::size_t length) { return bench::ordinaryLine(length); }},
        {"Japanese text", [](std::size_t length) { return bench::japaneseLine(length); }},
        {"host codes", [](std::size_t length) { return bench::repeatedEscapeLine("\\C[2]", length); }},
        {"unknown letters", [](std::size_t length) { return bench::repeatedEscapeLine("\\X[1", length); }},
        {"empty values", [](std::size_t length) { return bench::repeatedEscapeLine("\\N[99", length); }},
        {"far escape", [](std::size_t length) { return bench::farEscapeLine(length); }},
    };
}

// One round of `messages` message-and-restore pairs, in microseconds per pair.
double messageRoundMicroseconds(Callback volatile& target, HostAddress message, HostAddress next,
                                HostAddress script, std::int32_t nextIndex, int messages) {
    const double start = secondsNow();
    for (int pair = 0; pair < messages; ++pair) {
        target(message, script, 1, 1, 0);
        target(next, script, 1, 1, nextIndex);
    }
    return (secondsNow() - start) * 1e6 / messages;
}

void requireTextsBack(GameBuilder& game, HostAddress script, const std::vector<std::string>& texts) {
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (game.lineText(game.lineOf(script, static_cast<std::int32_t>(index))) != texts[index]) {
            fail("a message line was not restored");
        }
    }
}

// The fastest of several rounds of `messages` message-and-restore pairs, in microseconds per
// pair; the texts are checked to be back after the last restore.
double microsecondsPerMessage(GameBuilder& game, Callback callback, HostAddress script,
                              const std::vector<std::string>& texts, int messages) {
    const auto nextIndex = static_cast<std::int32_t>(texts.size());
    Callback volatile target = callback;
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        best = std::min(best, messageRoundMicroseconds(target, game.lineOf(script, 0), game.lineOf(script, nextIndex),
                                                       script, nextIndex, messages));
    }
    requireTextsBack(game, script, texts);
    return best;
}

// The lines of `texts`' message as `callback` leaves them after its message command; the
// texts are then restored by the next command.
std::vector<std::string> expandedBy(GameBuilder& game, Callback callback, HostAddress script,
                                    const std::vector<std::string>& texts) {
    const auto nextIndex = static_cast<std::int32_t>(texts.size());
    callback(game.lineOf(script, 0), script, 1, 1, 0);
    std::vector<std::string> expanded;
    for (std::int32_t index = 0; index < nextIndex; ++index) expanded.push_back(game.lineText(game.lineOf(script, index)));
    callback(game.lineOf(script, nextIndex), script, 1, 1, nextIndex);
    requireTextsBack(game, script, texts);
    return expanded;
}

struct MessageTimes {
    double module;
    double naive;
    double hostShare;
};

// Pairs per round for a round of about 20 ms, from one timed pair; at most `most`.
int messagesPerRound(Callback volatile& target, HostAddress message, HostAddress next, HostAddress script,
                     std::int32_t nextIndex, int most) {
    const double once = messageRoundMicroseconds(target, message, next, script, nextIndex, 1);
    return std::clamp(static_cast<int>(20'000.0 / std::max(once, 0.01)), 1, most);
}

// The module, the naive hook and the host's share of the message, in alternating rounds, the
// fastest of each. All three must leave the same lines, so that they do the same work.
MessageTimes pairedMicrosecondsPerMessage(GameBuilder& game, Callback callback, HostAddress script,
                                          const std::vector<std::string>& texts, int most) {
    bench::prepareHostShare(script, texts);
    const std::vector<std::string> expanded = expandedBy(game, callback, script, texts);
    if (expandedBy(game, &bench::naiveOnEventCommand, script, texts) != expanded ||
        expandedBy(game, &bench::hostShareOnEventCommand, script, texts) != expanded) {
        fail("the naive hook or the host's share leaves other lines than the module");
    }
    const auto nextIndex = static_cast<std::int32_t>(texts.size());
    const HostAddress message = game.lineOf(script, 0);
    const HostAddress next = game.lineOf(script, nextIndex);
    Callback volatile module = callback;
    Callback volatile naive = &bench::naiveOnEventCommand;
    Callback volatile hostShare = &bench::hostShareOnEventCommand;
    const int moduleMessages = messagesPerRound(module, message, next, script, nextIndex, most);
    const int naiveMessages = messagesPerRound(naive, message, next, script, nextIndex, most);
    const int hostShareMessages = messagesPerRound(hostShare, message, next, script, nextIndex, most);
    MessageTimes best{1e30, 1e30, 1e30};
    const auto timeRound = [&](double& fastest, Callback volatile& target, int messages) {
        fastest = std::min(fastest, messageRoundMicroseconds(target, message, next, script, nextIndex, messages));
    };
    for (int round = 0; round < 7; ++round) {
        timeRound(best.module, module, moduleMessages);
        timeRound(best.naive, naive, naiveMessages);
        timeRound(best.hostShare, hostShare, hostShareMessages);
    }
    requireTextsBack(game, script, texts);
    return best;
}

void printAgainstNaive(const char* name, const MessageTimes& times) {
    std::printf("  %-38s %8.2f us %10.2f us %6.2f %10.2f us\n", name, times.module, times.naive,
                times.module / times.naive, times.hostShare);
}

// The typical message and the 4 KiB lines of the worst shapes, the module against the naive
// hook. The naive hook's scan is quadratic in a line's length, so its 64 KiB lines are left out.
void measureAgainstNaiveHook(GameBuilder& game, Callback callback) {
    std::printf("message and restore, module against the naive hook (alternating rounds):\n");
    std::printf("  %-38s %11s %13s %6s %13s\n", "", "module", "naive", "ratio", "host's share");
    const std::vector<std::string> typical(bench::typicalMessage.begin(), bench::typicalMessage.end());
    printAgainstNaive("typical message (4 lines, 12 escapes)",
                      pairedMicrosecondsPerMessage(game, callback, makeMessage(game, typical), typical, 20000));
    for (const LongShape& shape : longShapes()) {
        const std::vector<std::string> texts{shape.line(4 << 10)};
        const std::string name = std::string(shape.name) + ", 4 KiB";
        printAgainstNaive(name.c_str(), pairedMicrosecondsPerMessage(game, callback, makeMessage(game, texts), texts, 2000));
    }
}

void measureTypicalMessage(GameBuilder& game, Callback callback) {
    const std::vector<std::string> texts(bench::typicalMessage.begin(), bench::typicalMessage.end());
    const HostAddress script = makeMessage(game, texts);
    callback(game.lineOf(script, 0), script, 1, 1, 0);
    if (game.lineText(game.lineOf(script, 0)) != "Gold: 350  Keys: 3  Door open: 1") {
        fail("the typical message expands wrongly");
    }
    callback(game.lineOf(script, 4), script, 1, 1, 4);
    std::printf("typical message (4 lines, 12 escapes), expand and restore: %.2f us\n",
                microsecondsPerMessage(game, callback, script, texts, 20000));
}

void measureLongLines(GameBuilder& game, Callback callback) {
    std::printf("one message line, expand and restore:      4 KiB      64 KiB   ratio\n");
    for (const LongShape& shape : longShapes()) {
        double microseconds[2] = {};
        const std::size_t lengths[2] = {4 << 10, 64 << 10};
        for (int size = 0; size < 2; ++size) {
            const std::vector<std::string> texts{shape.line(lengths[size])};
            const HostAddress script = makeMessage(game, texts);
            microseconds[size] = microsecondsPerMessage(game, callback, script, texts, size == 0 ? 2000 : 100);
        }
        std::printf("  %-38s %8.1f us %8.1f us %6.1f\n", shape.name, microseconds[0], microseconds[1],
                    microseconds[1] / microseconds[0]);
    }
    // The line of the report that found the quadratic search: 1023 times '\X[1', then 'xyz]'.
    std::string reported;
    for (int escape = 0; escape < 1023; ++escape) reported += "\\X[1";
    reported += "xyz]";
    const std::vector<std::string> texts{reported};
    const HostAddress script = makeMessage(game, texts);
    std::printf("  %-38s %8.1f us\n", "1023 x '\\X[1' then 'xyz]' (4 KiB)",
                microsecondsPerMessage(game, callback, script, texts, 2000));
}

// ---- A plain command while texts of other scripts are held ----

constexpr int scriptsHeldElsewhere = 64;

// Event scripts that ended on a four-line message and never came back, as after a map
// change: each leaves its four unexpanded texts held.
void holdMessagesOfOtherScripts(GameBuilder& game, Callback callback, std::size_t scripts) {
    for (std::size_t made = 0; made < scripts; ++made) {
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
    holdMessagesOfOtherScripts(game, callback, scriptsHeldElsewhere);
    const PairedTimes heldElsewhere = pairedNanosecondsPerCall(callback, line, script);
    std::printf("plain command, nothing held:                      %.2f ns per call, baseline %.2f ns, ratio %.2f\n",
                nothingHeld.callback, nothingHeld.baseline, nothingHeld.callback / nothingHeld.baseline);
    std::printf("plain command, %d other scripts' messages held:   %.2f ns per call, baseline %.2f ns, ratio %.2f\n",
                scriptsHeldElsewhere, heldElsewhere.callback, heldElsewhere.baseline,
                heldElsewhere.callback / heldElsewhere.baseline);
}

// A showing of the typical message while every other script the bound allows holds a message:
// the restore takes the message's own texts only, so it costs what it costs with none held.
void measureTypicalMessageBesideHeldScripts(GameBuilder& game, Callback callback) {
    constexpr std::size_t others = plugin::SavedLines::heldScriptLimit - 1;
    holdMessagesOfOtherScripts(game, callback, others - scriptsHeldElsewhere);
    const std::vector<std::string> texts(bench::typicalMessage.begin(), bench::typicalMessage.end());
    const HostAddress script = makeMessage(game, texts);
    std::printf("typical message, expand and restore, %zu other scripts' messages held: %.2f us\n", others,
                microsecondsPerMessage(game, callback, script, texts, 20000));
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
    host.log.keepHistory(false);
    host.memory.keepReleasedBlocks(false);
    GameBuilder& game = host.game;
    buildEmptyGame(game);
    addMessageGame(game);
    const HostAddress script = game.addScript({{codeOtherCommand, ""}, {codeOtherCommand, ""}, {codeOtherCommand, ""},
                                           {codeOtherCommand, "not a message"}});
    PluginModule module;
    const auto callback =
        reinterpret_cast<Callback>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("Quillfold.dll"), "onEventCommand")));
    if (callback == nullptr) fail("onEventCommand not found");
    if (!bench::attachNaiveHook()) fail("the naive hook found no host image");

    const HostAddress line = game.lineOf(script, 3);
    const double baseline = nanosecondsPerCall(&baselineCallback, line, script);
    const double moduleCost = nanosecondsPerCall(callback, line, script);
    std::printf("baseline (reads the command code, returns true): %.2f ns per call\n", baseline);
    std::printf("Quillfold onEventCommand, common case:            %.2f ns per call\n", moduleCost);
    std::printf("ratio: %.2f\n", moduleCost / baseline);

    measureTypicalMessage(game, callback);
    measureLongLines(game, callback);
    measureAgainstNaiveHook(game, callback);
    runPlainCommandWhileOthersAreHeld(game, callback, script);
    measureTypicalMessageBesideHeldScripts(game, callback);
}

}  // namespace
}  // namespace quillfold::winhost

int main() {
    quillfold::winhost::run();
    return EXIT_SUCCESS;
}
