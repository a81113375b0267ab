// The demo game: a small game with variables, switches, actors, a map event, catalogue
// entries and a script of messages, run through the real module as the interpreter would.
// Each message is printed as the host would show it, then the restore at the next command,
// then what a malformed escape reports. It runs without a display: the module's call of
// MessageBoxA is routed to a stand-in that prints the dialog and answers Yes.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/window_constants.hpp"
#include "standin/game_builder.hpp"
#include "winhost/module_imports.hpp"
#include "winhost/plugin_module.hpp"
#include "winhost/windows_host.hpp"

namespace quillfold::winhost {
namespace {

using expansion::Catalog;
using standin::codeOtherCommand;
using standin::GameBuilder;
using standin::ScriptLineSpec;

constexpr std::int32_t eventId = 5;  // the map event whose page runs the script
constexpr std::int32_t pageId = 1;

// The terminal speaks UTF-8; the game's texts are Windows-1252. Only the bytes the demo's
// texts use above 0x7F are translated, the rest are shown as hex.
std::string shownText(std::string_view text) {
    std::string shown;
    for (const char byte : text) {
        switch (static_cast<unsigned char>(byte)) {
            case 0xBB: shown += "\xC2\xBB"; break;
            case 0xAB: shown += "\xC2\xAB"; break;
            case '\r': break;
            case '\n': shown += "\n      "; break;
            default:
                if (static_cast<unsigned char>(byte) < 0x80) {
                    shown += byte;
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(byte));
                    shown += hex;
                }
        }
    }
    return shown;
}

int WINAPI printDialog(HWND /*owner*/, const char* text, const char* caption, UINT type) {
    std::printf("  [dialog \"%s\", flags 0x%02X, buttons Yes/No]\n      %s\n  [answered Yes: the game goes on]\n",
                caption, static_cast<unsigned>(type), shownText(text).c_str());
    return host::windows::idYes;
}

void buildGame(GameBuilder& game) {
    game.openDialogGate();
    game.setGameWindow(0);  // the game's window record, without a window
    game.setVariable(3, 2);
    game.setVariable(12, 350);
    game.setSwitch(4, 1);
    game.addPartyMember(game.addActor({1, "Alex", "Knight"}));
    game.addActor({2, "Mia", "\x01"});  // the marker: her default title applies
    game.addDefaultActor(2, "Healer");
    game.addMapEvent(eventId, "Old Well");
    game.addCatalogEntry(Catalog::catalogA, 2, "Potion", "Heals 50 HP");
    game.addCatalogEntry(Catalog::catalogI, 1, "Iron Sword", "A plain blade");
    game.addCatalogEntry(Catalog::catalogF, 3, "Fire");
}

std::vector<ScriptLineSpec> demoScript() {
    return {
        {host::codeShowMessage, "Welcome, \\N[1] the \\D[1]!"},
        {host::codeMessageLine, "You carry \\V[12] gold.\\nYour friend: \\N[\\V[3]] the \\d[2]."},
        {codeOtherCommand, ""},
        {host::codeShowMessage, "Shop: \\a[2] - \\A[2]. Smith: \\i[1] (\\I[1])"},
        {host::codeMessageLine, "Gate switch: \\b[4], bell switch: \\b[5]. Here: \\E[5]"},
        {host::codeMessageLine, "Spell \\F[3]. \\C[2]Colour and speed codes stay for the host.\\S[1]"},
        {codeOtherCommand, ""},
        {host::codeShowMessage, "All right: \\V[12]"},
        {host::codeMessageLine, "Broken: \\V[3"},
        {codeOtherCommand, ""},
    };
}

// A script of the demo game, by line index.
struct DemoScript {
    const GameBuilder& game;
    HostAddress script;

    HostAddress line(std::size_t index) const { return game.lineOf(script, static_cast<std::int32_t>(index)); }
    std::size_t lineCount() const { return static_cast<std::size_t>(game.lineCount(script)); }
    std::int32_t code(std::size_t index) const { return game.commandCode(line(index)); }
    std::string text(std::size_t index) const { return game.lineText(line(index)); }
};

// Lines are numbered from 1, as the error dialog counts them (the line index plus one).
std::size_t lineNumber(std::size_t index) { return index + 1; }

void printLines(const DemoScript& script, std::size_t first, std::size_t last) {
    for (std::size_t index = first; index <= last; ++index) {
        std::printf("  line %zu: %s\n", lineNumber(index), shownText(script.text(index)).c_str());
    }
}

// The lines of the message starting at `index`.
std::size_t lastLineOfMessage(const DemoScript& script, std::size_t index) {
    while (index + 1 < script.lineCount() && script.code(index + 1) == host::codeMessageLine) ++index;
    return index;
}

void run() {
    WindowsHost host;
    GameBuilder& game = host.game;
    buildGame(game);
    const DemoScript script{game, game.addScript(demoScript())};
    PluginModule module;
    // No display: the module's MessageBoxA prints the dialog instead.
    redirectImport(module.handle(), "user32.dll", "MessageBoxA", reinterpret_cast<const void*>(&printDialog));

    std::printf("Quillfold demo: map event %d, page %d, %zu script lines\n\n", eventId, pageId, script.lineCount());
    std::size_t lastShown = 0;
    bool restorePending = false;
    for (std::size_t index = 0; index < script.lineCount(); ++index) {
        if (script.code(index) == host::codeMessageLine) continue;  // shown with its message
        const auto lineIndex = static_cast<std::int32_t>(index);
        if (script.code(index) == host::codeShowMessage) {
            const std::size_t last = lastLineOfMessage(script, index);
            std::printf("Script as written, lines %zu-%zu:\n", lineNumber(index), lineNumber(last));
            printLines(script, index, last);
            std::printf("Announcing line %zu, a message:\n", lineNumber(index));
            if (module.announce(script.line(index), script.script, eventId, pageId, lineIndex) != 1) {
                fail("onEventCommand did not return true");
            }
            std::printf("The host shows:\n");
            printLines(script, index, last);
            lastShown = index;
            restorePending = true;
        } else {
            std::printf("Announcing line %zu, another command:\n", lineNumber(index));
            module.announce(script.line(index), script.script, eventId, pageId, lineIndex);
            if (restorePending) {
                std::printf("The message's lines hold their escapes again:\n");
                printLines(script, lastShown, lastLineOfMessage(script, lastShown));
                restorePending = false;
            }
        }
        std::printf("\n");
    }
    game.setVariable(12, 275);
    std::printf("Gold is spent (variable 12 = 275) and the first message is shown again:\n");
    module.announce(script.line(0), script.script, eventId, pageId, 0);
    printLines(script, 0, 1);
}

}  // namespace
}  // namespace quillfold::winhost

int main() {
    quillfold::winhost::run();
    return 0;
}
