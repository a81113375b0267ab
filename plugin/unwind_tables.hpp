#pragma once

// The DLL's unwind tables, registered with the unwinder linked into the DLL. Windows DLL only.

#include <windows.h>

namespace quillfold::plugin {

// At load: registers the tables of `module`, this DLL, with its own unwinder unless that
// unwinder already knows them.
void registerOwnUnwindTables(HINSTANCE module) noexcept;

// At unload: takes back what registerOwnUnwindTables registered.
void deregisterOwnUnwindTables() noexcept;

}  // namespace quillfold::plugin
