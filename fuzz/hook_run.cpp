// The hook on the simulated host, checked after every callback:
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

#include "fuzz/hook_run.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "expansion/escape_error.hpp"
#include "expansion/expand_line.hpp"
#include "fuzz/fuzz_game.hpp"
#include "host/host_records.hpp"
#include "host/window_constants.hpp"
#include "plugin/exports.hpp"
#include "plugin/message_hook.hpp"
#include "plugin/saved_lines.hpp"
#include "standin/code_pages.hpp"

namespace quillfold::fuzz {
namespace {

namespace offset = host::offset;
using host::HostAddress;
using simhost::Access;
using simhost::AccessAllowList;
using simhost::AccessKind;
using simhost::SimulatedHost;
using standin::Routine;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "hook run: %s\n", what.c_str());
    std::abort();
}

std::optional<std::string> expectedExpansion(const std::string& original, const expansion::LeadBytes& leadBytes) {
    std::string text = original;
    TableGame game(fuzzGame());
    try {
        expansion::expandLine(text, game, leadBytes);
    } catch (const expansion::EscapeError&) {
        return std::nullopt;
    }
    return text;
}

// A record rebuilt at the index it had, with the command code it had, holding a HostString
// at the very address the module left there with exactly the text the module left in it,
// cannot be told from a line left alone by anything the module may read: its held text still
// goes back, and the line counts as the old one.
const plugin::SavedLine* heldAndLeftAsBuilt(HostAddress script, std::int32_t index, HostAddress line,
                                            HostAddress string, const standin::ScriptLineSpec& built) {
    const plugin::SavedLine* found = nullptr;
    plugin::savedLines().forEachHeld([&](HostAddress heldBy, const std::vector<plugin::SavedLine>& lines) {
        if (heldBy != script) return;
        for (const plugin::SavedLine& saved : lines) {
            if (saved.index == index && saved.line == line && saved.code == built.code &&
                saved.leftString == string && saved.leftInLine() == built.text) {
                found = &saved;
            }
        }
    });
    return found;
}

template <typename Lines>
std::size_t nonEmptyOriginals(const Lines& lines) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](const auto& line) { return !line.original.empty(); }));
}

}  // namespace

HookRun::HookRun(const standin::HookScenario& scenario, std::uint32_t codePage) : scenario_(scenario) {
    host_.codePage = standin::ansiCodePage(codePage);
    leadBytes_ = standin::leadBytesOf(host_.codePage);
}

void HookRun::run(standin::Transcript* transcript) { standin::replayHookScenario(scenario_, *this, this, transcript); }

// As the module does while it loads; the list of held texts starts empty.
void HookRun::loadModule() {
    plugin::savedLines().clear();
    plugin::attachToHost();
}

std::uint8_t HookRun::announce(HostAddress line, HostAddress script, std::int32_t eventId, std::int32_t pageId,
                               std::int32_t lineIndex) {
    return onEventCommand(line, script, eventId, pageId, lineIndex) ? 1 : 0;
}

void HookRun::started(const standin::HookGame& game) {
    for (std::size_t at = 0; at < game.scripts.size(); ++at) {
        Script script{game.scripts[at], {}};
        const auto& lines = scenario_.scripts[at];
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const HostAddress line = host_.game.lineOf(script.script, static_cast<std::int32_t>(index));
            script.lines.push_back({line, lines[index].text, expectedExpansion(lines[index].text, leadBytes_)});
        }
        scripts_.push_back(std::move(script));
    }
    liveStringsBefore_ = host_.routines.liveHostStrings();
    host_.forgetHistory();
}

HostAddress HookRun::freshBlockMark() {
    const HostAddress mark = host_.memory.allocate(1);
    host_.memory.release(mark);
    return mark;
}

void HookRun::beforeCallback(const standin::HookGame& game, const standin::Announcement& /*announcement*/) {
    allowed_ = allowedBeforeCall(game.game);
    regionStart_ = freshBlockMark();
}

void HookRun::afterCallback(const standin::HookGame& game, const standin::Announcement& /*announcement*/,
                            std::uint8_t result) {
    if (result == 0) fail("the callback returned false");
    regionEnd_ = freshBlockMark();
    if (!host_.memory.faults().empty()) fail("accesses to unmapped host memory:\n" + describe(host_.memory.faults()));
    if (!host_.routines.misuses().empty()) fail("misuse of a host routine: " + host_.routines.misuses().front());
    checkAccesses();
    checkRoutineCalls(game.game);
    checkLineTexts();
    checkDialog();
    if (host_.memory.word(SimulatedHost::moduleSlotAddress) != 0) fail("the module's own slot was left holding a string");
    host_.forgetHistory();
}

// The host freed the script and built new lines in its blocks, the old records shifted by a
// rotation from the input.
void HookRun::afterMapChange(const standin::HookGame& /*game*/, const standin::MapChange& change) {
    Script& script = scripts_[change.script];
    std::vector<LineRecord> lines;
    for (std::size_t index = 0; index < change.lines.size(); ++index) {
        const auto at = static_cast<std::int32_t>(index);
        const HostAddress line = host_.game.lineOf(script.script, at);
        const HostAddress string = host_.memory.word(line + host::offset::lineText);
        const plugin::SavedLine* same = heldAndLeftAsBuilt(script.script, at, line, string, change.lines[index]);
        const std::string original = same != nullptr ? same->text : change.lines[index].text;
        lines.push_back({line, original, expectedExpansion(original, leadBytes_)});
    }
    liveStringsBefore_ += nonEmptyOriginals(lines);
    liveStringsBefore_ -= nonEmptyOriginals(script.lines);
    script.lines = std::move(lines);
}

void HookRun::finished(const standin::HookGame& /*game*/) {
    for (const Script& script : scripts_) {
        for (const LineRecord& line : script.lines) {
            if (host_.game.lineText(line.line) != line.original) fail("a line did not get its original text back");
        }
    }
    if (host_.routines.liveHostStrings() != liveStringsBefore_) fail("host strings were made and never released");
}

// ---- What the binding may touch, from the host's state before a callback ----

AccessAllowList HookRun::allowedBeforeCall(const standin::InstalledGame& game) const {
    AccessAllowList allowed;
    for (const host::FixedLocation& fixed : host::fixedLocations) {
        if (!fixed.readAtLoad) allowed.read(fixed.address);
        allowed.read(host_.game.variableOf(fixed.address));
    }
    allowGameState(allowed, game);
    allowGameWindow(allowed);
    allowed.read(SimulatedHost::moduleSlotAddress);
    for (const Script& script : scripts_) allowScript(allowed, script);
    return allowed;
}

void HookRun::allowGameState(AccessAllowList& allowed, const standin::InstalledGame& game) const {
    const HostAddress state = game.gameState;
    allowed.readWrite(state + offset::variableCount).readWrite(state + offset::switchCount);
    allowed.read(state + offset::variableStore).read(state + offset::switchStore);
    for (const HostAddress store : {host_.game.variableStore(), host_.game.switchStore()}) {
        if (store != 0) allowed.readWrite(store, host_.memory.blockSize(store));
    }
    for (const HostAddress actor : game.actors) {
        allowed.read(actor + offset::methodTable).read(actor + offset::actorId);
        allowed.read(host_.memory.word(actor + offset::methodTable) + offset::methodHostActorName);
        allowed.readHostString(host_.memory, actor + offset::actorTitle);
    }
    allowed.read(game.currentMap + offset::mapEventList);
    for (const HostAddress event : game.mapEvents) {
        allowed.read(event + offset::methodTable).read(event + offset::mapEventData);
    }
    for (const HostAddress data : game.eventData) allowed.readHostString(host_.memory, data + offset::eventDataName);
    for (const HostAddress entry : game.catalogEntries) {
        allowed.readHostString(host_.memory, entry + offset::catalogEntryName);
        allowed.readHostString(host_.memory, entry + offset::catalogEntryDescription);
    }
}

void HookRun::allowGameWindow(AccessAllowList& allowed) const {
    const HostAddress first = host_.game.objectOf(host::location::gameWindow);
    if (first == 0) return;
    allowed.read(first + offset::windowSecondRecord);
    allowed.read(host_.memory.word(first + offset::windowSecondRecord) + offset::windowHandle);
}

void HookRun::allowScript(AccessAllowList& allowed, const Script& script) const {
    const HostAddress holder = host_.memory.word(script.script + offset::scriptLineHolder);
    const HostAddress list = host_.memory.word(holder + offset::lineHolderList);
    allowed.read(script.script + offset::scriptLineHolder).read(holder + offset::lineHolderList);
    allowed.read(list + offset::lineListArray).read(list + offset::lineListCount);
    allowed.read(host_.memory.word(list + offset::lineListArray),
                 static_cast<std::uint32_t>(script.lines.size()) * host::stride::lineEntry);
    for (const LineRecord& line : script.lines) {
        allowed.read(line.line + offset::lineCommandCode);
        allowed.readHostString(host_.memory, line.line + offset::lineText);
    }
}

// Blocks made during the callback (grown stores, strings the binding had set) lie in
// [regionStart, regionEnd). They may be read; writes go only to grown stores, never into a
// host string.
void HookRun::checkAccesses() const {
    const auto& madeStrings = host_.routines.stringsMade();
    for (const Access& access : host_.memory.accesses()) {
        // The fresh blocks first: zeroing a grown store makes most of the accesses.
        const std::uint64_t begin = access.address;
        const std::uint64_t end = begin + access.size;
        const bool inFreshBlocks = regionStart_ <= begin && end <= regionEnd_;
        // Only a write needs the search of the strings made: reads of fresh blocks are all fine.
        const auto inMadeString = [&] {
            return std::any_of(madeStrings.begin(), madeStrings.end(),
                               [&](const auto& span) { return begin < span.end && span.begin < end; });
        };
        if (inFreshBlocks && (access.kind == AccessKind::read || !inMadeString())) continue;
        if (allowed_.allows(access)) continue;
        fail("an access outside the fields the binding may touch: " + simhost::describe({access}));
    }
}

const HookRun::LineRecord* HookRun::lineWithTextSlot(HostAddress slot) const {
    for (const Script& script : scripts_) {
        for (const LineRecord& line : script.lines) {
            if (line.line + offset::lineText == slot) return &line;
        }
    }
    return nullptr;
}

void HookRun::checkRoutineCalls(const standin::InstalledGame& game) const {
    for (const auto& call : host_.calls.routineCalls()) {
        switch (call.routine) {
            case Routine::hostStringRelease:
            case Routine::hostStringSet: {
                if (call.first == SimulatedHost::moduleSlotAddress) break;
                const LineRecord* line = lineWithTextSlot(call.first);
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
                if (call.first != game.gameState + offset::variableStore &&
                    call.first != game.gameState + offset::switchStore) {
                    fail("a host block other than a store was resized");
                }
                break;
            case Routine::hostListEntry:
            case Routine::hostPartyMember: break;
        }
    }
}

void HookRun::checkLineTexts() const {
    for (const Script& script : scripts_) {
        for (const LineRecord& line : script.lines) {
            const std::string text = host_.game.lineText(line.line);
            if (text != line.original && text != line.expanded) fail("a line holds a text not its own");
        }
    }
}

void HookRun::checkDialog() const {
    const standin::DialogMode& dialog = scenario_.dialog;
    const auto& boxes = host_.windows.messageBoxes();
    if (!dialog.gateOpen && !boxes.empty()) fail("a dialog was shown with the gate closed");
    const HostAddress owner = dialog.childWindow ? standin::rootWindowHandle : standin::gameWindowHandle;
    for (const auto& box : boxes) {
        if (box.owner != owner) fail("the dialog was not owned by the game's top-level window");
    }
    const std::size_t closes = dialog.answer == host::windows::idYes ? 0 : boxes.size();
    if (host_.windows.postedMessages().size() != closes) fail("the close requests do not match the answers");
    for (const auto& posted : host_.windows.postedMessages()) {
        if (posted.window != owner || posted.message != host::windows::wmClose) fail("a wrong message was posted");
    }
}

}  // namespace quillfold::fuzz
