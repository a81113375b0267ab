/*
 * Keeps a chain of living hosts: each new one becomes current and remembers the one before it,
 * which its destructor puts back.
 */
#include "simhost/simulated_host.hpp"

#include <cstdio>
#include <cstdlib>

namespace quillfold::simhost {
namespace {

SimulatedHost* currentHost = nullptr;

}  // namespace

SimulatedHost::SimulatedHost()
    : routines(memory, calls), windows(calls), game(memory, routines, names), previous_(currentHost) {
    // The initialiser list has already saved the old pointer in previous_, so overwriting it here
    // loses nothing.
    currentHost = this;
    game.placeHostVariables();
    memory.map(moduleSlotAddress, sizeof(HostAddress));
    names.add(moduleSlotAddress, "moduleSlot");
}

SimulatedHost::~SimulatedHost() {
    // A host that is no longer current leaves the pointer alone.
    if (currentHost == this) currentHost = previous_;
}

SimulatedHost& SimulatedHost::current() {
    if (currentHost == nullptr) {
        std::fputs("simulated host: the binding used the port with no simulated host alive\n", stderr);
        std::abort();
    }
    return *currentHost;
}

void SimulatedHost::forgetHistory() {
    memory.forgetHistory();
    calls.clear();
    routines.forgetHistory();
    windows.forgetHistory();
}

}  // namespace quillfold::simhost
