#pragma once

// The stand-in host inside this Windows process: its memory, its routines behind thunks at
// their fixed addresses, the shared log of their calls, and the one game builder over them.
// Made, the host variables behind the fixed locations are in place, so the module can be
// loaded once the game is built. One at a time; a new one starts a new game.

#include "standin/address_names.hpp"
#include "standin/game_builder.hpp"
#include "standin/host_call_log.hpp"
#include "standin/scripted_windows.hpp"
#include "winhost/host_memory.hpp"
#include "winhost/host_routines.hpp"
#include "winhost/plugin_module.hpp"
#include "winhost/user_interface_imports.hpp"

namespace quillfold::winhost {

struct WindowsHost {
    WindowsHost() { game.placeHostVariables(); }

    // Serves `module`, loaded after the game was built: its user-interface calls go to the
    // window model, and the routines know where its image lies.
    void serve(const PluginModule& module) {
        routeUserInterfaceTo(module.handle(), windows);
        const PluginModule::ImageRange image = module.image();
        routines.setModuleImage(image.begin, image.end);
    }

    standin::HostCallLog log;
    standin::AddressNames names;
    ProcessMemory memory;
    ThunkedRoutines routines{memory, log, names};
    // The window model for a module whose user-interface imports are routed to it
    // (winhost/user_interface_imports.hpp); the real user32 serves a module otherwise.
    standin::ScriptedWindows windows{log};
    standin::GameBuilder game{memory, routines, names};
};

}  // namespace quillfold::winhost
