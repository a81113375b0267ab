// The replacements have exactly the signatures of the msvcrt functions they stand for and call
// them for the allocations that do not fail, so that the module's free finds every block in
// the heap it expects. realloc of a null block allocates and counts; realloc to size 0 frees
// and does not.

#include "winhost/allocation_imports.hpp"

#include <cstdlib>

#include "standin/allocation_sweep.hpp"
#include "winhost/module_imports.hpp"

namespace quillfold::winhost {
namespace {

standin::AllocationCount allocations;

void* __cdecl routedMalloc(std::size_t size) { return allocations.nextFails() ? nullptr : std::malloc(size); }

void* __cdecl routedCalloc(std::size_t count, std::size_t size) {
    return allocations.nextFails() ? nullptr : std::calloc(count, size);
}

void* __cdecl routedRealloc(void* block, std::size_t size) {
    if (size != 0 && allocations.nextFails()) return nullptr;
    return std::realloc(block, size);
}

template <typename Function>
void route(HMODULE module, const char* name, Function* replacement) {
    redirectImport(module, "msvcrt.dll", name, reinterpret_cast<const void*>(replacement));
}

}  // namespace

void routeAllocationsOf(HMODULE module) {
    route(module, "malloc", &routedMalloc);
    route(module, "calloc", &routedCalloc);
    route(module, "realloc", &routedRealloc);
}

void injectAllocationFailure(std::size_t first, bool persistent) { allocations.inject({first, persistent}); }

std::size_t endAllocationFailure() { return allocations.end(); }

}  // namespace quillfold::winhost
