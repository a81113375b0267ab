// The import directory is walked as the loader wrote it: each descriptor names a library; its
// hint/name table (OriginalFirstThunk) and its address table (FirstThunk) run side by side,
// entry i of the first naming the function whose address entry i of the second holds.

#include "winhost/module_imports.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "winhost/host_image.hpp"

namespace quillfold::winhost {
namespace {

// Names of different length compare unequal. The casts matter because tolower is undefined for
// negative char values.
bool sameLibrary(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Offsets in the headers are relative to the module's base. A directory address of 0 means there
// are no imports, and a descriptor whose Name is 0 ends the list. The first descriptor that
// matches is returned.
const IMAGE_IMPORT_DESCRIPTOR* importsOf(const BYTE* base, std::string_view library) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return nullptr;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (sameLibrary(reinterpret_cast<const char*>(base + entry->Name), library)) return entry;
    }
    return nullptr;
}

}  // namespace

void redirectImport(HMODULE module, std::string_view library, std::string_view function, const void* replacement) {
    auto* const base = reinterpret_cast<BYTE*>(module);
    const std::string what = std::string(library) + "!" + std::string(function);
    const IMAGE_IMPORT_DESCRIPTOR* imports = importsOf(base, library);
    // Without the hint/name table there is nothing to search by, since the address table holds
    // resolved addresses once the module is loaded.
    if (imports == nullptr || imports->OriginalFirstThunk == 0) fail("the module does not import " + what + " by name");
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + imports->OriginalFirstThunk);
    auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imports->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
        // An import by ordinal has no name, and its value is not an offset that could be followed.
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        // Unlike the library name, the function name must match in case.
        if (reinterpret_cast<const char*>(byName->Name) != function) continue;
        DWORD protection = 0;
        // The table may be read-only after loading, so just this entry is opened for writing.
        if (VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, PAGE_READWRITE, &protection) == 0)
            fail("the import address table entry of " + what + " cannot be written");
        addresses->u1.Function = addressOf(replacement);
        // Restores the earlier protection. VirtualProtect requires somewhere to store the replaced
        // value, so the variable is reused.
        VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, protection, &protection);
        return;
    }
    fail("the module does not import " + what);
}

}  // namespace quillfold::winhost
