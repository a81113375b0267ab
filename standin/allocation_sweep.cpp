#include "standin/allocation_sweep.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "bench/bench_texts.hpp"
#include "host/host_records.hpp"
#include "host/window_constants.hpp"
#include "standin/transcript.hpp"

namespace quillfold::standin {
namespace {

constexpr std::int32_t answerNo = 7;  // IDNO: the box asks for the game window's close request
constexpr std::size_t fourKiB = 4096;

// The game of the benchmarks' typical message, the dialog gate open over a top-level window.
// An actor's name and a description longer than a string holds without allocating: so the
// module allocates while it reads them, the name from the module's own slot.
void buildGame(GameBuilder& game, ScriptedWindows& windows) {
    game.setVariable(3, 3);
    game.setVariable(7, -15);
    game.setVariable(12, 350);
    game.setSwitch(4, 1);
    game.addActor({1, "Alex", "Knight"});
    game.addActor({2, "Mia of the Northern Marches"});
    game.addCatalogEntry(expansion::Catalog::catalogA, 2, "Potion", "Heals 50 HP, once a day");
    game.openDialogGate();
    windows.addWindow(gameWindowHandle);
    game.setGameWindow(gameWindowHandle);
    windows.answerMessageBoxWith(answerNo);
}

// A message of `texts` and one command after it.
AllocationCase messageCase(const char* name, const std::vector<std::string>& texts, bool failInRestore) {
    AllocationCase made{name, {}, static_cast<std::int32_t>(texts.size()), failInRestore};
    for (const std::string& text : texts) {
        made.lines.push_back({made.lines.empty() ? host::codeShowMessage : host::codeMessageLine, text});
    }
    made.lines.push_back({codeOtherCommand, "after"});
    return made;
}

// What one run saw, from the callback whose allocations may fail to the second restore.
struct Run {
    std::size_t allocations = 0;
    std::uint8_t result = 0;
    bool othersReturnedTrue = true;  // every callback around the one that may fail
    std::vector<std::string> before;         // the texts before the callback that may fail
    std::vector<std::string> after;          // after it
    std::vector<std::string> restored;       // after the next command
    std::vector<std::string> expandedAgain;  // after the message once more, without failure
    std::vector<std::string> restoredAgain;  // after the command after it
    // Each text the callback set: the index of the line whose text slot it went into (-1 for
    // a slot that is no line's text) and the text.
    std::vector<std::pair<std::int32_t, std::string>> textsSet;
    std::vector<MessageBoxCall> boxes;       // of the callback
    std::vector<PostedMessage> posted;       // of the callback
    std::vector<MessageBoxCall> boxesAgain;  // of the message once more
    std::size_t liveAtStart = 0;             // host strings alive, before anything ran
    std::size_t liveAfter = 0;               // after the callback
    std::size_t liveRestored = 0;            // after the next command
    std::size_t liveAtEnd = 0;               // after the command after the message once more
    std::vector<std::string> complaints;     // of the host, at the end
};

// A text as a failure names it: long lines are cut.
std::string shown(const std::string& text) {
    constexpr std::size_t shownBytes = 60;
    if (text.size() <= shownBytes) return "\"" + visible(text) + "\"";
    return "\"" + visible(text.substr(0, shownBytes)) + "\"... (" + std::to_string(text.size()) + " bytes)";
}

std::vector<std::string> textsOf(GameBuilder& game, HostAddress script) {
    std::vector<std::string> texts;
    for (std::int32_t index = 0; index < game.lineCount(script); ++index) {
        texts.push_back(game.lineText(game.lineOf(script, index)));
    }
    return texts;
}

std::int32_t lineWithTextSlot(GameBuilder& game, HostAddress script, HostAddress slot) {
    for (std::int32_t index = 0; index < game.lineCount(script); ++index) {
        if (game.lineOf(script, index) + host::offset::lineText == slot) return index;
    }
    return -1;
}

Run runOnce(const AllocationCase& sweep, AllocationFailure failure, const StandInMaker& makeStandIn) {
    const std::unique_ptr<FaultableStandIn> standIn = makeStandIn();
    GameBuilder& game = standIn->game();
    buildGame(game, standIn->windows());
    const HostAddress script = game.addScript(sweep.lines);
    standIn->loadModule();
    Run run;
    const auto announceOnce = [&](std::int32_t index) {
        return standIn->announce(game.lineOf(script, index), script, 1, 1, index);
    };
    const auto announce = [&](std::int32_t index) {
        if (announceOnce(index) != 1) run.othersReturnedTrue = false;
    };

    run.liveAtStart = game.objects().liveHostStrings();
    if (sweep.failInRestore) announce(0);
    const std::int32_t failing = sweep.failInRestore ? sweep.nextCommand : 0;
    run.before = textsOf(game, script);
    standIn->calls().clear();
    standIn->windows().forgetHistory();

    standIn->injectAllocationFailure(failure);
    run.result = announceOnce(failing);
    run.allocations = standIn->endAllocationFailure();

    run.after = textsOf(game, script);
    run.liveAfter = game.objects().liveHostStrings();
    for (const RoutineCall& call : standIn->calls().callsOf(Routine::hostStringSet)) {
        run.textsSet.emplace_back(lineWithTextSlot(game, script, call.first), call.text);
    }
    run.boxes = standIn->windows().messageBoxes();
    run.posted = standIn->windows().postedMessages();

    announce(sweep.nextCommand);
    run.restored = textsOf(game, script);
    run.liveRestored = game.objects().liveHostStrings();

    standIn->windows().forgetHistory();
    announce(0);
    run.expandedAgain = textsOf(game, script);
    run.boxesAgain = standIn->windows().messageBoxes();
    announce(sweep.nextCommand);
    run.restoredAgain = textsOf(game, script);
    run.liveAtEnd = game.objects().liveHostStrings();
    run.complaints = standIn->hostComplaints();
    return run;
}

bool sameBox(const MessageBoxCall& a, const MessageBoxCall& b) {
    return a.owner == b.owner && a.text == b.text && a.caption == b.caption && a.type == b.type;
}

bool sameBoxes(const std::vector<MessageBoxCall>& a, const std::vector<MessageBoxCall>& b) {
    return std::ranges::equal(a, b, sameBox);
}

// The expectations of the header, of a run against the run without failure.
class RunCheck {
public:
    RunCheck(const AllocationCase& sweep, AllocationFailure failure, std::vector<std::string>& failures)
        : failures_(failures) {
        const std::string failing = failure.first == 0 ? "no allocation fails"
                                    : "allocation " + std::to_string(failure.first) + " fails" +
                                          (failure.persistent ? ", and every one after it" : "");
        what_ = std::string(sweep.name) + " (" + failing + "): ";
    }

    void expect(bool holds, const std::string& what) {
        if (!holds) failures_.push_back(what_ + what);
    }

    void expectTexts(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
                     const char* when) {
        for (std::size_t index = 0; index < expected.size() && index < actual.size(); ++index) {
            expect(actual[index] == expected[index], std::string(when) + ", line " + std::to_string(index) +
                                                         " holds " + shown(actual[index]) + ", expected " +
                                                         shown(expected[index]));
        }
    }

    void expectEqual(std::size_t actual, std::size_t expected, const char* what) {
        expect(actual == expected, std::string(what) + ": " + std::to_string(actual) + ", expected " +
                                       std::to_string(expected));
    }

private:
    std::vector<std::string>& failures_;
    std::string what_;
};

void checkRun(const AllocationCase& sweep, AllocationFailure failure, const Run& run, const Run& clean,
              std::vector<std::string>& failures) {
    RunCheck check(sweep, failure, failures);
    check.expect(run.result == 1, "the callback returned " + std::to_string(run.result));
    check.expect(run.othersReturnedTrue, "a callback without failure returned false");
    for (std::size_t index = 0; index < run.after.size(); ++index) {
        const std::string& text = run.after[index];
        check.expect(text == run.before[index] || text == clean.after[index],
                     "after the callback, line " + std::to_string(index) + " holds " + shown(text) +
                         ": neither its text before nor its complete expansion");
    }
    for (const auto& [index, text] : run.textsSet) {
        const auto line = static_cast<std::size_t>(index);
        check.expect(index >= 0 && (text == run.before[line] || text == clean.after[line]),
                     "the callback set " + shown(text) + " into " +
                         (index < 0 ? std::string("a slot that is no line's text") : "line " + std::to_string(index)));
    }
    check.expectEqual(run.liveAfter, run.liveAtStart, "host strings alive after the callback");

    // A box comes up whole or not at all, and its answer No brings the close request with it.
    check.expect(run.boxes.empty() || sameBoxes(run.boxes, clean.boxes),
                 "the box differs from the one without failure");
    check.expectEqual(run.posted.size(), run.boxes.size(), "close requests after the box's answer No");

    check.expectTexts(run.restored, sweep.failInRestore ? clean.after : clean.before, "after the next command");
    check.expectEqual(run.liveRestored, run.liveAtStart, "host strings alive after the next command");
    check.expectTexts(run.expandedAgain, clean.expandedAgain, "after the message once more");
    check.expect(sameBoxes(run.boxesAgain, clean.boxesAgain), "the message once more brought another box");
    check.expectTexts(run.restoredAgain, clean.restoredAgain, "after the command after it");
    check.expectEqual(run.liveAtEnd, run.liveAtStart, "host strings alive at the end");
    for (const std::string& complaint : run.complaints) check.expect(false, "the host saw " + complaint);
}

}  // namespace

const std::vector<AllocationCase>& allocationCases() {
    static const std::vector<AllocationCase> cases = [] {
        const std::vector<std::string> typical(bench::typicalMessage.begin(), bench::typicalMessage.end());
        return std::vector<AllocationCase>{
            messageCase("message", typical, false),
            messageCase("restore", typical, true),
            messageCase("malformed", {"Gold: \\V[12]", "Bad: \\V[3", "Hero: \\N[1]"}, false),
            messageCase("line-4k", {bench::ordinaryLine(fourKiB)}, false),
        };
    }();
    return cases;
}

SweepOutcome sweepAllocationFailures(const AllocationCase& sweep, bool persistent, const StandInMaker& makeStandIn) {
    SweepOutcome outcome;
    const Run clean = runOnce(sweep, {}, makeStandIn);
    outcome.allocations = clean.allocations;
    checkRun(sweep, {}, clean, clean, outcome.failures);
    std::vector<std::size_t> failing;
    for (std::size_t first = 1; first <= clean.allocations + 1; ++first) failing.push_back(first);
    if (clean.allocations > 0) failing.push_back(4 * clean.allocations);  // far past the count
    for (const std::size_t first : failing) {
        const AllocationFailure failure{first, persistent};
        checkRun(sweep, failure, runOnce(sweep, failure, makeStandIn), clean, outcome.failures);
        ++outcome.runs;
    }
    return outcome;
}

}  // namespace quillfold::standin
