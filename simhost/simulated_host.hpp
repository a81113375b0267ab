#pragma once

// A simulated host process for the native tests, fuzzers and benchmarks, in the rooms every
// stand-in host has: its memory (logging the binding's accesses), its routines (checked and
// logged), the scripted user interface, and the one game builder over them. Work the host
// does itself (its routines, and the builder calls a test makes) is not recorded as the
// binding's access.
//
// The port functions act on the current host: the most recently constructed SimulatedHost
// that is still alive. Make a fresh one per test.

#include <cstdint>

#include "simhost/host_memory.hpp"
#include "simhost/host_routines.hpp"
#include "standin/address_names.hpp"
#include "standin/code_pages.hpp"
#include "standin/game_builder.hpp"
#include "standin/host_call_log.hpp"
#include "standin/scripted_windows.hpp"

namespace quillfold::simhost {

using standin::ActorSpec;
using standin::MessageBoxCall;
using standin::PostedMessage;
using standin::Routine;
using standin::RoutineCall;
using standin::ScriptLineSpec;

class SimulatedHost {
public:
    // Where the simulation puts things of its own; none of them is a host layout value.
    static constexpr HostAddress moduleSlotAddress = 0x7FF80000;  // the module's own slot
    static constexpr HostAddress actorNameMethod = SimulatedRoutines::actorNameMethod;
    static constexpr std::int32_t noAnswer = standin::ScriptedWindows::noAnswer;

    // Lays out the host's image as it is before the module loads: every fixed location holds
    // the address of its host variable, and every variable holds null (so the dialog gate
    // starts closed). Message boxes answer Yes until told otherwise.
    SimulatedHost();
    ~SimulatedHost();
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    // The host the port functions act on; aborts when there is none.
    static SimulatedHost& current();

    // Empties every record of what the binding did: accesses, faults, calls, misuses,
    // message boxes and posted messages.
    void forgetHistory();

    SimulatedMemory memory;
    standin::HostCallLog calls;  // routine and user-interface calls, in order
    SimulatedRoutines routines;
    standin::ScriptedWindows windows;
    standin::AddressNames names;
    standin::GameBuilder game;
    // The process's ANSI code page as the port reports it; the module takes it when it loads.
    standin::AnsiCodePage codePage = standin::ansiCodePage(1252);

private:
    SimulatedHost* previous_ = nullptr;
};

}  // namespace quillfold::simhost
