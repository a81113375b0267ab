#pragma once

// The one builder of the game the module sees, over any stand-in's memory and objects: the
// host variables behind the fixed locations, the stores, actors, the current map and its
// events, the player's character and the party, the catalogues, event scripts, host strings,
// the game window chain and the dialog gate. Every record is a zeroed block of its size in
// host/host_records.hpp with its fields at their offsets there, and every record and slot it
// makes gets a name in the AddressNames it is given. A program on a stand-in, in short:
//
//     GameBuilder game(memory, objects, names);
//     game.placeHostVariables();                 // before the module loads: it reads them then
//     game.setGameState({0, 0, 350}, {});        // variable 3 holds 350
//     game.addActor({1, "Alex"});
//     const HostAddress script = game.addScript({{host::codeShowMessage, "Gold: \\V[3]"},
//                                                {codeOtherCommand}});
//     ... load the module, announce line 0 ...
//     game.lineText(game.lineOf(script, 0));      // "Gold: 350"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "expansion/game_lookups.hpp"
#include "host/host_layout.hpp"
#include "standin/address_names.hpp"
#include "standin/host_memory.hpp"

namespace quillfold::standin {

using host::HostAddress;

// A command that belongs to no message.
inline constexpr std::int32_t codeOtherCommand = 101;

struct ScriptLineSpec {
    std::int32_t code;
    std::string text = {};  // empty: a null text slot
};

struct ActorSpec {
    std::int32_t id;                         // the key in the actor list (the id an escape names)
    std::string name = {};                   // what the name method yields; empty: a null slot
    std::string title = {};                  // bytes of the title; empty: a null title slot
    std::optional<std::int32_t> ownId = {};  // the actor's own id field; none: the same as `id`
};

class GameBuilder {
public:
    GameBuilder(HostMemory& memory, HostObjects& objects, AddressNames& names);
    GameBuilder(const GameBuilder&) = delete;
    GameBuilder& operator=(const GameBuilder&) = delete;

    [[nodiscard]] HostMemory& memory() { return memory_; }
    [[nodiscard]] HostObjects& objects() { return objects_; }
    [[nodiscard]] AddressNames& names() { return names_; }

    // ---- Host variables behind the fixed locations (host::location::...) ----
    // Each fixed location gets a host variable of its own, holding null: so the dialog gate
    // starts closed. The fixed locations must be writable memory of the stand-in.
    void placeHostVariables();
    [[nodiscard]] HostAddress variableOf(HostAddress location) const;
    [[nodiscard]] HostAddress objectOf(HostAddress location) const;  // 0 when no variable
    void setObjectOf(HostAddress location, HostAddress object);

    // ---- Host strings in slots ----
    [[nodiscard]] std::string slotText(HostAddress slot) const;  // empty for a null slot
    void setSlotText(HostAddress slot, std::string_view bytes);  // releases the old; empty: null

    // ---- Plain records ----
    // A zeroed block of `size` bytes whose first word is `methodTable`, named `name` if given.
    HostAddress newObject(std::uint32_t size, HostAddress methodTable = 0, std::string name = {});

    // ---- Game state: variable and switch stores (ids from 1) ----
    HostAddress setGameState(const std::vector<std::int32_t>& variables, const std::vector<std::uint8_t>& switches);
    void setVariable(std::int32_t id, std::int32_t value);  // grows the store with zeros to `id`
    void setSwitch(std::int32_t id, std::uint8_t value);    // the same
    [[nodiscard]] std::int32_t variable(std::int32_t id) const;
    [[nodiscard]] std::uint8_t switchValue(std::int32_t id) const;
    [[nodiscard]] std::int32_t variableCount() const;
    [[nodiscard]] std::int32_t switchCount() const;
    [[nodiscard]] HostAddress variableStore() const;
    [[nodiscard]] HostAddress switchStore() const;

    // ---- Actors and default actor records ----
    HostAddress addActor(const ActorSpec& actor);  // into the actor list (made on first use)
    HostAddress newActorObject(std::int32_t ownId, std::string_view name, std::string_view title = {});
    HostAddress addDefaultActor(std::int32_t id, std::string_view defaultTitle);

    // ---- Current map, its events, the player's character and the party ----
    HostAddress setCurrentMap();  // a new current map with an empty event list
    HostAddress addMapEvent(std::int32_t id, std::string_view name);  // with a data record
    HostAddress addMapEventWithoutData(std::int32_t id);
    HostAddress addMapObject(std::int32_t id, HostAddress object);  // any object into the event list
    HostAddress setPlayerCharacter();                               // a new one, held by its variable
    HostAddress placePlayerCharacter(std::int32_t id);              // into the event list (made on first use)
    HostAddress setParty(const std::vector<HostAddress>& members);  // a new party held by its variable
    void addPartyMember(HostAddress actor);                         // to the party (made on first use)

    // ---- Catalogues ----
    HostAddress addCatalogEntry(expansion::Catalog catalog, std::int32_t id, std::string_view name,
                                std::string_view description = {});

    // ---- Event scripts: "script N" in the order made ----
    HostAddress addScript(const std::vector<ScriptLineSpec>& lines);
    HostAddress addScriptWithoutHolder();
    HostAddress addScriptWithoutLineList();
    // A map change: frees the script's lines with their texts and builds `lines` in the same
    // blocks. The script record, its line holder and its line list stay where they are, and so
    // does the line array while the new lines fit in it; new line i takes the record of old
    // line (i + rotation) mod the old count while old records last, and further lines get new
    // blocks. Old records left over are released.
    void rebuildScript(HostAddress script, const std::vector<ScriptLineSpec>& lines, std::size_t rotation = 0);
    // Puts a new line record at `index` of the line array, as the host does when it loads a
    // script anew; the old record stays as it was. Returns the new record.
    HostAddress replaceLine(HostAddress script, std::int32_t index, const ScriptLineSpec& line);
    void setLineCount(HostAddress script, std::int32_t count);  // the count field only
    [[nodiscard]] HostAddress lineOf(HostAddress script, std::int32_t index) const;
    [[nodiscard]] std::int32_t lineCount(HostAddress script) const;
    [[nodiscard]] std::string lineText(HostAddress line) const;
    [[nodiscard]] std::int32_t commandCode(HostAddress line) const;

    // ---- Game window chain and the dialog gate ----
    void setGameWindow(HostAddress handle);  // both window records; the handle is "gameWindow"
    void setGameWindowWithoutSecondRecord();
    void openDialogGate();
    void closeDialogGate();

private:
    HostAddress listAt(HostAddress location, std::string_view name);  // made on first use
    HostAddress lineListOf(HostAddress script) const;
    HostAddress gameStateObject() const;
    HostAddress newLine(const std::string& name, const ScriptLineSpec& line);
    void writeLine(HostAddress line, const std::string& name, const ScriptLineSpec& content);
    void growStore(bool variables, std::int32_t count);
    [[nodiscard]] std::string scriptName(HostAddress script) const;

    HostMemory& memory_;
    HostObjects& objects_;
    AddressNames& names_;
    HostAddress currentMapEvents_ = 0;
    std::unordered_map<HostAddress, std::size_t> scriptNumbers_;  // script N is the Nth made, from 0
};

}  // namespace quillfold::standin
