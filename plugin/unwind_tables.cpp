// The module raises and catches its exceptions (an escape error, a failed allocation) with the
// unwinder linked into this DLL, which finds a frame's cleanup only in the unwind tables
// registered with it. MinGW's start-up code registers the DLL's tables with the shared
// libgcc_s_dw2-1.dll instead whenever that DLL is already in the process, as another plug-in
// built on it brings it. The DLL's own unwinder then knows none of its frames, and the first
// exception ends the game. So the DLL registers its tables with its own unwinder itself,
// whenever that unwinder cannot find them.

#include "plugin/unwind_tables.hpp"

#include <cstring>

extern "C" {
// The unwinder's interface for registered tables (libgcc's unwind-dw2-fde).
struct object;
struct dwarf_eh_bases;
void __register_frame_info(const void* begin, object* registration);
void* __deregister_frame_info(const void* begin);
const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases);
}

namespace quillfold::plugin {
namespace {

// The unwinder's record of one registered table: it is the unwinder's to fill, and smaller
// than this in every version of it.
alignas(16) unsigned char registration[64];
const void* registeredTables = nullptr;

// The 8-byte section name field holds the first 8 bytes of ".eh_frame" in the image.
constexpr char unwindSectionName[IMAGE_SIZEOF_SHORT_NAME] = {'.', 'e', 'h', '_', 'f', 'r', 'a', 'm'};

const void* unwindTablesOf(HINSTANCE module) {
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD index = 0; index < nt->FileHeader.NumberOfSections; ++index, ++section) {
        if (std::memcmp(section->Name, unwindSectionName, sizeof unwindSectionName) == 0) {
            return base + section->VirtualAddress;
        }
    }
    return nullptr;
}

// Whether the DLL's unwinder finds the unwind entry of a function of this DLL.
bool ownUnwinderKnowsThisModule() {
    struct {
        void* textBase;
        void* dataBase;
        void* function;
    } bases{};
    void* const codeOfThisModule = reinterpret_cast<void*>(&registerOwnUnwindTables);
    return _Unwind_Find_FDE(codeOfThisModule, reinterpret_cast<dwarf_eh_bases*>(&bases)) != nullptr;
}

}  // namespace

void registerOwnUnwindTables(HINSTANCE module) noexcept {
    if (ownUnwinderKnowsThisModule()) return;
    const void* tables = unwindTablesOf(module);
    if (tables == nullptr) return;
    __register_frame_info(tables, reinterpret_cast<object*>(registration));
    registeredTables = tables;
}

void deregisterOwnUnwindTables() noexcept {
    if (registeredTables == nullptr) return;
    __deregister_frame_info(registeredTables);
    registeredTables = nullptr;
}

}  // namespace quillfold::plugin
