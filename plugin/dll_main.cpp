#include <windows.h>

#include "plugin/exports.hpp"

// The host variables are located while the DLL loads, before the host can call back; in any
// other process the module stays inert.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        quillfold::plugin::attachToHost();
    }
    return TRUE;
}
