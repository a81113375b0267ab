// The scenario runner: one scenario per run, named on the command line, each building its
// game in the stand-in host, loading the real module and announcing commands as the host's
// loader does. Exit code 0 when every expectation held. The dialog scenarios wait for their
// box to be answered from outside (the test driver presses the key under X).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host_layout.hpp"
#include "host/host_port.hpp"
#include "host/host_records.hpp"
#include "standin/game_builder.hpp"
#include "tests/windows/box_watch.hpp"
#include "tests/windows/checks.hpp"
#include "winhost/game_window.hpp"
#include "winhost/guarded_memory.hpp"
#include "winhost/plugin_module.hpp"
#include "winhost/windows_host.hpp"

namespace quillfold::windows_tests {
namespace {

using expansion::Catalog;
using host::codeMessageLine;
using host::codeShowMessage;
using standin::codeOtherCommand;
using standin::GameBuilder;
using standin::ScriptLineSpec;
using winhost::GameWindow;
using winhost::HostAddress;
using winhost::PluginModule;
using winhost::WindowsHost;

constexpr std::uint8_t callbackTrue = 1;

// The game that every scenario starts from: the dialog gate open, a game window record
// without a window.
void buildGame(GameBuilder& game) {
    game.openDialogGate();
    game.setGameWindow(0);
    for (std::int32_t id = 1; id <= 12; ++id) game.setVariable(id, id * 10);
    game.setVariable(12, 350);
    game.setVariable(3, -42);
    game.setSwitch(1, 0);
    game.setSwitch(2, 1);
    const auto alex = game.addActor({1, "Alex", "Hero"});
    game.addActor({2, "Brian", "\x01"});
    game.addDefaultActor(2, "Knight");
    game.addPartyMember(alex);
    game.addMapEvent(5, "Chest");
    game.placePlayerCharacter(9);
    game.addCatalogEntry(Catalog::catalogA, 3, "Potion", "Heals 50");
    game.addCatalogEntry(Catalog::catalogI, 4, "Sword", "Sharp");
    game.addCatalogEntry(Catalog::catalogF, 2, "Fire");
}

std::string announceWhat(const char* what, std::size_t index) {
    return std::string(what) + " at line " + std::to_string(index);
}

std::string textOf(const GameBuilder& game, HostAddress script, std::size_t index) {
    return game.lineText(game.lineOf(script, static_cast<std::int32_t>(index)));
}

void expectLines(Checks& checks, const GameBuilder& game, HostAddress script, const std::vector<std::string>& expected,
                 const char* when) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        checks.expectBytes(textOf(game, script, i), expected[i],
                           std::string(when) + ", text of line " + std::to_string(i));
    }
}

std::vector<std::string> textsOf(const std::vector<ScriptLineSpec>& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text);
    return texts;
}

std::uint8_t announce(PluginModule& module, const GameBuilder& game, HostAddress script, std::size_t index,
                      std::int32_t eventId = 1, std::int32_t pageId = 1) {
    const auto lineIndex = static_cast<std::int32_t>(index);
    return module.announce(game.lineOf(script, lineIndex), script, eventId, pageId, lineIndex);
}

// Every call of each host routine, as counts.
std::vector<std::size_t> callsPerRoutine(const standin::HostCallLog& log) {
    std::vector<std::size_t> counts;
    for (const auto routine : {standin::Routine::hostListEntry, standin::Routine::hostResize,
                               standin::Routine::hostStringRelease, standin::Routine::hostStringSet,
                               standin::Routine::hostPartyMember, standin::Routine::hostActorName}) {
        counts.push_back(log.callsOf(routine).size());
    }
    return counts;
}

// A two-line message expanded in place and restored at the next command, then a message that
// reaches every host routine and record kind through the real calls.
int messageScenario() {
    Checks checks;
    WindowsHost host;
    GameBuilder& game = host.game;
    buildGame(game);

    struct Case {
        std::string text;
        std::string expanded;
    };
    const std::vector<Case> lookups{
        {"\\V[12] \\v[3]", "350 -42"},
        {"\\V[40]", "0"},  // beyond the store of 12: grown through hostResize, zero-filled
        {"\\b[2]\\b[1]", "10"},
        {"\\N[1]/\\n[2]", "Alex/Brian"},
        {"\\D[1]/\\d[2]", "Hero/Knight"},  // actor 2's title is the marker: its default title
        {"\\E[5] \\e[9]", "Chest Alex"},   // 9 is the player's character: party member 0
        {"\\a[3]: \\A[3]", "Potion: Heals 50"},
        {"\\i[4]: \\I[4]", "Sword: Sharp"},
        {"\\F[2]\\nend", "Fire\nend"},
        {"\\N[77]\\E[77]", "\\N[77]\\E[77]"},  // no such actor or event: escapes stay
    };

    std::vector<ScriptLineSpec> lines{
        {codeOtherCommand, ""},
        {codeShowMessage, "Gold: \\V[12]"},
        {codeMessageLine, "Hero: \\N[1]"},
        {codeOtherCommand, "keep"},
    };
    const std::size_t lookupStart = lines.size();
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        lines.push_back({i == 0 ? codeShowMessage : codeMessageLine, lookups[i].text});
    }
    const std::size_t afterLookups = lines.size();
    lines.push_back({codeOtherCommand, ""});
    const HostAddress script = game.addScript(lines);
    const std::vector<std::string> original = textsOf(lines);

    PluginModule module;
    const auto version = module.linkVersionBytes();
    checks.expect(version == std::array<std::uint8_t, 4>{2, 0, 0, 0}, "linkVersion reads 02 00 00 00");

    const std::size_t liveAtStart = host.routines.liveHostStrings();
    checks.expectEqual(announce(module, game, script, 0), callbackTrue, announceWhat("result", 0));
    expectLines(checks, game, script, original, "after a plain command");

    checks.expectEqual(announce(module, game, script, 1), callbackTrue, announceWhat("result", 1));
    std::vector<std::string> expanded = original;
    expanded[1] = "Gold: 350";
    expanded[2] = "Hero: Alex";
    expectLines(checks, game, script, expanded, "after the two-line message");
    checks.expectEqual(host.routines.liveHostStrings(), liveAtStart, "live strings after the expansion");

    checks.expectEqual(announce(module, game, script, 3), callbackTrue, announceWhat("result", 3));
    expectLines(checks, game, script, original, "after the next command");
    checks.expectEqual(host.routines.liveHostStrings(), liveAtStart, "live strings after the restore");

    checks.expectEqual(announce(module, game, script, lookupStart), callbackTrue, announceWhat("result", lookupStart));
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        checks.expectBytes(textOf(game, script, lookupStart + i), lookups[i].expanded, "lookup line " + std::to_string(i));
    }
    checks.expectEqual(game.variableCount(), 40, "variable entries after reading variable 40");
    for (std::int32_t id = 13; id <= 40; ++id)
        checks.expectEqual(game.variable(id), 0, "grown variable " + std::to_string(id));
    checks.expectEqual(game.variable(12), 350, "variable 12 kept through the growth");

    checks.expectEqual(announce(module, game, script, afterLookups), callbackTrue, announceWhat("result", afterLookups));
    expectLines(checks, game, script, original, "after the lookup message was restored");
    checks.expectEqual(host.routines.liveHostStrings(), liveAtStart, "live strings at the end");

    const std::vector<std::size_t> calls = callsPerRoutine(host.log);
    checks.expect(std::ranges::all_of(calls, [](std::size_t count) { return count > 0; }),
                  "every host routine was reached through its thunk");
    return checks.exitCode();
}

enum class WindowKind { none, topLevel, child };

// The dialog scenarios' message command stands at this line index, as the demo game's faulty
// message does: dialog-no, at the demo's map event 5, page 1, shows the box that the manuals'
// picture docs/dialog.png is taken from.
constexpr std::int32_t messageLineIndex = 7;

struct DialogCase {
    WindowKind window;
    bool gateOpen;
    bool answeredNo;
    std::int32_t eventId;
    std::int32_t pageId;
    std::string location;  // as the report names it for a message command at messageLineIndex
};

const std::string reportedError =
    "Error occured while parsing text!\n\xBB"
    "Missing closing bracket \xBB]\xAB!\xAB";

// A message whose second line is malformed: the report goes up in a box over the game window
// (or not, with the gate closed), and the answer decides whether the window is asked to close.
int dialogScenario(const DialogCase& dialog) {
    Checks checks;
    WindowsHost host;
    GameBuilder& game = host.game;
    buildGame(game);
    if (dialog.gateOpen) {
        game.openDialogGate();
    } else {
        game.closeDialogGate();
    }
    const GameWindow window(dialog.window == WindowKind::child ? GameWindow::Style::child
                                                               : GameWindow::Style::topLevel);
    game.setGameWindow(dialog.window == WindowKind::none ? 0 : winhost::addressOf(window.handle()));

    // The message at line index 7, where the demo game's faulty message stands.
    std::vector<ScriptLineSpec> lines(static_cast<std::size_t>(messageLineIndex), ScriptLineSpec{codeOtherCommand, ""});
    lines.insert(lines.end(), {{codeShowMessage, "Gold: \\V[12]"},
                               {codeMessageLine, "Bad: \\V[3"},
                               {codeMessageLine, "Hero: \\N[1]"},
                               {codeOtherCommand, ""}});
    const HostAddress script = game.addScript(lines);
    const std::vector<std::string> original = textsOf(lines);
    PluginModule module;
    const std::size_t liveAtStart = host.routines.liveHostStrings();

    BoxWatch watch(dialog.gateOpen ? BoxWatch::Answer::fromOutside : BoxWatch::Answer::yesAtOnce);
    checks.expectEqual(announce(module, game, script, messageLineIndex, dialog.eventId, dialog.pageId), callbackTrue,
                       "result after the error");
    const BoxSeen box = watch.finish();

    std::vector<std::string> partly = original;
    partly[static_cast<std::size_t>(messageLineIndex)] = "Gold: 350";
    expectLines(checks, game, script, partly, "after the malformed message");

    const HWND expectedOwner = dialog.window == WindowKind::none ? nullptr : window.root();
    checks.expect(box.found == dialog.gateOpen, dialog.gateOpen ? "the box was shown" : "no box with the gate closed");
    if (dialog.gateOpen && box.found) {
        checks.expectBytes(
            box.text, "An error has occured:\r\n" + reportedError + "\r\n" + dialog.location + ".\r\nContinue game?",
            "the box's text");
        checks.expect(box.owner == expectedOwner, "the box is owned by the game's root window (or by none)");
        checks.expect(expectedOwner == nullptr || box.ownerDisabled, "the owner is disabled while the box is open");
    }

    const bool closeExpected = dialog.gateOpen && dialog.answeredNo && dialog.window != WindowKind::none;
    checks.expectEqual(winhost::takeCloseRequests(window.root()), closeExpected ? 1 : 0,
                       "close requests to the root window");
    if (dialog.window == WindowKind::child) {
        checks.expectEqual(winhost::takeCloseRequests(window.handle()), 0, "close requests to the child window");
    }

    checks.expectEqual(announce(module, game, script, messageLineIndex + 3, dialog.eventId, dialog.pageId),
                       callbackTrue, "result of the next command");
    expectLines(checks, game, script, original, "after the next command");
    checks.expectEqual(host.routines.liveHostStrings(), liveAtStart, "live strings after the restore");
    return checks.exitCode();
}

// A command that is not a message, with nothing saved, reads only its command code: the rest
// of the line and the whole script sit on pages that fault on any access.
int fastPathScenario() {
    Checks checks;
    winhost::reportFaultsAndExit();
    WindowsHost host;
    GameBuilder& game = host.game;
    buildGame(game);
    const HostAddress script = game.addScript({{codeShowMessage, "Gold: \\V[12]"}, {codeOtherCommand, ""}});
    PluginModule module;

    // A message and the command after it: afterwards nothing is saved.
    announce(module, game, script, 0);
    announce(module, game, script, 1);
    checks.expectBytes(textOf(game, script, 0), "Gold: \\V[12]", "the message restored");

    const std::size_t liveBefore = host.routines.liveHostStrings();
    const std::vector<std::size_t> callsBefore = callsPerRoutine(host.log);
    const HostAddress noAccessScript = winhost::noAccessAddress();
    for (const std::int32_t code : {codeOtherCommand, codeMessageLine, 0}) {
        const HostAddress line = winhost::bytesBeforeNoAccess(host::offset::lineCommandCode.bytes + 4);
        winhost::writeWord(line + host::offset::lineCommandCode, static_cast<std::uint32_t>(code));
        checks.expectEqual(module.announce(line, noAccessScript, 1, 1, 3), callbackTrue,
                           "result for command code " + std::to_string(code));
    }
    checks.expect(callsPerRoutine(host.log) == callsBefore, "no host routine called on the fast path");
    checks.expectEqual(host.routines.liveHostStrings(), liveBefore, "live strings on the fast path");
    return checks.exitCode();
}

// Long play: a message of 4,200 lines, then one-line messages of 100,000 scripts that no
// command of their own follows, as scripts freed by map changes leave them. Every callback
// returns, at most the bound's worth of scripts hold texts, and the scripts announced last
// get their texts back while the long message was given up whole.
int longPlayScenario() {
    Checks checks;
    WindowsHost host;
    host.log.keepHistory(false);
    GameBuilder& game = host.game;
    buildGame(game);
    constexpr std::int32_t longMessageLines = 4200;
    std::vector<ScriptLineSpec> lines{{codeShowMessage, "Gold: \\V[12]"}};
    lines.resize(longMessageLines, ScriptLineSpec{codeMessageLine, "Hero: \\N[1]"});
    lines.push_back({codeOtherCommand, ""});
    const HostAddress longScript = game.addScript(lines);
    PluginModule module;

    checks.expectEqual(announce(module, game, longScript, 0), callbackTrue, "the long message");
    constexpr std::size_t others = 100'000;
    constexpr std::size_t heldScriptLimit = 4096;
    std::vector<HostAddress> scripts;
    for (std::size_t made = 0; made < others; ++made) {
        const HostAddress script = game.addScript({{codeShowMessage, "Door: \\b[2]"}, {codeOtherCommand, ""}});
        scripts.push_back(script);
        if (announce(module, game, script, 0) != callbackTrue) checks.expect(false, "a one-line message's result");
    }
    checks.expectEqual(announce(module, game, longScript, longMessageLines), callbackTrue,
                       "the long message's next command");
    checks.expectBytes(textOf(game, longScript, 0), "Gold: 350", "the long message was given up: its first line");
    checks.expectBytes(textOf(game, longScript, longMessageLines - 1), "Hero: Alex",
                       "the long message was given up whole: its last line");
    for (std::size_t at = 0; at < others; ++at) {
        announce(module, game, scripts[at], 1);
        const bool held = at >= others - heldScriptLimit;
        if (textOf(game, scripts[at], 0) != (held ? "Door: \\b[2]" : "Door: 1")) {
            checks.expect(false, "script " + std::to_string(at) + (held ? " got its text back" : " gave its text up"));
        }
    }
    return checks.exitCode();
}

// The host program places the host's fixed addresses inside its own executable image, as the
// interpreter does: the port's load test, asked here in the same process, finds each of them,
// and the module loaded after it is bound.
int hostImageScenario() {
    Checks checks;
    WindowsHost host;
    GameBuilder& game = host.game;
    buildGame(game);
    for (const host::FixedLocation& fixed : host::fixedLocations) {
        checks.expect(host::port::isImageWord(fixed.address),
                      std::string(fixed.name) + " is a readable word of the program's image");
    }
    for (const host::HostRoutineAddress& routine : host::routineAddresses) {
        checks.expect(host::port::isImageCode(routine.address),
                      std::string(routine.name) + " is executable code of the program's image");
    }
    const HostAddress script = game.addScript({{codeShowMessage, "Gold: \\V[12]"}, {codeOtherCommand, ""}});
    PluginModule module;
    checks.expectEqual(announce(module, game, script, 0), callbackTrue, announceWhat("result", 0));
    checks.expectBytes(textOf(game, script, 0), "Gold: 350", "the message expanded by the bound module");
    checks.expectEqual(announce(module, game, script, 1), callbackTrue, announceWhat("result", 1));
    checks.expectBytes(textOf(game, script, 0), "Gold: \\V[12]", "the message restored");
    return checks.exitCode();
}

// The characters of a code page that the code page scenario writes its lines with.
struct CodePageCharacters {
    std::uint32_t codePage;
    std::string endsIn5C;  // a character whose second byte is 0x5C
    std::string endsIn5D;  // and one whose second byte is 0x5D
    std::string plain;     // one whose second byte is neither
};

// In Korean (949) no character ends in 0x5C or 0x5D; a lead byte before one is still read
// with it, as Windows reads it. In 1252 the same bytes are three characters of one byte.
CodePageCharacters charactersOf(std::uint32_t codePage) {
    switch (codePage) {
        case 932: return {932, "\x83\x5C", "\x83\x5D", "\x83\x68"};     // ソ ゾ ド
        case 936: return {936, "\xBB\x5C", "\xE0\x5D", "\xC4\xE3"};     // 籠 郵 你
        case 950: return {950, "\xA5\x5C", "\xA5\x5D", "\xA4\xA4"};     // 功 包 中
        case 949: return {949, "\xB0\x5C", "\xB0\x5D", "\xB0\xA1"};     // 가
        default: return {codePage, "\x95\x5C", "\x83\x5D", "\xE9"};
    }
}

struct CodePageCase {
    std::string text;
    std::string shown;          // the line while the message is shown
    const char* error = nullptr;  // the error the box names, when the line is left as it is
};

std::vector<CodePageCase> codePageCases(const CodePageCharacters& c) {
    const std::string word = c.endsIn5C + c.plain + c.endsIn5C;  // as ソードソ
    if (c.codePage == 1252) {
        // Byte by byte, as ever: every 0x5C is a backslash.
        return {{"\\V[12]" + c.endsIn5C, "", "Missing closing bracket"},
                {"\x83\\V[12]", "\x83" "350"},
                {"\\V[3" + c.endsIn5D, "-42"},
                {"\\N[1]" + c.plain, "Alex" + c.plain}};
    }
    return {
        {word + "\\V[12]", word + "350"},
        {"\\V[12]" + word, "350" + word},
        {c.plain + c.endsIn5C, c.plain + c.endsIn5C},  // at the end of the line
        {"\\N[3]", c.endsIn5C + "350"},                // a value that holds it, and an escape after it
        {c.endsIn5C + "\\V[3", "", "Missing closing bracket"},
        {c.endsIn5C + "\\V[0]", "", "Pointing to zero or below"},
        {c.endsIn5C + "\\[", "", "Missing token before opening bracket"},
        {"\x83\\V[12]", "\x83\\V[12]"},  // a lead byte right before an ASCII 0x5C
        {c.endsIn5C + "\\n" + c.endsIn5C, c.endsIn5C + "\n" + c.endsIn5C},
        {"\\V[3" + c.endsIn5D + c.plain, "", "Missing closing bracket"},
        {"\\V[3]" + c.endsIn5D, "-42" + c.endsIn5D},
    };
}

// The DLL in the code page of the Windows it runs in (Wine's from LC_ALL): each line of a
// message as it is shown, or the error the box names with the line left as it was, and every
// line restored at the next command.
int codePageScenario(std::uint32_t expectedCodePage) {
    Checks checks;
    checks.expectEqual(static_cast<std::uint32_t>(GetACP()), expectedCodePage, "the process's ANSI code page");
    const CodePageCharacters characters = charactersOf(expectedCodePage);
    WindowsHost host;
    GameBuilder& game = host.game;
    buildGame(game);
    game.addActor({3, characters.endsIn5C + "\\V[12]", "Mage"});
    PluginModule module;
    for (const CodePageCase& line : codePageCases(characters)) {
        const HostAddress script = game.addScript({{codeShowMessage, line.text}, {codeOtherCommand, ""}});
        BoxWatch watch(BoxWatch::Answer::yesAtOnce);
        checks.expectEqual(announce(module, game, script, 0), callbackTrue, "the message's result");
        const BoxSeen box = watch.finish();
        const std::string what = "the message " + line.text;
        if (line.error != nullptr) {
            checks.expect(box.found && box.text.find(line.error) != std::string::npos, what + " names its error");
            checks.expectBytes(textOf(game, script, 0), line.text, what + ", left as it was");
        } else {
            checks.expect(!box.found, what + " shows no box");
            checks.expectBytes(textOf(game, script, 0), line.shown, what + ", shown");
        }
        announce(module, game, script, 1);
        checks.expectBytes(textOf(game, script, 0), line.text, what + ", restored");
    }
    return checks.exitCode();
}

struct Scenario {
    const char* name;
    std::function<int()> run;
};

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all{
        {"message", messageScenario},
        {"dialog-no",
         [] {
             return dialogScenario({WindowKind::topLevel, true, true, 5, 1, "...at map event 5, page 1, line 8"});
         }},
        {"dialog-yes",
         [] {
             return dialogScenario({WindowKind::topLevel, true, false, 4, 2, "...at map event 4, page 2, line 8"});
         }},
        {"dialog-child-no",
         [] {
             return dialogScenario({WindowKind::child, true, true, -12, 3, "...at common event 12, line 8"});
         }},
        {"dialog-unowned-no",
         [] {
             return dialogScenario({WindowKind::none, true, true, 0, 7, "...at an unknown or battle event, line 8"});
         }},
        {"gate-closed",
         [] {
             return dialogScenario({WindowKind::topLevel, false, true, 4, 2, "...at map event 4, page 2, line 8"});
         }},
        {"fast-path", fastPathScenario},
        {"long-play", longPlayScenario},
        {"host-image", hostImageScenario},
    };
    return all;
}

}  // namespace
}  // namespace quillfold::windows_tests

int main(int argc, char** argv) {
    using quillfold::windows_tests::scenarios;
    if (argc == 3 && std::strcmp(argv[1], "code-page") == 0) {
        return quillfold::windows_tests::codePageScenario(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    }
    if (argc == 2) {
        for (const auto& scenario : scenarios()) {
            if (std::strcmp(scenario.name, argv[1]) == 0) return scenario.run();
        }
    }
    std::fprintf(stderr, "usage: quillfold_scenarios <scenario>; scenarios:");
    for (const auto& scenario : scenarios()) std::fprintf(stderr, " %s", scenario.name);
    std::fprintf(stderr, "; code-page <the ANSI code page Wine runs in>\n");
    return 2;
}
