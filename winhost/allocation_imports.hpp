#pragma once

// Routes a loaded module's allocation imports (malloc, calloc and realloc of msvcrt.dll;
// operator new of its static C++ runtime ends in that malloc) through functions of this
// program, by the module's import address table, so that its allocations can be counted and
// made to fail. Nothing else of the process allocates through them: this program's own
// allocations, the stand-in host's among them, keep going to msvcrt directly. A failed
// allocation returns null and changes nothing, as msvcrt does when the heap is exhausted.

#include <windows.h>

#include <cstddef>

namespace quillfold::winhost {

// Until the module is unloaded; the module allocates as before while nothing is injected.
void routeAllocationsOf(HMODULE module);

// From now on the module's allocations are counted, from 1; allocation `firstFailing` (0:
// none) returns null, and with `persistent` every one after it too.
void injectAllocationFailure(std::size_t firstFailing, bool persistent);

// Ends the counting and the failing; the number of allocations counted since the injection.
std::size_t endAllocationFailure();

}  // namespace quillfold::winhost
