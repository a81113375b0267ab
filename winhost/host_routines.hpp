#pragma once

// The host's routines, implemented in this program and reached the way the module reaches
// the real ones: through machine code at the routines' fixed addresses, with the host's
// register convention. The actor name method is reached through the actors' method table.

#include <cstdint>
#include <string_view>

#include "winhost/host_image.hpp"

namespace quillfold::winhost {

// Writes a thunk for each host routine at its fixed address. Needs prepareHostImage first.
void installHostRoutines();

// The method table shared by all actors: its entry at the name method's offset leads to the
// stand-in's actor name method.
HostAddress actorMethodTable();

// The name that the actor name method gives for an actor object.
void setActorName(HostAddress actor, std::string_view name);

// How many times each routine has been called, for scenarios that check what the module did.
struct RoutineCalls {
    std::uint32_t listEntry = 0;
    std::uint32_t resize = 0;
    std::uint32_t stringRelease = 0;
    std::uint32_t stringSet = 0;
    std::uint32_t partyMember = 0;
    std::uint32_t actorName = 0;
};
const RoutineCalls& routineCalls();

}  // namespace quillfold::winhost
