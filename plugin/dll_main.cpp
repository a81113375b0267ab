#include <windows.h>

#include "plugin/exports.hpp"
#include "plugin/unwind_tables.hpp"

// The host variables are located while the DLL loads, before the host can call back; in any
// other process the module stays inert. At unload the unwind tables are taken back, unless the
// process is ending: then other threads are gone, and nothing is left to clean.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        quillfold::plugin::registerOwnUnwindTables(instance);
        quillfold::plugin::attachToHost();
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        quillfold::plugin::deregisterOwnUnwindTables();
    }
    return TRUE;
}
