#pragma once

// A simulated host process for the native tests, fuzzers and benchmarks. It gives the binding
// a sparse 32-bit little-endian address space laid out like the real host's records, runs the
// host routines and the user-interface calls of host/host_port.hpp for real, and records what
// the binding does through the port: every memory access, every routine call, every message
// box and every posted message. Work the host does itself (its routines, and the builder
// calls a test makes) is not recorded as the binding's access.
//
// The port functions act on the current host: the most recently constructed SimulatedHost
// that is still alive. Make a fresh one per test.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/host_layout.hpp"
#include "host/window_constants.hpp"

namespace quillfold::simhost {

using host::HostAddress;

enum class AccessKind : std::uint8_t { read, write };

// One access to host memory made through the port.
struct Access {
    AccessKind kind;
    HostAddress address;
    std::uint32_t size;
    friend bool operator==(const Access&, const Access&) = default;
};

enum class Routine : std::uint8_t {
    hostListEntry,
    hostResize,
    hostStringRelease,
    hostStringSet,
    hostPartyMember,
    hostActorName
};

// One call of a host routine through the port, with its arguments in the order of the port:
//   hostListEntry(list, id) -> result   hostResize(blockField, newSize)
//   hostStringRelease(slot)             hostStringSet(slot, -, count), `text` = the bytes
//   hostPartyMember(party, index) -> result
//   hostActorName(method, actor, slot), `text` = the name stored in the slot
// For hostStringSet and hostActorName, `result` is the first byte of the string made (or 0).
struct RoutineCall {
    Routine routine;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t third = 0;
    std::string text;
    HostAddress result = 0;
};

struct MessageBoxCall {
    HostAddress owner;
    std::string text;
    std::string caption;
    std::uint32_t type;
};

struct PostedMessage {
    HostAddress window;
    std::uint32_t message;
    std::uint32_t wParam;
    std::int32_t lParam;
    friend bool operator==(const PostedMessage&, const PostedMessage&) = default;
};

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

class SimulatedHost {
public:
    // Where the simulation puts things of its own; none of them is a host layout value.
    static constexpr HostAddress blockRegionStart = 0x10000000;
    static constexpr HostAddress blockRegionEnd = 0x7FF00000;
    static constexpr HostAddress moduleSlotAddress = 0x7FF80000;    // the module's own slot
    static constexpr HostAddress actorNameMethod = 0x00401F00;      // dispatched to the name routine
    static constexpr std::int32_t noAnswer = 0;                     // a message box that failed

    // Lays out the host's image as it is before the module loads: every fixed location holds
    // the address of its host variable, and every variable holds null (so the dialog gate
    // starts closed). Message boxes answer Yes until told otherwise.
    SimulatedHost();
    ~SimulatedHost();
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    // The host the port functions act on; aborts when there is none.
    static SimulatedHost& current();

    // ---- Host memory, host-side: not recorded as the binding's accesses ----
    HostAddress allocate(std::uint32_t size);  // a zeroed block
    void release(HostAddress block);           // the block becomes unmapped
    [[nodiscard]] bool isMapped(HostAddress address, std::uint32_t size = 1) const;
    [[nodiscard]] bool isLiveBlock(HostAddress block) const;
    [[nodiscard]] std::uint32_t blockSize(HostAddress block) const;  // 0 for no live block
    [[nodiscard]] std::uint32_t peekWord(HostAddress address) const;
    [[nodiscard]] std::uint8_t peekByte(HostAddress address) const;
    void pokeWord(HostAddress address, std::uint32_t value);
    void pokeByte(HostAddress address, std::uint8_t value);

    // ---- Host strings ----
    HostAddress newHostString(std::string_view bytes);  // first byte's address; 0 for empty
    void putHostString(HostAddress slot, std::string_view bytes);  // replaces the slot's string
    [[nodiscard]] std::string hostStringIn(HostAddress slot) const;  // empty for a null slot
    [[nodiscard]] std::size_t liveHostStrings() const { return liveStrings_.size(); }

    // ---- Host variables behind the fixed locations (host::location::...) ----
    [[nodiscard]] HostAddress variableOf(HostAddress location) const { return peekWord(location); }
    [[nodiscard]] HostAddress objectOf(HostAddress location) const;
    void setObjectOf(HostAddress location, HostAddress object);

    // ---- Host lists: list objects whose entries only hostListEntry reads ----
    HostAddress newList();
    void setListEntry(HostAddress list, std::int32_t id, HostAddress entry);

    // ---- Game state: variable and switch stores ----
    HostAddress setGameState(const std::vector<std::int32_t>& variables, const std::vector<std::uint8_t>& switches);
    [[nodiscard]] std::int32_t variableCount() const;
    [[nodiscard]] std::int32_t switchCount() const;
    [[nodiscard]] HostAddress variableStore() const;
    [[nodiscard]] HostAddress switchStore() const;

    // ---- Actors and default actor records ----
    HostAddress addActor(const ActorSpec& actor);  // into the actor list (made on first use)
    HostAddress newActorObject(std::int32_t ownId, std::string_view name, std::string_view title = {});
    HostAddress addDefaultActorRecord(std::int32_t id, std::string_view defaultTitle);

    // ---- Current map, its events, the player's character and the party ----
    HostAddress setCurrentMap();  // a new current map with an empty event list
    HostAddress addMapEvent(std::int32_t id, std::string_view name);  // a map event with a data record
    HostAddress addMapEventWithoutData(std::int32_t id);
    HostAddress addMapObject(std::int32_t id, HostAddress object);  // any object into the event list
    HostAddress setPlayerCharacter();  // a new character object held by its variable
    HostAddress setParty(const std::vector<HostAddress>& members);  // a new party held by its variable

    // ---- Catalogues: location is host::location::catalogA, catalogI or catalogF ----
    HostAddress addCatalogEntry(HostAddress location, std::int32_t id, std::string_view name,
                                std::string_view description = {});

    // ---- Event scripts ----
    HostAddress addScript(const std::vector<ScriptLineSpec>& lines);
    // A map change: frees the script's lines with their texts and builds `lines` in the same
    // blocks. The script record, its line holder and its line list stay where they are, and so
    // does the line array while the new lines fit in it; new line i takes the record of old
    // line (i + rotation) mod the old count while old records last, and further lines get new
    // blocks. Old records left over stay freed.
    void rebuildScript(HostAddress script, const std::vector<ScriptLineSpec>& lines, std::size_t rotation = 0);
    HostAddress addScriptWithoutHolder();
    HostAddress addScriptWithoutLineList();
    [[nodiscard]] HostAddress lineOf(HostAddress script, std::int32_t index) const;
    [[nodiscard]] std::string textOf(HostAddress line) const;

    // ---- Game window chain, windows and the dialog gate ----
    void setGameWindow(HostAddress handle);  // builds both window records
    void setGameWindowWithoutSecondRecord();
    void addWindow(HostAddress handle, std::uint32_t style = 0, HostAddress root = 0);  // root 0: itself
    void destroyWindow(HostAddress handle);
    void openDialogGate();
    void closeDialogGate();

    // ---- The user interface, scripted ----
    void answerMessageBoxWith(std::int32_t answer) { messageBoxAnswer_ = answer; }
    void whileMessageBoxIsOpen(std::function<void()> action) { whileBoxOpen_ = std::move(action); }
    [[nodiscard]] const std::vector<MessageBoxCall>& messageBoxes() const { return messageBoxes_; }
    [[nodiscard]] const std::vector<PostedMessage>& postedMessages() const { return posted_; }

    // ---- What the binding did ----
    [[nodiscard]] const std::vector<Access>& accesses() const { return accesses_; }
    [[nodiscard]] const std::vector<Access>& faults() const { return faults_; }  // unmapped accesses
    [[nodiscard]] const std::vector<RoutineCall>& routineCalls() const { return routineCalls_; }
    [[nodiscard]] std::vector<RoutineCall> callsOf(Routine routine) const;
    // Contract breaches of the binding against the host routines, in words.
    [[nodiscard]] const std::vector<std::string>& misuses() const { return misuses_; }
    // Recording all accesses costs time and memory in long fuzz runs; faults are kept anyway.
    void recordAccesses(bool on) { recordAccesses_ = on; }
    void forgetHistory();  // empties every record above

    // ---- The port, as the binding sees it ----
    std::uint32_t portReadWord(HostAddress address);
    void portWriteWord(HostAddress address, std::uint32_t value);
    std::uint8_t portReadByte(HostAddress address);
    void portWriteByte(HostAddress address, std::uint8_t value);
    void portReadBytes(HostAddress address, std::uint32_t count, char* destination);
    HostAddress portListEntry(HostAddress list, std::int32_t id);
    void portResize(HostAddress blockField, std::int32_t newSize);
    void portStringRelease(HostAddress slot);
    void portStringSet(HostAddress slot, const char* bytes, std::int32_t count);
    HostAddress portPartyMember(HostAddress party, std::int32_t index);
    void portActorName(HostAddress method, HostAddress actor, HostAddress slot);
    std::int32_t portGetWindowLong(HostAddress window, std::int32_t index);
    HostAddress portGetAncestor(HostAddress window, std::uint32_t flags);
    std::int32_t portMessageBox(HostAddress owner, const char* text, const char* caption, std::uint32_t type);
    bool portIsWindow(HostAddress window);
    bool portPostMessage(HostAddress window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);

private:
    struct Page;
    struct Window {
        std::uint32_t style;
        HostAddress root;
        bool alive;
    };

    Page* pageFor(HostAddress address) const;
    Page& mappedPage(HostAddress address);
    void copyBytes(HostAddress from, HostAddress to, std::uint32_t count);  // mapped ranges only
    void fillBytes(HostAddress address, std::uint32_t count, std::uint8_t value);
    void map(HostAddress address, std::uint32_t size);
    HostAddress reclaim(HostAddress block, std::uint32_t size);  // a released block handed out again
    void unmap(HostAddress address, std::uint32_t size);
    void record(AccessKind kind, HostAddress address, std::uint32_t size);
    void misuse(std::string what);
    HostAddress newObject(std::uint32_t size, HostAddress methodTable = 0);
    HostAddress listAt(HostAddress location);  // the list held by a location's variable, made on first use
    HostAddress gameStateObject() const;
    void placeFixedLocations();

    std::unordered_map<std::uint32_t, std::unique_ptr<Page>> pages_;  // pages are never dropped
    mutable std::uint32_t cachedPageNumber_ = 0;
    mutable Page* cachedPage_ = nullptr;
    HostAddress nextBlock_ = blockRegionStart;
    std::unordered_map<HostAddress, std::uint32_t> blocks_;              // live block -> size
    std::unordered_map<HostAddress, HostAddress> liveStrings_;           // first byte -> its block
    std::unordered_map<HostAddress, std::unordered_map<std::int32_t, HostAddress>> lists_;
    std::unordered_map<HostAddress, std::vector<HostAddress>> parties_;
    std::unordered_map<HostAddress, std::string> actorNames_;            // actor object -> name
    std::unordered_map<HostAddress, Window> windows_;
    HostAddress actorMethodTable_ = 0;
    HostAddress currentMapEvents_ = 0;

    std::int32_t messageBoxAnswer_ = host::windows::idYes;
    std::function<void()> whileBoxOpen_;
    std::vector<MessageBoxCall> messageBoxes_;
    std::vector<PostedMessage> posted_;

    bool recordAccesses_ = true;
    std::vector<Access> accesses_;
    std::vector<Access> faults_;
    std::vector<RoutineCall> routineCalls_;
    std::vector<std::string> misuses_;

    SimulatedHost* previous_ = nullptr;
};

}  // namespace quillfold::simhost
