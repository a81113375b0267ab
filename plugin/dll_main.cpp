#include <windows.h>

#include "host/host_references.hpp"
#include "plugin/unwind_tables.hpp"

// The host variables are located while the DLL loads, before the host can call back.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        quillfold::plugin::registerOwnUnwindTables(instance);
        quillfold::host::captureHostReferences();
    } else if (reason == DLL_PROCESS_DETACH) {
        quillfold::plugin::deregisterOwnUnwindTables();
    }
    return TRUE;
}
