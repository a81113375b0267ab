// Prints the version resource of a file as Windows reads it for the file's Properties: the
// fixed part's numbers, then each text of the first language and code page the file lists.
// usage: read_version_info <file>; exit code 1 when the file has no version resource.

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

// Everything printed comes from one version block that main sizes, loads into a vector and then
// queries. VerQueryValueA answers with pointers into that block, so it must stay alive and
// unresized until the last text is printed. The fixed part is printed first; then the first
// translation pair forms the key under which each of these names is looked up, in this order.
constexpr const char* textNames[] = {"ProductName",      "CompanyName",  "FileDescription", "FileVersion",
                                     "ProductVersion",   "InternalName", "OriginalFilename",
                                     "LegalCopyright"};

void printFixed(const VS_FIXEDFILEINFO& fixed) {
    std::printf("Signature %08lX\n", static_cast<unsigned long>(fixed.dwSignature));
    // Each 32-bit half holds two numbers, high word first: 0x00010002 and 0x00030004 print as
    // 1.2.3.4. The casts give %lu the type it requires.
    std::printf("FixedFileVersion %lu.%lu.%lu.%lu\n", static_cast<unsigned long>(HIWORD(fixed.dwFileVersionMS)),
                static_cast<unsigned long>(LOWORD(fixed.dwFileVersionMS)),
                static_cast<unsigned long>(HIWORD(fixed.dwFileVersionLS)),
                static_cast<unsigned long>(LOWORD(fixed.dwFileVersionLS)));
    std::printf("FixedProductVersion %lu.%lu.%lu.%lu\n", static_cast<unsigned long>(HIWORD(fixed.dwProductVersionMS)),
                static_cast<unsigned long>(LOWORD(fixed.dwProductVersionMS)),
                static_cast<unsigned long>(HIWORD(fixed.dwProductVersionLS)),
                static_cast<unsigned long>(LOWORD(fixed.dwProductVersionLS)));
    std::printf("FileType %lu\n", static_cast<unsigned long>(fixed.dwFileType));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_version_info <file>\n");
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
    if (size == 0) {
        std::fprintf(stderr, "%s: no version resource (error %lu)\n", argv[1], static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    std::vector<char> info(size);
    if (GetFileVersionInfoA(argv[1], 0, size, info.data()) == FALSE) {
        std::fprintf(stderr, "%s: GetFileVersionInfoA failed (error %lu)\n", argv[1],
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }

    void* value = nullptr;
    UINT length = 0;
    char root[] = "\\";
    // The length is checked before the cast in printFixed's call, so a shorter value is never read
    // as the whole structure.
    if (VerQueryValueA(info.data(), root, &value, &length) == FALSE || length < sizeof(VS_FIXEDFILEINFO)) {
        std::fprintf(stderr, "%s: no fixed version information\n", argv[1]);
        return 1;
    }
    printFixed(*static_cast<const VS_FIXEDFILEINFO*>(value));

    char translationKey[] = "\\VarFileInfo\\Translation";
    // Here the length counts bytes: one pair needs two WORDs, 4 bytes. Further pairs are ignored.
    if (VerQueryValueA(info.data(), translationKey, &value, &length) == FALSE || length < 2 * sizeof(WORD)) {
        std::fprintf(stderr, "%s: no translation listed\n", argv[1]);
        return 1;
    }
    const WORD* translation = static_cast<const WORD*>(value);
    std::printf("Translation %04x%04x\n", translation[0], translation[1]);

    for (const char* name : textNames) {
        char key[128];
        // The key needs exactly eight hex digits, hence the zero padding: language 0x0409 with
        // code page 0x04B0 gives \StringFileInfo\040904b0\ProductName.
        std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], name);
        // An empty text counts as missing too, and neither case changes the exit code.
        if (VerQueryValueA(info.data(), key, &value, &length) == FALSE || length == 0) {
            std::printf("%s\n", name);  // missing: the name alone
            continue;
        }
        std::printf("%s %s\n", name, static_cast<const char*>(value));
    }
    return 0;
}
