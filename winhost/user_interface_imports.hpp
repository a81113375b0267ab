#pragma once

// Routes a loaded module's five user-interface imports (MessageBoxA, GetWindowLongA,
// GetAncestor, IsWindow, PostMessageA) to a scripted window model, through the module's
// import address table: no display is needed, a box is answered at once as the model says,
// and each call lands in the model's log as the simulated host logs it. The module's bytes
// stay as they are. The real user32 path is what the dialog scenarios under X exercise.

#include <windows.h>

#include "standin/scripted_windows.hpp"

namespace quillfold::winhost {

// Until the module is unloaded or routed again; the model must outlive the module's calls.
void routeUserInterfaceTo(HMODULE module, standin::ScriptedWindows& windows);

}  // namespace quillfold::winhost
