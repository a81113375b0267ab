// The module in a process it shares with other runtimes, as in a game with other plug-ins:
// MinGW's shared libgcc_s_dw2-1.dll loaded before or after it, other MinGW-built DLLs that
// throw and catch their own exceptions, and a second copy of the module under another name.
// In each, messages with a malformed escape are reported and the callback returns true; the
// game goes on. One scenario per run, named on the command line after the folder that holds
// the other runtimes (libgcc_s_dw2-1.dll and the two thrower DLLs). The dialogs go to the
// scripted window model, answered Yes.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_layout.hpp"
#include "standin/game_builder.hpp"
#include "tests/windows/checks.hpp"
#include "winhost/plugin_module.hpp"
#include "winhost/user_interface_imports.hpp"
#include "winhost/windows_host.hpp"

namespace quillfold::windows_tests {
namespace {

using host::codeMessageLine;
using host::codeShowMessage;
using standin::codeOtherCommand;
using winhost::HostAddress;
using winhost::PluginModule;
using winhost::WindowsHost;

constexpr const char* sharedRuntime = "libgcc_s_dw2-1.dll";
constexpr const char* throwerOnSharedRuntime = "thrower_shared_runtime.dll";
constexpr const char* throwerWithOwnRuntime = "thrower_own_runtime.dll";

std::string runtimesFolder;

const std::vector<standin::ScriptLineSpec> malformedMessage{
    {codeShowMessage, "Gold: \\V[12]"},
    {codeMessageLine, "Bad: \\V[3"},
    {codeMessageLine, "Hero: \\N[1]"},
    {codeOtherCommand, ""},
};

const std::string reportedText =
    "An error has occured:\r\nError occured while parsing text!\n\xBB"
    "Missing closing bracket \xBB]\xAB!\xAB\r\n...at map event 4, page 1, line 1.\r\nContinue game?";

// The stand-in host with a small game and one script holding the malformed message.
struct MessageGame {
    MessageGame() {
        host.game.openDialogGate();
        host.game.setGameWindow(0);
        host.game.setVariable(12, 350);
        host.game.addActor({1, "Alex", "Hero"});
        script = host.game.addScript(malformedMessage);
    }

    WindowsHost host;
    HostAddress script = 0;
};

// A DLL of the other runtimes' folder, loaded with that folder searched for what it needs.
class OtherDll {
public:
    explicit OtherDll(const char* name) : path_(runtimesFolder + "\\" + name) {
        handle_ = LoadLibraryExA(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (handle_ == nullptr) winhost::fail("cannot load " + path_ + ": error " + std::to_string(GetLastError()));
    }
    OtherDll(const OtherDll&) = delete;
    OtherDll& operator=(const OtherDll&) = delete;
    ~OtherDll() { FreeLibrary(handle_); }

    // Its throwAndCatch, for a thrower DLL.
    int throwAndCatch(int value) const {
        using Function = int (*)(int);
        const auto function =
            reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle_, "throwAndCatch")));
        if (function == nullptr) winhost::fail(path_ + " lacks throwAndCatch");
        return function(value);
    }

private:
    std::string path_;
    HMODULE handle_ = nullptr;
};

// The module loaded into the host, its dialogs answered by the host's window model.
std::unique_ptr<PluginModule> loadModule(WindowsHost& host, const char* fileName = "Quillfold.dll") {
    auto module = std::make_unique<PluginModule>(fileName);
    winhost::routeUserInterfaceTo(module->handle(), host.windows);
    return module;
}

// One malformed message through `module`: reported once, the line before the faulty one
// expanded, and everything restored at the next command.
void malformedMessageRound(Checks& checks, WindowsHost& host, PluginModule& module, HostAddress script,
                           const std::string& when) {
    const standin::GameBuilder& game = host.game;
    const std::size_t boxesBefore = host.windows.messageBoxes().size();
    checks.expectEqual(module.announce(game.lineOf(script, 0), script, 4, 1, 0), std::uint8_t{1},
                       when + ": the message's callback returns true");
    checks.expectBytes(game.lineText(game.lineOf(script, 0)), "Gold: 350", when + ": the line before the fault");
    checks.expectBytes(game.lineText(game.lineOf(script, 1)), "Bad: \\V[3", when + ": the faulty line");
    const auto& boxes = host.windows.messageBoxes();
    checks.expectEqual(boxes.size(), boxesBefore + 1, when + ": message boxes");
    if (boxes.size() == boxesBefore + 1) checks.expectBytes(boxes.back().text, reportedText, when + ": the report");

    checks.expectEqual(module.announce(game.lineOf(script, 3), script, 4, 1, 3), std::uint8_t{1},
                       when + ": the next command's callback returns true");
    checks.expectBytes(game.lineText(game.lineOf(script, 0)), "Gold: \\V[12]", when + ": restored");
}

void throwerRound(Checks& checks, const OtherDll& thrower, const std::string& when) {
    checks.expectEqual(thrower.throwAndCatch(41), 42, when + ": the other DLL caught its own exception");
}

int sharedRuntimeBefore() {
    Checks checks;
    const OtherDll runtime(sharedRuntime);
    MessageGame game;
    auto module = loadModule(game.host);
    for (int round = 1; round <= 3; ++round) {
        malformedMessageRound(checks, game.host, *module, game.script, "round " + std::to_string(round));
    }
    module->unload();
    return checks.exitCode();
}

int sharedRuntimeAfter() {
    Checks checks;
    MessageGame game;
    auto module = loadModule(game.host);
    malformedMessageRound(checks, game.host, *module, game.script, "before the shared runtime came");
    {
        const OtherDll runtime(sharedRuntime);
        malformedMessageRound(checks, game.host, *module, game.script, "with the shared runtime loaded");
    }
    malformedMessageRound(checks, game.host, *module, game.script, "after the shared runtime went");
    module->unload();
    return checks.exitCode();
}

// Both throwers in the process, their exceptions and the module's errors interleaved. The
// thrower with its own runtime comes first: loaded after the shared runtime, its start-up code
// would hand its unwind tables to that runtime, and its own first exception would end the
// process, whatever the module does.
int otherThrowers() {
    Checks checks;
    const OtherDll withOwn(throwerWithOwnRuntime);
    const OtherDll onShared(throwerOnSharedRuntime);
    MessageGame game;
    auto module = loadModule(game.host);
    for (int round = 1; round <= 2; ++round) {
        const std::string when = "round " + std::to_string(round);
        throwerRound(checks, onShared, when + ", thrower on the shared runtime");
        malformedMessageRound(checks, game.host, *module, game.script, when);
        throwerRound(checks, withOwn, when + ", thrower with its own runtime");
    }
    module->unload();
    return checks.exitCode();
}

// A copy of the module's file, in the temporary folder under another name.
std::string copyOfModule() {
    char folder[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) == 0) winhost::fail("no temporary folder");
    const std::string copy = std::string(folder) + "QuillfoldSecondCopy.dll";
    if (CopyFileA("Quillfold.dll", copy.c_str(), FALSE) == 0) winhost::fail("cannot copy Quillfold.dll to " + copy);
    return copy;
}

// Two copies of the module, each on a script of its own, beside the shared runtime; the
// first copy goes on working once the second is unloaded.
int secondCopy() {
    Checks checks;
    const OtherDll runtime(sharedRuntime);
    const std::string copyPath = copyOfModule();
    MessageGame game;
    const HostAddress first = game.script;
    const HostAddress second = game.host.game.addScript(malformedMessage);
    auto module = loadModule(game.host);
    auto copy = loadModule(game.host, copyPath.c_str());
    checks.expect(copy->handle() != module->handle(), "the copy is a module of its own");
    for (int round = 1; round <= 2; ++round) {
        const std::string when = "round " + std::to_string(round);
        malformedMessageRound(checks, game.host, *module, first, when + ", first copy");
        malformedMessageRound(checks, game.host, *copy, second, when + ", second copy");
    }
    copy->unload();
    malformedMessageRound(checks, game.host, *module, first, "after the second copy went");
    module->unload();
    DeleteFileA(copyPath.c_str());
    return checks.exitCode();
}

struct Scenario {
    const char* name;
    std::function<int()> run;
};

const std::vector<Scenario> scenarios{
    {"shared-runtime-before", sharedRuntimeBefore},
    {"shared-runtime-after", sharedRuntimeAfter},
    {"other-throwers", otherThrowers},
    {"second-copy", secondCopy},
};

}  // namespace
}  // namespace quillfold::windows_tests

int main(int argc, char** argv) {
    using namespace quillfold::windows_tests;
    if (argc == 3) {
        runtimesFolder = argv[1];
        for (const auto& scenario : scenarios) {
            if (std::strcmp(scenario.name, argv[2]) == 0) return scenario.run();
        }
    }
    std::fprintf(stderr, "usage: quillfold_neighbours <folder of the other runtimes> <scenario>; scenarios:");
    for (const auto& scenario : scenarios) std::fprintf(stderr, " %s", scenario.name);
    std::fprintf(stderr, "\n");
    return 2;
}
