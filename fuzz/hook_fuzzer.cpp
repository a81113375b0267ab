// Fuzzes the whole hook on the simulated host. The input (standin/hook_scenario.hpp) builds a
// few event scripts of message, continuation and other lines with texts of its own, then
// announces their lines through onEventCommand in its own order, from several scripts, and
// ends by announcing one command that is not a message in every script. Between
// announcements it can change the map: a script is freed and another built in its blocks, so
// that old line records hold new lines. The dialog gate and the player's answer come from
// the input too. fuzz/hook_run.cpp lists what is checked after every callback.

#include <cstddef>
#include <cstdint>

#include "fuzz/hook_run.hpp"
#include "standin/hook_scenario.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quillfold::standin::HookScenario scenario = quillfold::standin::decodeHookScenario(data, size);
    quillfold::fuzz::HookRun(scenario).run();
    return 0;
}
