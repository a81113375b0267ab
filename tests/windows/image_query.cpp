// The in-process port's questions about the host's image, asked in this program, whose own
// image stands for the host's: a word is the image's when it lies inside the program's image
// in committed pages that may be read; code, when those pages may be executed. Memory of the
// process outside the image never counts, however readable.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_port.hpp"
#include "tests/windows/checks.hpp"
#include "winhost/addresses.hpp"
#include "winhost/fault_report.hpp"

namespace quillfold::windows_tests {
namespace {

using host::HostAddress;
using winhost::addressOf;
using winhost::fail;

constexpr std::uint32_t pageSize = 4096;

// Memory of this program's image: initialised data, and pages of zeroed data whose protection
// the cases change.
std::uint32_t initialisedWord = 0x12345678;
alignas(pageSize) unsigned char imagePages[5 * pageSize];

HostAddress imagePage(int index) { return addressOf(imagePages) + static_cast<HostAddress>(index) * pageSize; }

void protect(HostAddress page, DWORD protection) {
    DWORD previous = 0;
    if (VirtualProtect(reinterpret_cast<void*>(static_cast<std::uintptr_t>(page)), pageSize, protection, &previous) ==
        0) {
        fail("VirtualProtect refused protection " + std::to_string(protection));
    }
}

HostAddress pagesOutsideImage(DWORD protection) {
    void* pages = VirtualAlloc(nullptr, pageSize, MEM_COMMIT | MEM_RESERVE, protection);
    if (pages == nullptr) fail("VirtualAlloc failed");
    return addressOf(pages);
}

HostAddress imageEnd() {
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return addressOf(base) + headers->OptionalHeader.SizeOfImage;
}

struct Case {
    std::string what;
    HostAddress address;
    bool word;  // the answer of isImageWord
    bool code;  // the answer of isImageCode
};

int run() {
    protect(imagePage(1), PAGE_NOACCESS);
    protect(imagePage(2), PAGE_READWRITE | PAGE_GUARD);
    protect(imagePage(3), PAGE_EXECUTE_READ);
    const HostAddress heapWord = addressOf(std::malloc(16));
    const HostAddress executableOutside = pagesOutsideImage(PAGE_EXECUTE_READWRITE);
    const HostAddress end = imageEnd();
    const HostAddress code = addressOf(reinterpret_cast<const void*>(&run));

    const std::vector<Case> cases{
        {"initialised data", addressOf(&initialisedWord), true, false},
        {"zeroed data", imagePage(0), true, false},
        {"the last word before a no-access page", imagePage(1) - 4, true, false},
        {"a word that runs into a no-access page", imagePage(1) - 2, false, false},
        {"a no-access page", imagePage(1) + 8, false, false},
        {"a guard page", imagePage(2) + 8, false, false},
        {"data made executable", imagePage(3) + 8, true, true},
        {"the program's code", code, true, true},
        {"the image's last word", end - 4, true, false},
        {"a word that runs past the image's end", end - 2, false, false},
        {"the first address past the image", end, false, false},
        {"the heap", heapWord, false, false},
        {"executable memory outside the image", executableOutside, false, false},
        {"null", 0, false, false},
        {"the top of the address space", 0xFFFFFFFC, false, false},
    };
    Checks checks;
    for (const Case& query : cases) {
        checks.expect(host::port::isImageWord(query.address) == query.word,
                      "isImageWord of " + query.what + (query.word ? ": true" : ": false") + " expected");
        checks.expect(host::port::isImageCode(query.address) == query.code,
                      "isImageCode of " + query.what + (query.code ? ": true" : ": false") + " expected");
    }
    return checks.exitCode();
}

}  // namespace
}  // namespace quillfold::windows_tests

int main() { return quillfold::windows_tests::run(); }
