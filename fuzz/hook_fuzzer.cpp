// Fuzzes the whole hook on the simulated host. The input builds a few event scripts of
// message, continuation and other lines with texts of its own, then announces their lines
// through onEventCommand in its own order, from several scripts, and ends by announcing one
// command that is not a message in every script. Between announcements it can change the map:
// a script is freed and another built in its blocks, so that old line records hold new lines.
// The dialog gate and the player's answer come from the input too. Checked after every
// callback:
// - the callback returns true and the host saw no fault and no misuse of its routines;
// - every access lies in a field that the binding may touch, and no write lands in a host
//   string;
// - host strings are released and set only in the text slots of script lines and in the
//   module's own slot, and every text written into a line is either that line's expansion or
//   a text read from that same record since it was last built (here its own text: the bound
//   of held texts is never reached, so the module never reads a line it left expanded);
// - a dialog appears only while the gate is open, and the game window is asked to close only
//   after an answer other than Yes.
// At the end every line holds its original text again and no host string is left over.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "fuzz/fuzz_game.hpp"
#include "host/host_references.hpp"
#include "host/window_constants.hpp"
#include "plugin/exports.hpp"
#include "plugin/message_hook.hpp"
#include "plugin/saved_lines.hpp"
#include "simhost/access_allow_list.hpp"
#include "simhost/simulated_host.hpp"
#include "host/host_records.hpp"

namespace {

namespace host = quillfold::host;
namespace offset = quillfold::host::offset;
using quillfold::simhost::Access;
using quillfold::simhost::AccessAllowList;
using quillfold::simhost::AccessKind;
using quillfold::simhost::HostAddress;
using quillfold::simhost::Routine;
using quillfold::simhost::SimulatedHost;
using quillfold::simhost::describe;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "hook_fuzzer: %s\n", what.c_str());
    std::abort();
}

// Reads the input front to back; past its end every byte reads as 0.
class InputBytes {
public:
    InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool exhausted() const { return at_ >= size_; }
    std::uint8_t next() { return exhausted() ? 0 : data_[at_++]; }
    std::string take(std::size_t count) {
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
constexpr std::size_t maxAnnouncements = 64;
constexpr std::uint8_t firstMapChangeChoice = 0xF0;  // a script choice from here on changes the map
constexpr std::int32_t otherCodes[] = {0, 101, 401};
constexpr HostAddress gameWindowHandle = 0x00050010;
constexpr HostAddress rootWindowHandle = 0x00060020;

struct ScriptLineRecord {
    HostAddress line;
    std::string original;
    std::optional<std::string> expanded;  // none when its expansion raises EscapeError
};

struct Script {
    HostAddress script = 0;
    std::vector<ScriptLineRecord> lines;
};

struct DialogMode {
    bool gateOpen;
    std::int32_t answer;
    bool childWindow;
};

DialogMode readDialogMode(InputBytes& input) {
    const std::uint8_t mode = input.next();
    constexpr std::int32_t answers[] = {host::windows::idYes, 7 /* IDNO */, SimulatedHost::noAnswer};
    return DialogMode{(mode & 3) != 0, answers[(mode & 3) % 3], (mode & 4) != 0};
}

std::optional<std::string> expectedExpansion(const std::string& original) {
    std::string text = original;
    quillfold::fuzz::TableGame game(quillfold::fuzz::fuzzGame());
    try {
        quillfold::expansion::expandLine(text, game);
    } catch (const quillfold::expansion::EscapeError&) {
        return std::nullopt;
    }
    return text;
}

// Growing a store to an id of five to seven digits makes the binding zero that many entries
// through the logged port, which would slow every such input down a thousandfold. Such runs
// of digits are cut to four digits; runs of ten or more, which read beyond the store's
// growth bound, stay as they are.
std::string keepStoreGrowthSmall(std::string text) {
    constexpr std::size_t keptDigits = 4;
    constexpr std::size_t beyondGrowthBound = 10;
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == at) {
            kept += text[at++];
            continue;
        }
        const std::size_t digits = end - at;
        kept.append(text, at, digits > keptDigits && digits < beyondGrowthBound ? keptDigits : digits);
        at = end;
    }
    return kept;
}

std::vector<quillfold::simhost::ScriptLineSpec> readScriptLines(InputBytes& input) {
    std::vector<quillfold::simhost::ScriptLineSpec> lines;
    const std::size_t count = input.next() % (maxGeneratedLines + 1);
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint8_t kind = input.next();
        const std::int32_t code = (kind & 3) == 0   ? host::codeShowMessage
                                  : (kind & 3) != 2 ? host::codeMessageLine
                                                    : otherCodes[(kind >> 2) % 3];
        lines.push_back({code, keepStoreGrowthSmall(input.take(input.next() % (maxTextBytes + 1)))});
    }
    lines.push_back({otherCodes[0], {}});  // every script ends in a command that is no message
    return lines;
}

class HookRun {
public:
    explicit HookRun(InputBytes& input) : dialog_(readDialogMode(input)) {
        game_ = quillfold::fuzz::installGame(host_, quillfold::fuzz::fuzzGame());
        setUpDialog();
        const std::size_t scriptCount = 1 + input.next() % maxScripts;
        for (std::size_t index = 0; index < scriptCount; ++index) addScript(readScriptLines(input));

        // As the module does while it loads; the list of held texts starts empty.
        host::captureHostReferences();
        quillfold::plugin::savedLines().clear();
        liveStringsBefore_ = host_.liveHostStrings();
        host_.forgetHistory();
    }

    void announceFrom(InputBytes& input) {
        for (std::size_t count = 0; count < maxAnnouncements && !input.exhausted(); ++count) {
            const std::uint8_t choice = input.next();
            if (choice >= firstMapChangeChoice) {
                changeMap(scripts_[choice % scripts_.size()], input);
                continue;
            }
            const Script& script = scripts_[choice % scripts_.size()];
            const auto index = static_cast<std::int32_t>(input.next() % script.lines.size());
            const auto event = static_cast<std::int8_t>(input.next());
            announce(script, index, event, event & 7);
        }
    }

    void finish() {
        for (const Script& script : scripts_) {
            announce(script, static_cast<std::int32_t>(script.lines.size()) - 1, 1, 0);
        }
        for (const Script& script : scripts_) {
            for (const ScriptLineRecord& line : script.lines) {
                if (host_.textOf(line.line) != line.original) fail("a line did not get its original text back");
            }
        }
        if (host_.liveHostStrings() != liveStringsBefore_) fail("host strings were made and never released");
    }

private:
    void setUpDialog() {
        if (!dialog_.gateOpen) return;  // the gate variable stays null
        host_.openDialogGate();
        host_.answerMessageBoxWith(dialog_.answer);
        host_.addWindow(rootWindowHandle);
        host_.addWindow(gameWindowHandle, dialog_.childWindow ? host::windows::wsChild : 0,
                        dialog_.childWindow ? rootWindowHandle : 0);
        host_.setGameWindow(gameWindowHandle);
    }

    void addScript(const std::vector<quillfold::simhost::ScriptLineSpec>& specs) {
        Script script;
        script.script = host_.addScript(specs);
        for (std::size_t index = 0; index < specs.size(); ++index) {
            const HostAddress line = host_.lineOf(script.script, static_cast<std::int32_t>(index));
            script.lines.push_back({line, specs[index].text, expectedExpansion(specs[index].text)});
        }
        scripts_.push_back(std::move(script));
    }

    // The host frees the script and builds new lines in its blocks, the old records shifted
    // by a rotation from the input.
    void changeMap(Script& script, InputBytes& input) {
        const std::size_t rotation = input.next();
        const std::vector<quillfold::simhost::ScriptLineSpec> specs = readScriptLines(input);
        host_.rebuildScript(script.script, specs, rotation);
        std::vector<ScriptLineRecord> lines;
        for (std::size_t index = 0; index < specs.size(); ++index) {
            const auto at = static_cast<std::int32_t>(index);
            const HostAddress line = host_.lineOf(script.script, at);
            const quillfold::plugin::SavedLine* same = heldAndLeftAsBuilt(script.script, at, line, specs[index]);
            const std::string original = same != nullptr ? same->text : specs[index].text;
            lines.push_back({line, original, expectedExpansion(original)});
        }
        liveStringsBefore_ += nonEmptyOriginals(lines);
        liveStringsBefore_ -= nonEmptyOriginals(script.lines);
        script.lines = std::move(lines);
    }

    // A record rebuilt at the index it had, with the command code it had and exactly the text
    // the module left in it, cannot be told from a line left alone by anything the module may
    // read: its held text still goes back, and the line counts as the old one.
    [[nodiscard]] static const quillfold::plugin::SavedLine* heldAndLeftAsBuilt(
        HostAddress script, std::int32_t index, HostAddress line, const quillfold::simhost::ScriptLineSpec& spec) {
        for (const quillfold::plugin::SavedLine& saved : quillfold::plugin::savedLines().held()) {
            if (saved.script == script && saved.index == index && saved.line == line && saved.code == spec.code &&
                saved.leftInLine() == spec.text) {
                return &saved;
            }
        }
        return nullptr;
    }

    [[nodiscard]] static std::size_t nonEmptyOriginals(const std::vector<ScriptLineRecord>& lines) {
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(),
                                                      [](const ScriptLineRecord& line) { return !line.original.empty(); }));
    }

    [[nodiscard]] HostAddress freshBlockMark() {
        const HostAddress mark = host_.allocate(1);
        host_.release(mark);
        return mark;
    }

    void announce(const Script& script, std::int32_t index, std::int32_t eventId, std::int32_t pageId) {
        const AccessAllowList allowed = allowedBeforeCall();
        const HostAddress regionStart = freshBlockMark();
        const HostAddress line = script.lines[static_cast<std::size_t>(index)].line;
        if (!onEventCommand(line, script.script, eventId, pageId, index)) fail("the callback returned false");
        const HostAddress regionEnd = freshBlockMark();

        if (!host_.faults().empty()) fail("accesses to unmapped host memory:\n" + describe(host_.faults()));
        if (!host_.misuses().empty()) fail("misuse of a host routine: " + host_.misuses().front());
        checkAccesses(allowed, regionStart, regionEnd);
        checkRoutineCalls();
        checkLineTexts();
        checkDialog();
        if (host_.peekWord(SimulatedHost::moduleSlotAddress) != 0) fail("the module's own slot was left holding a string");
        host_.forgetHistory();
    }

    // ---- What the binding may touch, from the host's state before a callback ----

    [[nodiscard]] AccessAllowList allowedBeforeCall() const {
        AccessAllowList allowed;
        for (const HostAddress location : {host::location::party, host::location::catalogA, host::location::catalogI,
                                           host::location::catalogF, host::location::gameWindow}) {
            allowed.read(location);
        }
        for (const HostAddress location :
             {host::location::gameState, host::location::actorList, host::location::databaseActors,
              host::location::currentMap, host::location::playerCharacter, host::location::dialogGate,
              host::location::catalogA, host::location::catalogI, host::location::catalogF, host::location::party,
              host::location::gameWindow}) {
            allowed.read(host_.variableOf(location));
        }
        allowGameState(allowed);
        allowGameWindow(allowed);
        allowed.read(SimulatedHost::moduleSlotAddress);
        for (const Script& script : scripts_) allowScript(allowed, script);
        return allowed;
    }

    void allowGameState(AccessAllowList& allowed) const {
        const HostAddress game = game_.gameState;
        allowed.readWrite(game + offset::variableCount).readWrite(game + offset::switchCount);
        allowed.read(game + offset::variableStore).read(game + offset::switchStore);
        for (const HostAddress store : {host_.variableStore(), host_.switchStore()}) {
            if (store != 0) allowed.readWrite(store, host_.blockSize(store));
        }
        for (const HostAddress actor : game_.actors) {
            allowed.read(actor + offset::methodTable).read(actor + offset::actorId);
            allowed.read(host_.peekWord(actor + offset::methodTable) + offset::methodHostActorName);
            allowed.readHostString(host_, actor + offset::actorTitle);
        }
        allowed.read(game_.currentMap + offset::mapEventList);
        for (const HostAddress event : game_.mapEvents) {
            allowed.read(event + offset::methodTable).read(event + offset::mapEventData);
        }
        for (const HostAddress data : game_.eventData) allowed.readHostString(host_, data + offset::eventDataName);
        for (const HostAddress entry : game_.catalogEntries) {
            allowed.readHostString(host_, entry + offset::catalogEntryName);
            allowed.readHostString(host_, entry + offset::catalogEntryDescription);
        }
    }

    void allowGameWindow(AccessAllowList& allowed) const {
        const HostAddress first = host_.objectOf(host::location::gameWindow);
        if (first == 0) return;
        allowed.read(first + offset::windowSecondRecord);
        allowed.read(host_.peekWord(first + offset::windowSecondRecord) + offset::windowHandle);
    }

    void allowScript(AccessAllowList& allowed, const Script& script) const {
        const HostAddress holder = host_.peekWord(script.script + offset::scriptLineHolder);
        const HostAddress list = host_.peekWord(holder + offset::lineHolderList);
        allowed.read(script.script + offset::scriptLineHolder).read(holder + offset::lineHolderList);
        allowed.read(list + offset::lineListArray).read(list + offset::lineListCount);
        allowed.read(host_.peekWord(list + offset::lineListArray), static_cast<std::uint32_t>(script.lines.size()) * 4);
        for (const ScriptLineRecord& line : script.lines) {
            allowed.read(line.line + offset::lineCommandCode);
            allowed.readHostString(host_, line.line + offset::lineText);
        }
    }

    // Blocks made during the callback (grown stores, strings the binding had set) lie in
    // [regionStart, regionEnd). They may be read; writes go only to grown stores, never into
    // a host string.
    void checkAccesses(const AccessAllowList& allowed, HostAddress regionStart, HostAddress regionEnd) const {
        struct Span {
            std::uint64_t begin, end;
        };
        std::vector<Span> madeStrings;
        for (const auto& call : host_.routineCalls()) {
            const bool madeString = call.routine == Routine::hostStringSet || call.routine == Routine::hostActorName;
            if (madeString && call.result != 0) {
                madeStrings.push_back({call.result - 8ULL, call.result + call.text.size() + 1ULL});
            }
        }
        for (const Access& access : host_.accesses()) {
            // The fresh blocks first: zeroing a grown store makes most of the accesses.
            const std::uint64_t begin = access.address;
            const std::uint64_t end = begin + access.size;
            const bool inFreshBlocks = regionStart <= begin && end <= regionEnd;
            const bool inMadeString = std::any_of(madeStrings.begin(), madeStrings.end(),
                                                  [&](const Span& span) { return begin < span.end && span.begin < end; });
            if (inFreshBlocks && (access.kind == AccessKind::read || !inMadeString)) continue;
            if (allowed.allows(access)) continue;
            fail("an access outside the fields the binding may touch: " + describe({access}));
        }
    }

    [[nodiscard]] const ScriptLineRecord* lineWithTextSlot(HostAddress slot) const {
        for (const Script& script : scripts_) {
            for (const ScriptLineRecord& line : script.lines) {
                if (line.line + offset::lineText == slot) return &line;
            }
        }
        return nullptr;
    }

    void checkRoutineCalls() const {
        const HostAddress game = game_.gameState;
        for (const auto& call : host_.routineCalls()) {
            switch (call.routine) {
                case Routine::hostStringRelease:
                case Routine::hostStringSet: {
                    if (call.first == SimulatedHost::moduleSlotAddress) break;
                    const ScriptLineRecord* line = lineWithTextSlot(call.first);
                    if (line == nullptr) fail("a host string was released or set outside every line's text slot");
                    if (call.routine == Routine::hostStringSet && call.text != line->original &&
                        call.text != line->expanded) {
                        fail("a line was given a text that was not read from it since it was built");
                    }
                    break;
                }
                case Routine::hostActorName:
                    if (call.third != SimulatedHost::moduleSlotAddress) fail("an actor's name went into a host slot");
                    break;
                case Routine::hostResize:
                    if (call.first != game + offset::variableStore && call.first != game + offset::switchStore) {
                        fail("a host block other than a store was resized");
                    }
                    break;
                case Routine::hostListEntry:
                case Routine::hostPartyMember: break;
            }
        }
    }

    void checkLineTexts() const {
        for (const Script& script : scripts_) {
            for (const ScriptLineRecord& line : script.lines) {
                const std::string text = host_.textOf(line.line);
                if (text != line.original && text != line.expanded) fail("a line holds a text not its own");
            }
        }
    }

    void checkDialog() const {
        if (!dialog_.gateOpen && !host_.messageBoxes().empty()) fail("a dialog was shown with the gate closed");
        const HostAddress owner = dialog_.childWindow ? rootWindowHandle : gameWindowHandle;
        for (const auto& box : host_.messageBoxes()) {
            if (box.owner != owner) fail("the dialog was not owned by the game's top-level window");
        }
        const std::size_t closes = dialog_.answer == host::windows::idYes ? 0 : host_.messageBoxes().size();
        if (host_.postedMessages().size() != closes) fail("the close requests do not match the answers");
        for (const auto& posted : host_.postedMessages()) {
            if (posted.window != owner || posted.message != host::windows::wmClose) fail("a wrong message was posted");
        }
    }

    SimulatedHost host_;
    DialogMode dialog_;
    quillfold::fuzz::InstalledGame game_;
    std::vector<Script> scripts_;
    std::size_t liveStringsBefore_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes input(data, size);
    HookRun run(input);
    run.announceFrom(input);
    run.finish();
    return 0;
}
