#pragma once

// The game as the module sees it: the host's records laid out at their offsets, the host
// variables that hold them and the fixed locations that lead to those variables. A scenario,
// demo or benchmark builds its game here before it loads the module, because the module
// takes the host variables' addresses while it loads. A program on the stand-in, in short:
//
//     HostGame game;                                   // image, routines, fixed locations
//     game.setVariable(12, 350);
//     game.addActor(1, "Alex");
//     const Script script = game.makeScript({{host::codeShowMessage, "Gold: \\V[12]"}, {10, ""}});
//     PluginModule module;                             // LoadLibraryA("Quillfold.dll")
//     module.announce(script.lines[0], script.script, 1, 1, 0);
//     std::puts(script.text(0).c_str());               // Gold: 350
//
// Such a program is declared with quillfold_host_program() in winhost/CMakeLists.txt.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "winhost/host_image.hpp"

namespace quillfold::winhost {

enum class Catalog { A, I, F };

struct ScriptLineSpec {
    std::int32_t code;
    std::string text;  // empty: the line's text slot is null
};

// An EventScript with its line holder, line list and lines.
struct Script {
    HostAddress script = 0;
    std::vector<HostAddress> lines;

    std::int32_t code(std::size_t index) const;
    std::string text(std::size_t index) const;
};

class HostGame {
public:
    // Prepares the host image, installs the host routines and publishes an empty game: no
    // variables, switches, actors, map events or catalogue entries, the dialog gate open and
    // no game window.
    HostGame();
    HostGame(const HostGame&) = delete;
    HostGame& operator=(const HostGame&) = delete;

    // Game state: ids are 1-based; setting beyond the end grows the store with zeros.
    void setVariable(std::int32_t id, std::int32_t value);
    std::int32_t variable(std::int32_t id) const;
    std::int32_t variableCount() const;
    void setSwitch(std::int32_t id, std::uint8_t value);
    std::int32_t switchCount() const;

    // Actors by id; an empty title leaves the title slot null, "\x01" asks for the default.
    HostAddress addActor(std::int32_t id, std::string_view name, std::string_view title = {});
    void addDefaultActor(std::int32_t id, std::string_view defaultTitle);
    void addPartyMember(HostAddress actor);

    // The current map's events; the player's character can stand in the event list too.
    void addMapEvent(std::int32_t id, std::string_view name);
    void placePlayerCharacter(std::int32_t id);

    void addCatalogEntry(Catalog catalog, std::int32_t id, std::string_view name, std::string_view description = {});

    Script makeScript(const std::vector<ScriptLineSpec>& lines);

    void setDialogGate(bool open);
    void setGameWindow(HWND window);  // null: the window chain ends in a null handle

private:
    HostAddress gameState_ = 0;
    HostAddress actorList_ = 0;
    HostAddress databaseActors_ = 0;
    HostAddress eventList_ = 0;
    HostAddress party_ = 0;
    HostAddress playerCharacter_ = 0;
    HostAddress gateObject_ = 0;
    HostAddress firstWindowRecord_ = 0;
    HostAddress secondWindowRecord_ = 0;
    HostAddress catalogs_[3] = {};
};

}  // namespace quillfold::winhost
