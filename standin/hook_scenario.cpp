#include "standin/hook_scenario.hpp"

#include <algorithm>
#include <string>

#include "host/window_constants.hpp"

namespace quillfold::standin {
namespace {

// Reads the input front to back; past its end every byte reads as 0.
class InputBytes {
public:
    InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool exhausted() const { return at_ >= size_; }
    std::uint8_t next() { return exhausted() ? 0 : data_[at_++]; }
    std::string take(std::size_t count) {
        // A request past the end yields what is left: take(40) with 3 bytes remaining returns 3
        // and leaves the input exhausted.
        const std::size_t taken = std::min(count, size_ - std::min(at_, size_));
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), taken);
        at_ += taken;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::size_t maxScripts = 4;
constexpr std::size_t maxGeneratedLines = 10;
constexpr std::size_t maxTextBytes = 40;
// Bounds the steps read from the input. The closing announcements, one per script, come on top, so
// a decoded scenario has at most 64 + 4 steps.
constexpr std::size_t maxSteps = 64;
constexpr std::uint8_t firstMapChangeChoice = 0xF0;  // a script choice from here on changes the map
// The commands that are no message, in the order the input's kind bits pick them.
constexpr std::int32_t otherCommandCodes[] = {0, codeOtherCommand, 401};
constexpr std::int32_t idNo = 7;

DialogMode readDialogMode(InputBytes& input) {
    // The low two bits choose gate and answer: 0 closes the gate, 1 answers No, 2 gives no answer,
    // and 3 wraps round to Yes. Bit 2 asks for a child window, so a mode of 5 means gate open, No,
    // child window.
    const std::uint8_t mode = input.next();
    constexpr std::int32_t answers[] = {host::windows::idYes, idNo, ScriptedWindows::noAnswer};
    return DialogMode{(mode & 3) != 0, answers[(mode & 3) % 3], (mode & 4) != 0};
}

// Growing a store to an id of five to seven digits makes the binding zero that many entries,
// which would slow every such input down a thousandfold on a stand-in that logs its accesses.
// Such runs of digits are cut to four digits; runs of ten or more, which read beyond the
// store's growth bound, stay as they are.
std::string keepStoreGrowthSmall(std::string text) {
    constexpr std::size_t keptDigits = 4;
    constexpr std::size_t beyondGrowthBound = 10;
    std::string kept;
    // Each pass consumes either one other character or a whole run of digits. Leading zeros count
    // towards the length of a run.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == at) {
            kept += text[at++];
            continue;
        }
        const std::size_t digits = end - at;
        // The first four digits are the ones kept: V[1234567] becomes V[1234], while 1234567890
        // stays whole. Moving on to the end of the run skips the dropped digits.
        kept.append(text, at, digits > keptDigits && digits < beyondGrowthBound ? keptDigits : digits);
        at = end;
    }
    return kept;
}

std::vector<ScriptLineSpec> readScriptLines(InputBytes& input) {
    std::vector<ScriptLineSpec> lines;
    // Up to 10 lines come from the input, and the closing line makes that 1 to 11, so no script is
    // empty. If the input runs out inside the loop, the remaining lines decode as show-message
    // commands with empty text.
    const std::size_t count = input.next() % (maxGeneratedLines + 1);
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint8_t kind = input.next();
        // The low two bits pick the sort of command, and for 2 the higher bits pick the code: kind
        // 6 is binary 110, so 6 >> 2 gives entry 1, codeOtherCommand.
        const std::int32_t code = (kind & 3) == 0   ? host::codeShowMessage
                                  : (kind & 3) != 2 ? host::codeMessageLine
                                                    : otherCommandCodes[(kind >> 2) % 3];
        // The length byte is read before the text it measures. Digits are cut only afterwards, so
        // the cut never shifts where the next line starts in the input.
        lines.push_back({code, keepStoreGrowthSmall(input.take(input.next() % (maxTextBytes + 1)))});
    }
    lines.push_back({otherCommandCodes[0], {}});  // every script ends in a command that is no message
    return lines;
}

ScenarioStep announcement(std::size_t script, std::int32_t index, std::int32_t eventId, std::int32_t pageId) {
    return ScenarioStep{ScenarioStep::Kind::announce, Announcement{script, index, eventId, pageId}, {}};
}

// ---- Replay ----

std::string lineName(std::size_t script, std::size_t index) {
    return "script " + std::to_string(script) + " line " + std::to_string(index);
}

class Replay {
public:
    Replay(const HookScenario& scenario, StandIn& standIn, ReplayObserver* observer, Transcript* transcript)
        : scenario_(scenario), standIn_(standIn), game_(standIn.game()), observer_(observer), transcript_(transcript) {}

    // The game must stand before the module loads. Forgetting the calls afterwards keeps those of
    // building and loading out of the first callback, and the live strings are counted only now so
    // that the game's own strings are not reported as left over.
    void run() {
        built_ = buildHookGame(game_, standIn_.windows(), scenario_);
        standIn_.loadModule();
        forgetCalls();
        liveStringsBefore_ = game_.objects().liveHostStrings();
        writeHeader();
        if (observer_ != nullptr) observer_->started(built_);
        for (const ScenarioStep& step : scenario_.steps) {
            if (step.kind == ScenarioStep::Kind::announce) {
                announce(step.announcement);
            } else {
                changeMap(step.mapChange);
            }
        }
        if (observer_ != nullptr) observer_->finished(built_);
        // Signed, because a map change to lines with fewer texts can leave fewer live strings than
        // at the start, and an unsigned difference would wrap.
        const auto left = static_cast<long long>(game_.objects().liveHostStrings()) -
                          static_cast<long long>(liveStringsBefore_);
        write("end: host strings left " + std::to_string(left));
    }

private:
    void write(std::string line) {
        if (transcript_ != nullptr) transcript_->add(std::move(line));
    }

    void forgetCalls() {
        standIn_.calls().clear();
        standIn_.windows().forgetHistory();
    }

    void writeHeader() {
        const DialogMode& dialog = scenario_.dialog;
        write(dialog.gateOpen ? "dialog gate open, answer " + std::to_string(dialog.answer) +
                                    (dialog.childWindow ? ", child window" : ", top-level window")
                              : std::string("dialog gate closed"));
        texts_.resize(built_.scripts.size());
        for (std::size_t script = 0; script < built_.scripts.size(); ++script) {
            write("script " + std::to_string(script) + ": " + std::to_string(game_.lineCount(built_.scripts[script])) +
                  " lines");
            writeTexts(script, "");
        }
    }

    // Every line of the script as it stands now.
    void writeTexts(std::size_t script, const std::string& indent) {
        const HostAddress address = built_.scripts[script];
        const auto count = static_cast<std::size_t>(game_.lineCount(address));
        texts_[script].clear();
        for (std::size_t index = 0; index < count; ++index) {
            texts_[script].push_back(game_.lineText(game_.lineOf(address, static_cast<std::int32_t>(index))));
            write(indent + "text " + lineName(script, index) + " " + quoted(texts_[script].back()));
        }
    }

    // The lines whose text differs from what the transcript showed last.
    void writeChangedTexts() {
        // Compares every script, not just the announced one, so a change to another script's text
        // shows too. The recorded texts match the line counts because a map change records its
        // script afresh.
        for (std::size_t script = 0; script < built_.scripts.size(); ++script) {
            for (std::size_t index = 0; index < texts_[script].size(); ++index) {
                std::string text = game_.lineText(game_.lineOf(built_.scripts[script], static_cast<std::int32_t>(index)));
                if (text == texts_[script][index]) continue;
                write("  text " + lineName(script, index) + " " + quoted(text));
                texts_[script][index] = std::move(text);
            }
        }
    }

    void announce(const Announcement& announcement) {
        const HostAddress script = built_.scripts[announcement.script];
        // Looked up for each announcement, since a map change can put the same line index in a
        // different record.
        const HostAddress line = game_.lineOf(script, announcement.index);
        if (observer_ != nullptr) observer_->beforeCallback(built_, announcement);
        // The index goes last here, although it precedes the event and page in Announcement.
        const std::uint8_t result =
            standIn_.announce(line, script, announcement.eventId, announcement.pageId, announcement.index);
        ++callbacks_;
        if (transcript_ != nullptr) {
            write("callback " + std::to_string(callbacks_) + ": " +
                  lineName(announcement.script, static_cast<std::size_t>(announcement.index)) + ", event " +
                  std::to_string(announcement.eventId) + ", page " + std::to_string(announcement.pageId));
            for (std::string& call : standIn_.calls().describe(game_.names())) write("  " + std::move(call));
            write("  result " + std::to_string(result));
            writeChangedTexts();
        }
        if (observer_ != nullptr) observer_->afterCallback(built_, announcement, result);
        // Comes last so that the transcript and the observer can still read this callback's calls,
        // while the next callback starts with an empty log.
        forgetCalls();
    }

    void changeMap(const MapChange& change) {
        game_.rebuildScript(built_.scripts[change.script], change.lines, change.rotation);
        write("map change: script " + std::to_string(change.script) + ", rotation " + std::to_string(change.rotation) +
              ", " + std::to_string(change.lines.size()) + " lines");
        if (transcript_ != nullptr) {
            writeTexts(change.script, "  ");
        } else {
            texts_[change.script].clear();
        }
        if (observer_ != nullptr) observer_->afterMapChange(built_, change);
    }

    const HookScenario& scenario_;
    StandIn& standIn_;
    GameBuilder& game_;
    ReplayObserver* observer_;
    Transcript* transcript_;
    HookGame built_;
    std::vector<std::vector<std::string>> texts_;  // per script, each line's text last written
    std::size_t liveStringsBefore_ = 0;
    std::size_t callbacks_ = 0;
};

}  // namespace

// The order of reads is the input format: dialog mode, script count, scripts, then steps. Empty
// input still decodes: a closed gate, one script holding just its closing line, and one
// announcement of that line.
HookScenario decodeHookScenario(const std::uint8_t* data, std::size_t size) {
    InputBytes input(data, size);
    HookScenario scenario;
    scenario.dialog = readDialogMode(input);
    const std::size_t scriptCount = 1 + input.next() % maxScripts;
    for (std::size_t index = 0; index < scriptCount; ++index) scenario.scripts.push_back(readScriptLines(input));

    std::vector<std::size_t> lineCounts;
    for (const auto& lines : scenario.scripts) lineCounts.push_back(lines.size());
    for (std::size_t count = 0; count < maxSteps && !input.exhausted(); ++count) {
        const std::uint8_t choice = input.next();
        const std::size_t script = choice % scriptCount;
        // Only the top 16 of the 256 choices change the map, and the same byte also names the
        // script: 0xF1 is 241, which with 3 scripts gives script 1.
        if (choice >= firstMapChangeChoice) {
            MapChange change{script, input.next(), {}};
            change.lines = readScriptLines(input);
            lineCounts[script] = change.lines.size();
            scenario.steps.push_back(ScenarioStep{ScenarioStep::Kind::mapChange, {}, std::move(change)});
            continue;
        }
        const auto index = static_cast<std::int32_t>(input.next() % lineCounts[script]);
        // The byte is read as signed, so events run from -128 to 127, and the page is its low
        // three bits, 0 to 7: byte 255 gives event -1 and page 7.
        const auto event = static_cast<std::int8_t>(input.next());
        scenario.steps.push_back(announcement(script, index, event, event & 7));
    }
    // Whatever the steps did, each script ends with an announcement of its closing line, found
    // through the count its last map change left.
    for (std::size_t script = 0; script < scriptCount; ++script) {
        scenario.steps.push_back(announcement(script, static_cast<std::int32_t>(lineCounts[script]) - 1, 1, 0));
    }
    return scenario;
}

// The whole input becomes the text of a single message, with the gate open and Yes as the answer,
// so no byte is spent on choices. The message is announced first, then the closing line.
HookScenario decodeLineScenario(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    HookScenario scenario;
    scenario.dialog = DialogMode{true, host::windows::idYes, false};
    scenario.scripts.push_back({{host::codeShowMessage, keepStoreGrowthSmall(line)}, {otherCommandCodes[0], {}}});
    scenario.steps.push_back(announcement(0, 0, 1, 1));
    scenario.steps.push_back(announcement(0, 1, 1, 0));
    return scenario;
}

HookGame buildHookGame(GameBuilder& game, ScriptedWindows& windows, const HookScenario& scenario) {
    HookGame built;
    built.game = installGame(game, hookGame());
    const DialogMode& dialog = scenario.dialog;
    if (dialog.gateOpen) {  // otherwise the gate variable stays null, and so does the window's
        game.openDialogGate();
        windows.answerMessageBoxWith(dialog.answer);
        // The root window is added first because the game window may name it as its parent.
        windows.addWindow(rootWindowHandle);
        windows.addWindow(gameWindowHandle, dialog.childWindow ? host::windows::wsChild : 0,
                          dialog.childWindow ? rootWindowHandle : 0);
        // setGameWindow names only the game window's handle, so the root handle gets its name here
        // for the transcript.
        game.names().addWindow(rootWindowHandle, "rootWindow");
        game.setGameWindow(gameWindowHandle);
    }
    // The builder numbers scripts in the order made, so its names agree with the indexes in
    // built.scripts only if it made no script before.
    for (const std::vector<ScriptLineSpec>& lines : scenario.scripts) built.scripts.push_back(game.addScript(lines));
    return built;
}

void replayHookScenario(const HookScenario& scenario, StandIn& standIn, ReplayObserver* observer,
                        Transcript* transcript) {
    Replay(scenario, standIn, observer, transcript).run();
}

}  // namespace quillfold::standin
