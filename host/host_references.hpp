#pragma once

#include "host/host_layout.hpp"

namespace quillfold::host {

// Addresses of the host variables read from the fixed locations while the module loads. The
// variables, never the objects in them, are kept: objects are read afresh at every use.
struct HostReferences {
    HostAddress gameState = 0;
    HostAddress actorList = 0;
    HostAddress databaseActors = 0;
    HostAddress currentMap = 0;
    HostAddress playerCharacter = 0;
    HostAddress dialogGate = 0;
};

// Reads the six load-time fixed locations. Runs while the module loads, before any callback.
void captureHostReferences();

const HostReferences& hostReferences();

// The object held by a host variable; null when the variable's address is itself null.
HostAddress objectIn(HostAddress variable);

}  // namespace quillfold::host
