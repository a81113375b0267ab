// The game-state lookups: the variable and switch stores, actors, map events and catalogues.

#include "host/game_state_lookups.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "tests/host/binding_fixture.hpp"
#include "host/host_records.hpp"

namespace quillfold::testing {
namespace {

namespace location = host::location;
namespace offset = host::offset;
using expansion::Catalog;
using simhost::AccessAllowList;
using simhost::Routine;
using simhost::SimulatedHost;

// Holds nothing: every lookup reads the host's current objects.
host::GameStateLookups lookups;

// ---- Variable and switch stores ----

struct StoreKind {
    // Label for SCOPED_TRACE, so a failure in a loop over both kinds tells which store it came
    // from.
    const char* name;
    // Offsets inside the game-state object: one word holds the number of entries, the other the
    // address of the first entry.
    host::FieldOffset countField;
    host::FieldOffset storeField;
    // Bytes per entry. It scales entry addresses and the expected resize sizes, and picks word or
    // byte access in entryValue.
    std::uint32_t entrySize;
    // Takes an id counted from 1, so id 1 is the entry at index 0. The result is widened to 64
    // bits so that both lookups fit one signature and keep their sign.
    std::function<std::int64_t(std::int32_t)> lookup;
};

// These two objects let one test body run against both stores; only the offsets, the entry width
// and the lookup differ.
const StoreKind variables{"variables", offset::variableCount, offset::variableStore, 4,
                          [](std::int32_t id) { return std::int64_t{lookups.variableValue(id)}; }};
const StoreKind switches{"switches", offset::switchCount, offset::switchStore, 1,
                         [](std::int32_t id) { return std::int64_t{lookups.switchValue(id)}; }};

// The helpers below read the count and the store address from simulated memory on every call, so
// they stay right after a growth changes either of them.
class StoreTest : public BindingTest {
protected:
    // A game whose stores of both kinds hold `entries` entries with the values 101, 102, ...
    void makeGame(std::int32_t entries) {
        std::vector<std::int32_t> values;
        std::vector<std::uint8_t> bytes;
        for (std::int32_t index = 0; index < entries; ++index) {
            values.push_back(101 + index);
            // The cast keeps the low byte, so a switch equals 101 + index only up to index 154
            // (value 255). The tests here ask for 10 entries at most.
            bytes.push_back(static_cast<std::uint8_t>(101 + index));
        }
        game = host.game.setGameState(values, bytes);
    }

    // Signed, so that it compares directly with the signed ids the lookups take.
    std::int32_t count(const StoreKind& kind) const {
        return static_cast<std::int32_t>(host.memory.word(game + kind.countField));
    }
    HostAddress store(const StoreKind& kind) const { return host.memory.word(game + kind.storeField); }
    // The index counts from 0, unlike ids. Index 10 lies 40 bytes into the variable store and 10
    // bytes into the switch store.
    HostAddress entry(const StoreKind& kind, std::int32_t index) const {
        return store(kind) + static_cast<HostAddress>(index) * kind.entrySize;
    }
    // Switch bytes are zero-extended, so both kinds compare with the same unsigned expected
    // values.
    std::uint32_t entryValue(const StoreKind& kind, std::int32_t index) const {
        return kind.entrySize == 4 ? host.memory.word(entry(kind, index)) : host.memory.byte(entry(kind, index));
    }

    // What a lookup of `id` may touch, given the number of entries before it: the game-state
    // fields, the new entries it zeroes, and the entry it reads, all in the store as it is now.
    AccessAllowList storeAllowList(const StoreKind& kind, std::int32_t countBefore, std::int32_t id) const {
        // Call this after the lookup, since it takes the count and store address as the lookup
        // left them. For variables with countBefore 11 and id 15 it allows a 16-byte write from
        // index 11 and a 4-byte read at index 14.
        AccessAllowList allowed;
        allowed.read(host.game.variableOf(location::gameState))
            .readWrite(game + kind.countField)
            .read(game + kind.storeField);
        if (id > countBefore) {
            const auto grown = static_cast<std::uint32_t>(id - countBefore) * kind.entrySize;
            allowed.write(entry(kind, countBefore), grown);
        }
        // When the store was not grown to reach the id there is no such entry, and an address
        // computed for it would lie outside the store.
        if (id <= count(kind)) allowed.read(entry(kind, id - 1), kind.entrySize);
        return allowed;
    }

    // Address of the game-state object. The helpers add offsets to it, so a test must set it
    // before using them.
    HostAddress game = 0;
};

// Follows one store per kind through a chain: id 10 is read in place, 11 grows it by one entry, 15
// by four, and 12 is then read without growing.
TEST_F(StoreTest, StoresGrowByExactlyWhatTheIdNeedsWithZeroedEntries) {
    for (const StoreKind* kind : {&variables, &switches}) {
        SCOPED_TRACE(kind->name);
        // Installs a new game state for each kind, so the second pass starts from 10 entries
        // again.
        makeGame(10);
        loadModule();

        // Id 10 is the last existing entry, index 9, which makeGame filled with 101 + 9 = 110.
        // This pins the boundary at which no growth is needed.
        EXPECT_EQ(kind->lookup(10), 110);
        EXPECT_TRUE(host.calls.routineCalls().empty());
        expectNoWrites();
        expectOnlyAllowed(storeAllowList(*kind, 10, 10));

        struct Step {
            std::int32_t id;
            std::int32_t countBefore;
        };
        // The order matters: the second step starts from the 11 entries that the first one leaves
        // behind.
        for (const Step step : {Step{11, 10}, Step{15, 11}}) {
            SCOPED_TRACE(step.id);
            // Drops the calls and accesses of earlier lookups, so that the single resize expected
            // below belongs to this one.
            host.forgetHistory();
            EXPECT_EQ(kind->lookup(step.id), 0);

            const auto resizes = host.calls.callsOf(Routine::hostResize);
            ASSERT_EQ(resizes.size(), 1u);
            EXPECT_EQ(resizes[0].first, game + kind->storeField);
            // The resize is asked for the new total size, not the increase. For id 15 that is 60
            // bytes of variables or 15 bytes of switches.
            EXPECT_EQ(resizes[0].second, static_cast<std::uint32_t>(step.id) * kind->entrySize);
            EXPECT_EQ(host.calls.routineCalls().size(), 1u);
            EXPECT_EQ(count(*kind), step.id);
            // Every added entry has to be zero, not just the requested one: the step to id 15 adds
            // indexes 11 to 14.
            for (std::int32_t index = step.countBefore; index < step.id; ++index) {
                EXPECT_EQ(entryValue(*kind, index), 0u) << "entry " << index;
            }
            expectOnlyAllowed(storeAllowList(*kind, step.countBefore, step.id));
            expectCleanRun();
        }
        // Growing must carry over the ten values that were there before.
        for (std::int32_t index = 0; index < 10; ++index) {
            EXPECT_EQ(entryValue(*kind, index), static_cast<std::uint32_t>(101 + index)) << "entry " << index;
        }

        host.forgetHistory();
        // Id 12 has never been asked for, but the step to 15 already created and zeroed it.
        EXPECT_EQ(kind->lookup(12), 0);
        EXPECT_TRUE(host.calls.routineCalls().empty()) << "a read within the grown store changes nothing";
        expectNoWrites();
    }
}

TEST_F(StoreTest, AnEmptySwitchStoreGrowsToOneEntry) {
    makeGame(0);
    // Fixes the starting point: an empty switch store has a null address, so this growth starts
    // without any block to enlarge.
    ASSERT_EQ(store(switches), 0u);
    loadModule();

    EXPECT_EQ(lookups.switchValue(1), 0);

    const auto resizes = host.calls.callsOf(Routine::hostResize);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].first, game + offset::switchStore);
    EXPECT_EQ(resizes[0].second, 1u);
    EXPECT_EQ(count(switches), 1);
    EXPECT_EQ(entryValue(switches, 0), 0u);
    expectOnlyAllowed(storeAllowList(switches, 0, 1));
    expectCleanRun();
}

// The values 2 and 255 would show a lookup that reduces a switch to 0 or 1, or one that
// sign-extends the byte and returns -1.
TEST_F(StoreTest, SwitchBytesAreReturnedUnchanged) {
    game = host.game.setGameState({}, {0, 1, 2, 255});
    loadModule();
    EXPECT_EQ(lookups.switchValue(1), 0);
    EXPECT_EQ(lookups.switchValue(2), 1);
    EXPECT_EQ(lookups.switchValue(3), 2);
    EXPECT_EQ(lookups.switchValue(4), 255);
}

TEST_F(StoreTest, NegativeVariableValuesKeepTheirSign) {
    game = host.game.setGameState({-1, std::numeric_limits<std::int32_t>::min()}, {});
    loadModule();
    EXPECT_EQ(lookups.variableValue(1), -1);
    EXPECT_EQ(lookups.variableValue(2), std::numeric_limits<std::int32_t>::min());
}

// No game state is set up here, so the lookup has to stop once it has read the variable that would
// point to one.
TEST_F(StoreTest, WithoutAGameStateValuesReadZeroAndNothingIsTouched) {
    loadModule();
    EXPECT_EQ(lookups.variableValue(1), 0);
    EXPECT_EQ(lookups.switchValue(1), 0);
    EXPECT_TRUE(host.calls.routineCalls().empty());
    // Written out by hand because storeAllowList needs a game-state object, and `game` is still 0.
    expectOnlyAllowed(AccessAllowList().read(host.game.variableOf(location::gameState)));
    expectCleanRun();
}

TEST_F(StoreTest, GrowthStopsAtTheCapWithoutAskingTheHost) {
    // The cap itself is still a valid id to grow to; the first refused id is cap + 1.
    constexpr std::int32_t cap = host::maxGrownStoreId;
    struct Case {
        std::int32_t id;
        bool grows;
    };
    // Two ids on the growing side of the limit, one just past it, and two far beyond. 536870912 *
    // 4 is 2147483648, one more than int32 can hold.
    const Case cases[] = {
        {cap - 1, true},
        {cap, true},
        {cap + 1, false},
        {536870912, false},  // the first id whose variable byte count overflows int32
        {std::numeric_limits<std::int32_t>::max(), false},
    };
    for (const StoreKind* kind : {&variables, &switches}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind->name) + " id " + std::to_string(c.id));
            startFreshHost();  // each growth on a store of its own
            game = host.game.setGameState({7, 7, 7}, {7, 7, 7});
            // Taken before the lookup, so that a refused growth can be shown to leave the store
            // where it was.
            const HostAddress storeBefore = store(*kind);
            loadModule();
            // With recording off there are no accesses to judge, which is why expectNoWrites is
            // called only in the branch that refuses to grow.
            host.memory.recordAccesses(!c.grows);  // a million zeroing writes need no log

            EXPECT_EQ(kind->lookup(c.id), 0);

            const auto resizes = host.calls.callsOf(Routine::hostResize);
            if (c.grows) {
                ASSERT_EQ(resizes.size(), 1u);
                EXPECT_EQ(resizes[0].second, static_cast<std::uint32_t>(c.id) * kind->entrySize);
                EXPECT_EQ(count(*kind), c.id);
                // Samples the last entry only. The zeroing of every added entry is checked in the
                // growth test above.
                EXPECT_EQ(entryValue(*kind, c.id - 1), 0u);
            } else {
                EXPECT_TRUE(host.calls.routineCalls().empty());
                // The three entries set up above remain, so a refused id reads as 0 without
                // leaving a changed count behind.
                EXPECT_EQ(count(*kind), 3);
                EXPECT_EQ(store(*kind), storeBefore);
                expectNoWrites();
            }
            expectCleanRun();
        }
    }
}

// The cap limits growing, not reading: ids above it still work when the store already has that
// many entries.
TEST_F(StoreTest, AStoreLargerThanTheCapIsReadNormally) {
    constexpr std::int32_t entries = host::maxGrownStoreId + 3;
    std::vector<std::int32_t> values(static_cast<std::size_t>(entries), 0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entries), 0);
    // Only the last entries differ from 0, so the expected values can come from no other index.
    values.back() = -5;
    bytes.back() = 9;
    game = host.game.setGameState(values, bytes);
    loadModule();

    EXPECT_EQ(lookups.variableValue(entries), -5);
    EXPECT_EQ(lookups.switchValue(entries), 9);
    EXPECT_TRUE(host.calls.routineCalls().empty());
    expectNoWrites();
    expectCleanRun();
}

// ---- Actors ----

class ActorTest : public BindingTest {
protected:
    // What reading an actor object's name may touch: its method table entry, the module's
    // slot, and the strings the name method put into that slot.
    void allowActorName(AccessAllowList& allowed, HostAddress actor) const {
        // The table is reached through the object itself, so the allowed addresses are those of
        // this actor's own method.
        const HostAddress methods = host.memory.word(actor + offset::methodTable);
        allowed.read(actor + offset::methodTable).read(methods + offset::methodHostActorName);
        allowed.read(host::port::moduleSlot());
        // Needs the recorded calls, so use it after the lookup. `second` is the actor the method
        // ran on and `result` the string it produced, with 0 meaning that there is none to read.
        for (const auto& call : host.calls.callsOf(Routine::hostActorName)) {
            if (call.second != actor || call.result == 0) continue;
            allowed.read(host::hostStringLengthField(call.result));
            // Covers exactly the text's bytes, so a read past its end is not allowed.
            allowed.read(call.result, static_cast<std::uint32_t>(call.text.size()));
        }
    }

    // Both checks are needed. A slot cleared without releasing its string would pass the first,
    // and only the count of live strings would show the leak.
    void expectModuleSlotReleased(std::size_t stringsBefore) const {
        EXPECT_EQ(host.memory.word(host::port::moduleSlot()), 0u);
        EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore);
    }
};

TEST_F(ActorTest, NameComesFromTheActorsOwnMethodAndTheLocalSlotIsReleased) {
    struct Case {
        const char* label;
        std::string name;
    };
    // The explicit length 4 keeps the zero byte and the x; built from the bare literal, the string
    // would end after "Al".
    const Case cases[] = {{"plain", "Alex"}, {"zero byte inside", std::string("Al\0x", 4)}, {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const HostAddress actor = host.game.addActor({.id = 3, .name = c.name});
        loadModule();
        // Counted after the actor is added, so that its setup is part of the baseline and only the
        // lookup can change the number.
        const std::size_t stringsBefore = host.routines.liveHostStrings();

        EXPECT_EQ(lookups.actorName(3), c.name);

        const auto& calls = host.calls.routineCalls();
        // The checks below index the first two calls, so the test stops here if they were not
        // made.
        ASSERT_GE(calls.size(), 2u);
        // The order is fixed: the list search turns id 3 into an actor object, and the name method
        // then runs on that object with the module's slot as its output.
        EXPECT_EQ(calls[0].routine, Routine::hostListEntry);
        EXPECT_EQ(calls[0].first, host.game.objectOf(location::actorList));
        EXPECT_EQ(calls[0].second, 3u);
        EXPECT_EQ(calls[1].routine, Routine::hostActorName);
        EXPECT_EQ(calls[1].first, SimulatedHost::actorNameMethod);
        EXPECT_EQ(calls[1].second, actor);
        EXPECT_EQ(calls[1].third, host::port::moduleSlot());
        // An empty name leaves no string in the slot, so there is nothing to release.
        EXPECT_EQ(host.calls.callsOf(Routine::hostStringRelease).size(), c.name.empty() ? 0u : 1u);
        expectModuleSlotReleased(stringsBefore);

        AccessAllowList allowed;
        allowed.read(host.game.variableOf(location::actorList));
        allowActorName(allowed, actor);
        expectOnlyAllowed(allowed);
        expectCleanRun();
    }
}

// The list exists but has no entry for id 2, so neither lookup may go on to the name method or to
// a default title.
TEST_F(ActorTest, AnActorThatDoesNotExistHasNoNameOrTitle) {
    host.game.addActor({.id = 1, .name = "Alex", .title = "Sir"});
    loadModule();
    EXPECT_EQ(lookups.actorName(2), "");
    EXPECT_EQ(lookups.actorTitle(2), "");
    EXPECT_EQ(host.calls.routineCalls().size(), 2u) << "one list search each, nothing else";
    expectCleanRun();
}

// Differs from the test above in that there is no list at all, so not even a search may be made.
TEST_F(ActorTest, WithoutAnActorListNamesAndTitlesAreEmpty) {
    loadModule();
    EXPECT_EQ(lookups.actorName(1), "");
    EXPECT_EQ(lookups.actorTitle(1), "");
    EXPECT_TRUE(host.calls.routineCalls().empty());
    expectCleanRun();
}

TEST_F(ActorTest, TitleMarkerMeansTheDefaultTitleOfTheActorsOwnRecord) {
    // The two ids differ so that the test can tell which one selects the default record. With the
    // marker, actorTitle(5) finds the actor, reads its own id 2 and returns the title of record 2,
    // "Knight", not the one stored under 5.
    constexpr std::int32_t listId = 5;
    constexpr std::int32_t ownId = 2;
    struct Case {
        const char* label;
        std::string title;
        // Whether a default record exists under ownId. The record under listId is added in every
        // case.
        bool ownRecord;
        std::string defaultTitle;
        std::string expected;
    };
    // Only a title of exactly one byte 0x01 is the marker. In the last literals "a" stands apart
    // because a hex escape takes every hex digit after it, and "\x01a" would be the single byte
    // 0x1A.
    const Case cases[] = {
        {"null title is not the marker", "", true, "Knight", ""},
        {"marker", "\x01", true, "Knight", "Knight"},
        {"marker without a record", "\x01", false, "", ""},
        {"marker, record with null default title", "\x01", true, "", ""},
        {"two marker bytes are text", "\x01\x01", true, "Knight", "\x01\x01"},
        {"text starting with the marker", "\x01" "a", true, "Knight", "\x01" "a"},
        {"own title", "Sir", true, "Knight", "Sir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startFreshHost();
        const HostAddress actor = host.game.addActor({.id = listId, .name = "Alex", .title = c.title, .ownId = ownId});
        host.game.addDefaultActor(listId, "Wrong record");  // keyed by the escape's id
        // 0 stands for no record and keeps the allow list below from using offsets from a null
        // address.
        const HostAddress record = c.ownRecord ? host.game.addDefaultActor(ownId, c.defaultTitle) : 0;
        loadModule();

        EXPECT_EQ(lookups.actorTitle(listId), c.expected);

        const auto searches = host.calls.callsOf(Routine::hostListEntry);
        // Compares the whole string, so two marker bytes or a marker followed by text count as
        // ordinary titles.
        const bool marker = c.title == "\x01";
        // The first search finds the actor. A second one, for the default record, is made only for
        // the marker.
        ASSERT_EQ(searches.size(), marker ? 2u : 1u);
        if (marker) {
            EXPECT_EQ(searches[1].first, host.game.objectOf(location::databaseActors));
            EXPECT_EQ(searches[1].second, static_cast<std::uint32_t>(ownId));
        }
        EXPECT_EQ(host.calls.routineCalls().size(), searches.size()) << "a title needs no other host routine";
        AccessAllowList allowed;
        // One list serves all cases, so it permits the database variable and the actor's own id
        // even where the title is returned directly.
        allowed.read(host.game.variableOf(location::actorList))
            .read(actor + offset::actorId)
            .readHostString(host.memory, actor + offset::actorTitle)
            .read(host.game.variableOf(location::databaseActors));
        if (record != 0) allowed.readHostString(host.memory, record + offset::defaultActorTitle);
        expectOnlyAllowed(allowed);
        expectCleanRun();
    }
}

// ---- Map events ----

class MapEventTest : public ActorTest {
protected:
    // Everything a map event lookup may touch for the entry `entry` of the current map.
    AccessAllowList mapEventAllowList(HostAddress entry) const {
        AccessAllowList allowed;
        // The location of the party is allowed as well as its variable, because it is not among
        // the six that loading captures and has to be read during the lookup.
        allowed.read(host.game.variableOf(location::currentMap))
            .read(host.game.variableOf(location::playerCharacter))
            .read(location::party)
            .read(host.game.variableOf(location::party));
        // Without a current map there is no list field to read.
        if (const HostAddress map = host.game.objectOf(location::currentMap)) allowed.read(map + offset::mapEventList);
        if (entry != 0) {
            allowed.read(entry + offset::methodTable).read(entry + offset::mapEventData);
            // An event may lack a data record, and then there is no name slot to allow.
            if (const HostAddress data = host.memory.word(entry + offset::mapEventData)) {
                allowed.readHostString(host.memory, data + offset::eventDataName);
            }
        }
        return allowed;
    }
};

TEST_F(MapEventTest, EntriesOfTheCurrentMapGiveTheirNames) {
    struct Case {
        const char* label;
        std::function<HostAddress(SimulatedHost&)> place;  // puts the entry of id 4, if any
        std::string expected;
        // Expected calls to the host's party member routine: 1 where the entry is the player's
        // character and a party object exists, otherwise 0.
        std::size_t partyCalls;
    };
    // An event's own name comes first, then the first party member's name for the player's
    // character, and everything else gives empty text.
    const Case cases[] = {
        {"map event", [](SimulatedHost& h) { return h.game.addMapEvent(4, "Chest"); }, "Chest", 0},
        {"map event without a data record", [](SimulatedHost& h) { return h.game.addMapEventWithoutData(4); }, "", 0},
        {"map event with a null name", [](SimulatedHost& h) { return h.game.addMapEvent(4, ""); }, "", 0},
        {"player's character",
         [](SimulatedHost& h) {
             // Two members, so that "Alex" shows it is the first one whose name is used.
             h.game.setParty({h.game.newActorObject(1, "Alex"), h.game.newActorObject(2, "Bea")});
             return h.game.addMapObject(4, h.game.setPlayerCharacter());
         },
         "Alex", 1},
        {"player's character, empty party",
         [](SimulatedHost& h) {
             // The party object exists but has no members, so the host is still asked once.
             h.game.setParty({});
             return h.game.addMapObject(4, h.game.setPlayerCharacter());
         },
         "", 1},
        {"player's character, no party object", [](SimulatedHost& h) { return h.game.addMapObject(4, h.game.setPlayerCharacter()); },
         "", 0},
        {"player's character that is a map event",
         [](SimulatedHost& h) {
             h.game.setParty({h.game.newActorObject(1, "Alex")});
             // One object is both the event and the player's character. The event name "Statue"
             // has to win without the party being asked.
             const HostAddress event = h.game.addMapEvent(4, "Statue");
             h.game.setObjectOf(location::playerCharacter, event);
             return event;
         },
         "Statue", 0},
        {"another actor object",
         [](SimulatedHost& h) {
             h.game.setParty({h.game.newActorObject(1, "Alex")});
             // The player's character is a different object from the entry, so being an actor is
             // not enough to get the party's name.
             h.game.setPlayerCharacter();
             return h.game.addMapObject(4, h.game.newActorObject(9, "Stranger"));
         },
         "", 0},
        {"a plain object", [](SimulatedHost& h) { return h.game.addMapObject(4, h.memory.allocate(16)); }, "", 0},
        {"no entry",
         [](SimulatedHost& h) {
             // Adding another event gives the host a map and a list to search, in which id 4 is
             // not found.
             h.game.addMapEvent(3, "Other");
             return HostAddress{0};
         },
         "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startFreshHost();
        const HostAddress entry = c.place(host);
        loadModule();
        const std::size_t stringsBefore = host.routines.liveHostStrings();

        EXPECT_EQ(lookups.mapEventName(4), c.expected);

        const auto searches = host.calls.callsOf(Routine::hostListEntry);
        // Every case, even the one without an entry, makes exactly one search, in the list that
        // the current map holds.
        ASSERT_EQ(searches.size(), 1u);
        EXPECT_EQ(searches[0].first, host.memory.word(host.game.objectOf(location::currentMap) + offset::mapEventList));
        EXPECT_EQ(searches[0].second, 4u);
        const auto partyCalls = host.calls.callsOf(Routine::hostPartyMember);
        ASSERT_EQ(partyCalls.size(), c.partyCalls);
        AccessAllowList allowed = mapEventAllowList(entry);
        if (!partyCalls.empty()) {
            EXPECT_EQ(partyCalls[0].first, host.game.objectOf(location::party));
            // The party is asked by index, and index 0 is its first member.
            EXPECT_EQ(partyCalls[0].second, 0u);
            // A zero result means that there is no member whose name could be read, as with the
            // empty party.
            if (partyCalls[0].result != 0) allowActorName(allowed, partyCalls[0].result);
        }
        expectModuleSlotReleased(stringsBefore);
        expectOnlyAllowed(allowed);
        expectCleanRun();
    }
}

TEST_F(MapEventTest, WithoutACurrentMapNothingIsSearched) {
    host.game.addMapEvent(1, "Chest");
    // The map still exists, but its variable is null, and that alone must end the lookup before
    // any list is read.
    host.game.setObjectOf(location::currentMap, 0);
    loadModule();
    EXPECT_EQ(lookups.mapEventName(1), "");
    EXPECT_TRUE(host.calls.routineCalls().empty());
    expectOnlyAllowed(AccessAllowList().read(host.game.variableOf(location::currentMap)));
    expectCleanRun();
}

TEST_F(MapEventTest, ThePlayersCharacterIsComparedWithWhatItsVariableHoldsNow) {
    host.game.setParty({host.game.newActorObject(1, "Alex")});
    // Puts the object on the map and also keeps its address, so that it can be made the player's
    // character again below.
    const HostAddress character = host.game.addMapObject(1, host.game.setPlayerCharacter());
    loadModule();
    EXPECT_EQ(lookups.mapEventName(1), "Alex");

    host.game.setPlayerCharacter();  // a new character object; the map still lists the old one
    EXPECT_EQ(lookups.mapEventName(1), "");

    // Restores the old character but changes the party, so "Bea" shows that both are read at the
    // time of the lookup.
    host.game.setObjectOf(location::playerCharacter, character);
    host.game.setParty({host.game.newActorObject(2, "Bea")});
    EXPECT_EQ(lookups.mapEventName(1), "Bea");
    expectCleanRun();
}

// ---- Loading ----

TEST_F(BindingTest, LoadingReadsTheSixLoadTimeLocationsAndNothingElse) {
    host.game.setGameState({1}, {1});
    host.game.openDialogGate();
    // Clears what the setup recorded, so that the log compared below begins with the capture
    // itself.
    host.forgetHistory();

    host::captureHostReferences();

    // The order counts, because the recorded accesses are compared as one sequence.
    const HostAddress loadTime[] = {location::gameState,  location::actorList,       location::databaseActors,
                                    location::currentMap, location::playerCharacter, location::dialogGate};
    std::vector<simhost::Access> expected;
    // Each location is expected to be read once, as a 4-byte word.
    for (const HostAddress fixed : loadTime) expected.push_back({simhost::AccessKind::read, fixed, 4});
    EXPECT_EQ(simhost::describe(host.memory.accesses()), simhost::describe(expected));
    const host::HostReferences& references = host::hostReferences();
    // What is kept is the address of the host's variable, not of the object it points to. This is
    // why a lookup sees an object that the host replaces later.
    EXPECT_EQ(references.gameState, host.game.variableOf(location::gameState));
    EXPECT_EQ(references.actorList, host.game.variableOf(location::actorList));
    EXPECT_EQ(references.databaseActors, host.game.variableOf(location::databaseActors));
    EXPECT_EQ(references.currentMap, host.game.variableOf(location::currentMap));
    EXPECT_EQ(references.playerCharacter, host.game.variableOf(location::playerCharacter));
    EXPECT_EQ(references.dialogGate, host.game.variableOf(location::dialogGate));
    EXPECT_TRUE(host.calls.routineCalls().empty());
}

// ---- Objects are read afresh through their variables ----

TEST_F(BindingTest, EveryLookupSeesTheObjectsTheHostHoldsNow) {
    host.game.setGameState({1}, {1});
    host.game.addActor({.id = 1, .name = "Alex"});
    host.game.addMapEvent(1, "Chest");
    host.game.addCatalogEntry(expansion::Catalog::catalogA, 1, "Sword");
    loadModule();
    // These establish that the first objects were really seen; without them the later values would
    // not prove a change.
    ASSERT_EQ(lookups.variableValue(1), 1);
    ASSERT_EQ(lookups.actorName(1), "Alex");
    ASSERT_EQ(lookups.mapEventName(1), "Chest");
    ASSERT_EQ(lookups.catalogName(Catalog::catalogA, 1), "Sword");

    // A new game, a new actor list, a new map and a new catalogue, without loading again.
    host.game.setGameState({2}, {2});
    // Clearing the variable first makes the next addActor build a new list instead of adding to
    // the one already read.
    host.game.setObjectOf(location::actorList, 0);
    host.game.addActor({.id = 1, .name = "Bea"});
    host.game.setCurrentMap();
    host.game.addMapEvent(1, "Door");
    host.game.setObjectOf(location::catalogA, 0);
    host.game.addCatalogEntry(expansion::Catalog::catalogA, 1, "Axe");

    EXPECT_EQ(lookups.variableValue(1), 2);
    EXPECT_EQ(lookups.switchValue(1), 2);
    EXPECT_EQ(lookups.actorName(1), "Bea");
    EXPECT_EQ(lookups.mapEventName(1), "Door");
    EXPECT_EQ(lookups.catalogName(Catalog::catalogA, 1), "Axe");
    expectCleanRun();
}

// ---- Catalogues ----

TEST_F(BindingTest, CatalogueEntriesGiveTheirNamesAndDescriptions) {
    struct Catalogue {
        const char* label;
        expansion::Catalog catalog;
        // The fixed location of this catalogue, used to check which list was searched and what may
        // be read.
        HostAddress location;
    };
    const Catalogue catalogues[] = {{"A", expansion::Catalog::catalogA, location::catalogA},
                                    {"I", expansion::Catalog::catalogI, location::catalogI},
                                    {"F", expansion::Catalog::catalogF, location::catalogF}};
    for (const Catalogue& catalogue : catalogues) {
        SCOPED_TRACE(catalogue.label);
        startFreshHost();
        // The three entries cover both texts present, a missing description and a missing name,
        // and id 4 stays free for the lookup that finds nothing.
        const HostAddress full = host.game.addCatalogEntry(catalogue.catalog, 1, "Potion", "Heals");
        const HostAddress bare = host.game.addCatalogEntry(catalogue.catalog, 2, "Stone");
        const HostAddress nameless = host.game.addCatalogEntry(catalogue.catalog, 3, "", "Odd");
        loadModule();

        EXPECT_EQ(lookups.catalogName(catalogue.catalog, 1), "Potion");
        EXPECT_EQ(lookups.catalogDescription(catalogue.catalog, 1), "Heals");
        EXPECT_EQ(lookups.catalogName(catalogue.catalog, 2), "Stone");
        EXPECT_EQ(lookups.catalogDescription(catalogue.catalog, 2), "") << "null description slot";
        EXPECT_EQ(lookups.catalogName(catalogue.catalog, 3), "") << "null name slot";
        EXPECT_EQ(lookups.catalogName(catalogue.catalog, 4), "") << "no entry";
        EXPECT_EQ(lookups.catalogDescription(catalogue.catalog, 4), "") << "no entry";

        // Every search must go to the list of the chosen catalogue, which would show a mix-up
        // between the three.
        for (const auto& search : host.calls.callsOf(Routine::hostListEntry)) {
            EXPECT_EQ(search.first, host.game.objectOf(catalogue.location));
        }
        AccessAllowList allowed;
        // As with the party, a catalogue's location is not captured at loading, so the lookup
        // reads it as well as the variable.
        allowed.read(catalogue.location).read(host.game.variableOf(catalogue.location));
        for (const HostAddress entry : {full, bare, nameless}) {
            allowed.readHostString(host.memory, entry + offset::catalogEntryName)
                .readHostString(host.memory, entry + offset::catalogEntryDescription);
        }
        expectOnlyAllowed(allowed);
        expectCleanRun();
    }
}

TEST_F(BindingTest, AMissingCatalogueGivesEmptyTextWithoutASearch) {
    host.game.addCatalogEntry(expansion::Catalog::catalogI, 1, "Potion", "Heals");
    loadModule();
    EXPECT_EQ(lookups.catalogName(Catalog::catalogA, 1), "");
    EXPECT_EQ(lookups.catalogDescription(Catalog::catalogA, 1), "");
    EXPECT_TRUE(host.calls.routineCalls().empty());
    expectCleanRun();
}

}  // namespace
}  // namespace quillfold::testing
