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

// Reads the six load-time fixed locations once the host's image is found in this process, and
// returns whether it was; otherwise reads nothing of the host and holds no reference. The
// image is there when every fixed location is a readable word of the process's executable
// image and every fixed routine address executable code of it. Runs while the module loads,
// before any callback.
bool captureHostReferences();

const HostReferences& hostReferences();

// The object held by a host variable; null when the variable's address is itself null.
HostAddress objectIn(HostAddress variable);

}  // namespace quillfold::host
