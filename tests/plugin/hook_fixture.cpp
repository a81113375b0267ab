/*
 * Sets up a simulated game for the message tests, hands its script lines to the module's callback
 * and works out from the host's logs what the module did. Whatever builds or changes a script also
 * records each line's text slot and its current unexpanded text in two maps, and the checks
 * compare the host's calls and memory with these. A test builds its script, clears the history
 * where earlier work would disturb the check, announces lines and then asks for the results. The
 * module's saved lines live outside the fixture and are therefore emptied at both ends of a test.
 */
#include "hook_fixture.hpp"

#include <algorithm>

#include "plugin/exports.hpp"
#include "plugin/message_hook.hpp"
#include "simhost/access_allow_list.hpp"
#include "host/host_records.hpp"

namespace quillfold::testing {

HookTest::HookTest() {
    std::vector<std::int32_t> variables(20, 0);
    // Variable ids count from 1, so index 11 is the variable that \V[12] shows.
    variables[11] = goldValue;
    host.game.setGameState(variables, {1, 0, 2});
    host.game.addActor(simhost::ActorSpec{1, "Alex", "Hero", std::nullopt});
    host.game.openDialogGate();
    host.windows.addWindow(gameWindowHandle);
    host.game.setGameWindow(gameWindowHandle);
    // Texts left by an earlier test would belong to another host's addresses, so they go before
    // the module is attached to this one.
    plugin::savedLines().clear();
    plugin::attachToHost();
    // Comes last, so that the accesses and calls of the setup do not appear in a test's log.
    host.forgetHistory();
}

// The held texts name lines of the host that ends with this fixture.
HookTest::~HookTest() { plugin::savedLines().clear(); }

HostAddress HookTest::addScript(const std::vector<ScriptLineSpec>& lines) {
    const HostAddress script = host.game.addScript(lines);
    // Records the address of the text slot, not just of the line, because the host's string
    // routines are logged with the slot they were given.
    for (std::int32_t index = 0; index < static_cast<std::int32_t>(lines.size()); ++index) {
        const HostAddress line = host.game.lineOf(script, index);
        lineOfTextSlot_[line + host::offset::lineText] = line;
        builtText_[line] = lines[static_cast<std::size_t>(index)].text;
    }
    return script;
}

void HookTest::announce(HostAddress script, std::int32_t index, std::int32_t eventId) {
    EXPECT_TRUE(onEventCommand(host.game.lineOf(script, index), script, eventId, pageId, index));
}

namespace {

// The simulated host leaves at least this many bytes unmapped after each block it hands out.
constexpr HostAddress unmappedAfterEveryBlock = 16;

// Follows two pointers, from the script to its line holder and from there to the list with the
// count and the entry array. Neither is checked for zero.
HostAddress lineListOf(const simhost::SimulatedHost& host, HostAddress script) {
    return host.memory.word(host.memory.word(script + host::offset::scriptLineHolder) + host::offset::lineHolderList);
}

}  // namespace

HostAddress HookTest::lineOf(HostAddress script, std::int32_t index) const { return host.game.lineOf(script, index); }

// The count comes from host memory at the time of the call, so the result follows a script that
// was shortened or rebuilt.
std::vector<std::string> HookTest::textsOf(HostAddress script) const {
    std::vector<std::string> texts;
    const auto count = static_cast<std::int32_t>(host.memory.word(lineListOf(host, script) + host::offset::lineListCount));
    for (std::int32_t index = 0; index < count; ++index) texts.push_back(host.game.lineText(host.game.lineOf(script, index)));
    return texts;
}

// Walks the same lines as textsOf() but takes the recorded texts, so equal results mean that no
// expansion is left in the script. A line that was never recorded makes at() throw.
std::vector<std::string> HookTest::scriptTextsOf(HostAddress script) const {
    std::vector<std::string> texts;
    const auto count = static_cast<std::int32_t>(host.memory.word(lineListOf(host, script) + host::offset::lineListCount));
    for (std::int32_t index = 0; index < count; ++index) texts.push_back(builtText_.at(host.game.lineOf(script, index)));
    return texts;
}

// The script addresses are dropped, so the texts of several held scripts run together in one list.
std::vector<std::string> HookTest::heldTexts() {
    std::vector<std::string> texts;
    plugin::savedLines().forEachHeld([&texts](HostAddress, const std::vector<plugin::SavedLine>& lines) {
        for (const auto& saved : lines) texts.push_back(saved.text);
    });
    return texts;
}

// A release counts as a write just like a set. Each line appears once, at its first write:
// releasing and then setting the same slot gives one entry.
std::vector<HostAddress> HookTest::linesWritten() const {
    std::vector<HostAddress> lines;
    for (const auto& call : host.calls.routineCalls()) {
        if (call.routine != simhost::Routine::hostStringSet && call.routine != simhost::Routine::hostStringRelease) {
            continue;
        }
        // The lookups' own slot holds an actor's name while it is read; it is no write to a line.
        if (call.first == simhost::SimulatedHost::moduleSlotAddress) continue;
        // A slot that belongs to no recorded line becomes address 0, which
        // expectOnlyOwnTextsRestored() reports as an error.
        const auto found = lineOfTextSlot_.find(call.first);
        const HostAddress line = found == lineOfTextSlot_.end() ? 0 : found->second;
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
    return lines;
}

// Needs a history that starts after the message was expanded: a logged set of "Gold 350" for a
// line built as "Gold \V[12]" would fail here.
void HookTest::expectOnlyOwnTextsRestored() const {
    for (const auto& call : host.calls.callsOf(simhost::Routine::hostStringSet)) {
        const auto found = lineOfTextSlot_.find(call.first);
        ASSERT_NE(found, lineOfTextSlot_.end()) << "a text was set into a slot that is no line's text";
        EXPECT_EQ(call.text, builtText_.at(found->second)) << "a line got a text it was not read from";
    }
    // The loop above sees only sets. This one also catches a line whose text was released and not
    // set again, by comparing what the host holds now.
    for (const HostAddress line : linesWritten()) {
        EXPECT_NE(line, 0u) << "a slot that is no line's text was released";
        if (line != 0) {
            EXPECT_EQ(host.game.lineText(line), builtText_.at(line));
        }
    }
}

// Turns read addresses back into entry indexes, in access order and with repeats. With a count of
// 3, an index of 3 or more is a read past the end. The count is the one in host memory now, not
// the one the script was built with.
std::vector<std::int32_t> HookTest::lineEntriesRead(HostAddress script) const {
    const HostAddress list = lineListOf(host, script);
    const HostAddress array = host.memory.word(list + host::offset::lineListArray);
    const auto count = static_cast<std::int32_t>(host.memory.word(list + host::offset::lineListCount));
    std::vector<std::int32_t> indexes;
    for (const auto& access : host.memory.accesses()) {
        // Reads in the unmapped gap after the array count too: they must never happen.
        if (access.kind == simhost::AccessKind::read && access.address >= array &&
            access.address < array + static_cast<HostAddress>(count) * host::stride::lineEntry + unmappedAfterEveryBlock) {
            indexes.push_back(static_cast<std::int32_t>((access.address - array) / host::stride::lineEntry));
        }
    }
    return indexes;
}

// Tests two byte ranges for overlap, for reads and writes alike. With a slot at 100, one byte at
// 102 touches it, while four bytes at 96 end just before it.
bool HookTest::textSlotTouched(HostAddress line) const {
    const HostAddress slot = line + host::offset::lineText;
    return std::any_of(host.memory.accesses().begin(), host.memory.accesses().end(), [slot](const simhost::Access& access) {
        return access.address < slot + 4 && slot < access.address + access.size;
    });
}

void HookTest::setVariable(std::int32_t id, std::int32_t value) {
    host.game.setVariable(id, value);
}

// If the new line has another address, the old line's records stay, so a late write to it is still
// recognised.
HostAddress HookTest::replaceLine(HostAddress script, std::int32_t index, const ScriptLineSpec& lineSpec) {
    const HostAddress line = host.game.replaceLine(script, index, lineSpec);
    lineOfTextSlot_[line + host::offset::lineText] = line;
    builtText_[line] = lineSpec.text;
    return line;
}

void HookTest::setLineCount(HostAddress script, std::int32_t count) {
    host.game.setLineCount(script, count);
}

void HookTest::rebuildScript(HostAddress script, const std::vector<ScriptLineSpec>& lines) {
    host.game.rebuildScript(script, lines);
    for (std::int32_t index = 0; index < static_cast<std::int32_t>(lines.size()); ++index) {
        const HostAddress line = host.game.lineOf(script, index);
        lineOfTextSlot_[line + host::offset::lineText] = line;
        builtText_[line] = lines[static_cast<std::size_t>(index)].text;
    }
}

// Line and slot stay the same, so only the expected text changes: from here on the host's new text
// is the one that must survive.
void HookTest::setTextByHost(HostAddress script, std::int32_t index, const std::string& text) {
    const HostAddress line = host.game.lineOf(script, index);
    host.game.setSlotText(line + host::offset::lineText, text);
    builtText_[line] = text;
}

void HookTest::expectCleanRun() const {
    // Compared as text, so that a failure prints the faulty accesses themselves.
    EXPECT_EQ(simhost::describe(host.memory.faults()), "") << "accesses to unmapped host memory";
    EXPECT_TRUE(host.routines.misuses().empty()) << (host.routines.misuses().empty() ? "" : host.routines.misuses().front());
}

}  // namespace quillfold::testing
