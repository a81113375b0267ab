// The module loaded into a process that lacks the host's image, whole or in part: it binds to
// nothing, and every callback returns true without touching the process's memory.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hook_fixture.hpp"
#include "host/host_layout.hpp"
#include "plugin/exports.hpp"

namespace quillfold::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct MissingPart {
    std::string name;
    std::vector<HostAddress> unmapped;  // words of fixed locations, entry bytes of routines
};

void PrintTo(const MissingPart& missing, std::ostream* out) { *out << missing.name; }

std::vector<HostAddress> everyFixedAddress() {
    std::vector<HostAddress> addresses;
    for (const host::FixedLocation& fixed : host::fixedLocations) addresses.push_back(fixed.address);
    for (const host::HostRoutineAddress& routine : host::routineAddresses) addresses.push_back(routine.address);
    return addresses;
}

// The whole image, and each fixed location and routine alone.
std::vector<MissingPart> missingParts() {
    std::vector<MissingPart> parts{{"WholeImage", everyFixedAddress()}};
    for (const host::FixedLocation& fixed : host::fixedLocations) {
        parts.push_back({"Location_" + std::string(fixed.name), {fixed.address}});
    }
    for (const host::HostRoutineAddress& routine : host::routineAddresses) {
        parts.push_back({"Routine_" + std::string(routine.name), {routine.address}});
    }
    return parts;
}

// The script of a two-line message and a plain command, whose message a bound module expands.
const std::vector<ScriptLineSpec> messageAndCommand{
    {host::codeShowMessage, "Gold: \\V[12]"},
    {host::codeMessageLine, "Hero: \\N[1]"},
    {codeOtherCommand, ""},
};

class ModuleLoadedOutsideHost : public HookTest {
protected:
    // Later tests of this program find the module bound, as after a load inside the host.
    ~ModuleLoadedOutsideHost() override {
        const simhost::SimulatedHost complete;
        plugin::attachToHost();
    }
};

class MissingImagePart : public ModuleLoadedOutsideHost, public ::testing::WithParamInterface<MissingPart> {};

TEST_P(MissingImagePart, LeavesTheModuleInertReadingNothing) {
    const HostAddress script = addScript(messageAndCommand);
    for (const HostAddress address : GetParam().unmapped) host.memory.unmap(address, sizeof(HostAddress));
    host.forgetHistory();

    plugin::attachToHost();
    EXPECT_TRUE(onEventCommand(lineOf(script, 0), script, mapEventId, pageId, 0));
    EXPECT_TRUE(onEventCommand(lineOf(script, 2), script, mapEventId, pageId, 2));

    EXPECT_THAT(host.memory.accesses(), IsEmpty()) << "not even a command code is read";
    EXPECT_TRUE(host.calls.empty());
    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    EXPECT_THAT(heldTexts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Parts, MissingImagePart, ::testing::ValuesIn(missingParts()),
                         [](const auto& test) { return test.param.name; });

TEST_F(ModuleLoadedOutsideHost, IsBoundWhenLoadedAgainInsideTheHost) {
    {
        simhost::SimulatedHost outside;
        for (const HostAddress address : everyFixedAddress()) outside.memory.unmap(address, sizeof(HostAddress));
        plugin::attachToHost();
    }
    const HostAddress script = addScript(messageAndCommand);
    host.forgetHistory();

    plugin::attachToHost();
    // Finding the image reads nothing: the load reads the six load-time locations only.
    std::vector<simhost::Access> loadReads;
    for (const host::FixedLocation& fixed : host::fixedLocations) {
        if (fixed.readAtLoad) loadReads.push_back({simhost::AccessKind::read, fixed.address, sizeof(HostAddress)});
    }
    EXPECT_THAT(host.memory.accesses(), ElementsAreArray(loadReads));

    announce(script, 0);
    EXPECT_THAT(textsOf(script), ElementsAre("Gold: 350", "Hero: Alex", ""));
    announce(script, 2);
    EXPECT_THAT(textsOf(script), ElementsAreArray(scriptTextsOf(script)));
    expectCleanRun();
}

}  // namespace
}  // namespace quillfold::testing
