// The builder lays every record out at the host's offsets and names what it makes; checked
// over the simulated host's memory.

#include "standin/game_builder.hpp"

#include <gtest/gtest.h>

#include "host/host_records.hpp"
#include "simhost/simulated_host.hpp"

namespace quillfold::standin {
namespace {

namespace offset = host::offset;
namespace location = host::location;
using simhost::SimulatedHost;

// The state starts with two variables and one switch, and a write past the end has to lengthen the
// store rather than fail. Ids count from 1 while the store counts from 0.
TEST(GameBuilder, StoresAreCountedAndGrowWithZeros) {
    SimulatedHost host;
    GameBuilder& game = host.game;
    game.setGameState({4, 5}, {1});
    const HostAddress state = game.objectOf(location::gameState);
    EXPECT_EQ(host.memory.word(state + offset::variableCount), 2u);
    // Two reads in a row: the state record holds the store's address, and the word 4 bytes into
    // the store is the second variable, 5.
    EXPECT_EQ(host.memory.word(host.memory.word(state + offset::variableStore) + 4), 5u);

    // With two variables present, writing number 5 lengthens the store to five entries. Number 4
    // was never written, so it must read as 0 below.
    game.setVariable(5, -1);
    // A switch is kept as a number and not reduced to true or false: the 7 comes back as 7.
    game.setSwitch(3, 7);
    EXPECT_EQ(game.variableCount(), 5);
    EXPECT_EQ(game.variable(1), 4);
    EXPECT_EQ(game.variable(4), 0);
    EXPECT_EQ(game.variable(5), -1);
    EXPECT_EQ(game.switchCount(), 3);
    EXPECT_EQ(game.switchValue(1), 1);
    EXPECT_EQ(game.switchValue(2), 0);
    EXPECT_EQ(game.switchValue(3), 7);
    // The block is exactly as large as the five entries, with no spare room, so its size can be
    // compared with the count.
    EXPECT_EQ(host.memory.blockSize(game.variableStore()), 5 * host::stride::variableEntry);
}

// Reads the records back through raw offsets instead of the builder's own getters, so a wrong
// offset in the builder cannot cancel itself out.
TEST(GameBuilder, RecordsLieAtTheHostsOffsets) {
    SimulatedHost host;
    GameBuilder& game = host.game;
    // The two numbers differ on purpose. The id 3 is the place in the actor list, and ownId 9 is
    // what the record itself carries, so mixing them up would show.
    const HostAddress actor = game.addActor({.id = 3, .name = "Alex", .title = "Knight", .ownId = 9});
    const HostAddress event = game.addMapEvent(5, "Old Well");
    const HostAddress entry = game.addCatalogEntry(expansion::Catalog::catalogI, 2, "Potion", "Heals");
    game.setGameWindow(0x50010);

    EXPECT_EQ(host.memory.word(actor + offset::methodTable), host.routines.actorMethodTable());
    // Follows the path of a method call: from the record to its method table, and from there to
    // the entry for the name method.
    EXPECT_EQ(host.memory.word(host.memory.word(actor + offset::methodTable) + offset::methodHostActorName),
              SimulatedHost::actorNameMethod);
    EXPECT_EQ(host.memory.word(actor + offset::actorId), 9u);
    EXPECT_EQ(game.slotText(actor + offset::actorTitle), "Knight");
    EXPECT_EQ(host.routines.listEntry(game.objectOf(location::actorList), 3), actor);

    // The event hangs on the current map, not on a fixed location: map, event list, entry 5. Its
    // name lies one record further, in the event's data.
    const HostAddress map = game.objectOf(location::currentMap);
    EXPECT_EQ(host.routines.listEntry(host.memory.word(map + offset::mapEventList), 5), event);
    EXPECT_EQ(host.memory.word(event + offset::methodTable), host::mapEventClass);
    EXPECT_EQ(game.slotText(host.memory.word(event + offset::mapEventData) + offset::eventDataName), "Old Well");

    EXPECT_EQ(host.routines.listEntry(game.objectOf(location::catalogI), 2), entry);
    EXPECT_EQ(game.slotText(entry + offset::catalogEntryName), "Potion");
    EXPECT_EQ(game.slotText(entry + offset::catalogEntryDescription), "Heals");
    EXPECT_EQ(game.objectOf(location::catalogA), 0u);

    // The handle is not in the first window record. That one points to a second record, which
    // holds the handle.
    const HostAddress first = game.objectOf(location::gameWindow);
    EXPECT_EQ(host.memory.word(host.memory.word(first + offset::windowSecondRecord) + offset::windowHandle), 0x50010u);
    // Stands last so that it also covers the list lookups made above.
    EXPECT_TRUE(host.routines.misuses().empty());
}

// Names are made of the script's number, the line's index and the field. Both numbers count from
// 0.
TEST(GameBuilder, ScriptsAndTheirLinesAreNamed) {
    SimulatedHost host;
    GameBuilder& game = host.game;
    // This script is there to take number 0, so that the next one proves the numbering goes on and
    // is called script 1.
    game.addScript({{codeOtherCommand}});
    const HostAddress script = game.addScript({{host::codeShowMessage, "Hi"}, {codeOtherCommand}});
    const HostAddress line = game.lineOf(script, 0);

    EXPECT_EQ(game.lineCount(script), 2);
    EXPECT_EQ(game.commandCode(line), host::codeShowMessage);
    EXPECT_EQ(game.lineText(line), "Hi");
    // A line added without text reads as an empty string.
    EXPECT_EQ(game.lineText(game.lineOf(script, 1)), "");
    EXPECT_EQ(host.names.of(script), "script 1");
    EXPECT_EQ(host.names.of(line), "script 1 line 0");
    EXPECT_EQ(host.names.of(line + offset::lineText), "script 1 line 0 text");
    // No game state was set here, so the location yields address 0, which is named null.
    EXPECT_EQ(host.names.of(game.objectOf(location::gameState)), "null");
    EXPECT_EQ(host.names.of(SimulatedHost::moduleSlotAddress), "moduleSlot");
    EXPECT_EQ(host.names.of(SimulatedHost::actorNameMethod), "hostActorName");
}

// A rebuild hands the old line records out again, shifted by the rotation. Line i of the new
// script takes old record i + rotation, so stale addresses come to point at different content.
TEST(GameBuilder, AMapChangeReusesTheRecordsRotatedAndReleasesTheRest) {
    SimulatedHost host;
    GameBuilder& game = host.game;
    const HostAddress script = game.addScript({{1, "a"}, {2, "b"}, {3, "c"}});
    const HostAddress old[] = {game.lineOf(script, 0), game.lineOf(script, 1), game.lineOf(script, 2)};
    // Only the difference counts later, so it does not matter how many strings the host held
    // before.
    const std::size_t stringsBefore = host.routines.liveHostStrings();

    game.rebuildScript(script, {{host::codeShowMessage, "new"}, {codeOtherCommand}}, 1);

    EXPECT_EQ(game.lineCount(script), 2);
    EXPECT_EQ(game.lineOf(script, 0), old[1]);
    EXPECT_EQ(game.lineOf(script, 1), old[2]);
    EXPECT_EQ(game.commandCode(old[1]), host::codeShowMessage);
    EXPECT_EQ(game.lineText(old[1]), "new");
    EXPECT_EQ(game.lineText(old[2]), "");
    EXPECT_FALSE(host.memory.isLiveBlock(old[0])) << "an old record left over is freed";
    // Three texts were alive, a, b and c, and one is now: new. The line without text holds no live
    // string, hence two fewer.
    EXPECT_EQ(host.routines.liveHostStrings(), stringsBefore - 2);

    // Now the script must grow from two records to five. With no rotation given, the first record
    // stays first, and lines added beyond the old ones get names too.
    game.rebuildScript(script, {{1}, {1}, {1}, {1}, {1}});
    EXPECT_EQ(game.lineCount(script), 5);
    EXPECT_EQ(game.lineOf(script, 0), old[1]);
    EXPECT_EQ(host.names.of(game.lineOf(script, 4)), "script 0 line 4");
}

// Unlike a rebuild, replacing a line puts a different record into the list and leaves the old one
// alive and unchanged, so code that kept the old address still reads the old text.
TEST(GameBuilder, ReplacedLinesAndCountsAreTheHostsOwnWrites) {
    SimulatedHost host;
    GameBuilder& game = host.game;
    const HostAddress script = game.addScript({{1, "a"}, {2, "b"}});
    const HostAddress old = game.lineOf(script, 1);
    const HostAddress replaced = game.replaceLine(script, 1, {host::codeMessageLine, "c"});
    EXPECT_NE(replaced, old);
    EXPECT_EQ(game.lineOf(script, 1), replaced);
    EXPECT_EQ(game.lineText(old), "b") << "the old record stays as it was";
    // Lowering the count is enough to shorten the script.
    game.setLineCount(script, 1);
    EXPECT_EQ(game.lineCount(script), 1);
    EXPECT_TRUE(host.memory.accesses().empty()) << "builder work is not the binding's access";
}

}  // namespace
}  // namespace quillfold::standin
