// The simulated host itself: the guarantees the binding's tests rely on.

#include "simhost/simulated_host.hpp"

#include <gtest/gtest.h>

#include "host/host_port.hpp"

namespace quillfold::simhost {
namespace {

namespace port = host::port;
namespace location = host::location;

TEST(SimulatedHost, FixedLocationsHoldTheirVariablesWhichHoldNull) {
    SimulatedHost host;
    // Each fixed location is checked on its own: it holds the nonzero address of a variable, and
    // that variable holds no object in a fresh host.
    for (const HostAddress fixed : {location::gameState, location::dialogGate, location::gameWindow}) {
        SCOPED_TRACE(fixed);
        EXPECT_NE(host.game.variableOf(fixed), 0u);
        EXPECT_EQ(host.game.objectOf(fixed), 0u);
    }
}

TEST(SimulatedHost, PortAccessesAreLoggedAndUnmappedOnesAreFaults) {
    SimulatedHost host;
    const HostAddress block = host.memory.allocate(8);
    port::writeWord(block, 0x11223344);
    // The word is stored low byte first, as 44 33 22 11, so the byte at offset 1 is 0x33.
    EXPECT_EQ(port::readByte(block + 1), 0x33);
    EXPECT_EQ(port::readWord(block + 8), 0u);  // past the end of the block
    // One write and two reads make three entries: the read past the end is logged as well as kept
    // as a fault.
    EXPECT_EQ(host.memory.accesses().size(), 3u);
    ASSERT_EQ(host.memory.faults().size(), 1u);
    EXPECT_EQ(host.memory.faults()[0], (Access{AccessKind::read, block + 8, 4}));
}

TEST(SimulatedHost, ResizeMovesTheBlockKeepsOldBytesAndFreesTheOldBlock) {
    SimulatedHost host;
    const HostAddress field = host.memory.allocate(4);
    const HostAddress old = host.memory.allocate(2);
    host.memory.setByte(old, 7);
    host.memory.setByte(old + 1, 9);
    host.memory.setWord(field, old);

    // The call is given the field that holds the block's address, not the block, so the moved
    // block is found by reading the field again.
    port::hostResize(field, 5);

    const HostAddress grown = host.memory.word(field);
    EXPECT_NE(grown, old);
    EXPECT_EQ(host.memory.blockSize(grown), 5u);
    EXPECT_EQ(host.memory.byte(grown), 7);
    EXPECT_EQ(host.memory.byte(grown + 1), 9);
    EXPECT_NE(host.memory.byte(grown + 2), 0) << "grown bytes must not look zeroed already";
    EXPECT_FALSE(host.memory.isMapped(old));
    EXPECT_TRUE(host.routines.misuses().empty());
}

TEST(SimulatedHost, HostStringsAreCountedAndBadReleasesFlagged) {
    SimulatedHost host;
    const HostAddress slot = host.memory.allocate(4);
    port::hostStringSet(slot, "abc", 3);
    EXPECT_EQ(host.game.slotText(slot), "abc");
    EXPECT_EQ(host.routines.liveHostStrings(), 1u);

    port::hostStringRelease(slot);
    EXPECT_EQ(host.memory.word(slot), 0u);
    EXPECT_EQ(host.routines.liveHostStrings(), 0u);
    EXPECT_TRUE(host.routines.misuses().empty());

    // The first release left 0 in the slot, so the second has no string to give back and is
    // counted as a misuse.
    port::hostStringRelease(slot);
    EXPECT_EQ(host.routines.misuses().size(), 1u);
}

TEST(SimulatedHost, TheNewestLiveHostIsCurrent) {
    SimulatedHost outer;
    {
        SimulatedHost inner;
        EXPECT_EQ(&SimulatedHost::current(), &inner);
    }
    // Destroying the inner host at the end of its scope makes the one before it current again.
    EXPECT_EQ(&SimulatedHost::current(), &outer);
}

}  // namespace
}  // namespace quillfold::simhost
