// A plain Windows program that is not the host: its image lies far from the host's, and
// nothing of the stand-in host is in it. It loads the module from beside itself, announces a
// message command and a plain command as the loader would, and unloads it. The module must
// stay inert: no fault while it loads or runs, every callback true, the line records as they
// were, and the module gone after FreeLibrary. What lies at the host's fixed addresses in such
// a process is the system's business (under Wine, its heaps: committed memory at some of
// them, reserved at others); the module must not read any of it.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/host_layout.hpp"
#include "host/host_records.hpp"
#include "tests/windows/checks.hpp"
#include "winhost/addresses.hpp"
#include "winhost/fault_report.hpp"

namespace quillfold::windows_tests {
namespace {

using host::HostAddress;
using winhost::addressOf;
using winhost::fail;

using Callback = bool (*)(HostAddress line, HostAddress script, std::int32_t eventId, std::int32_t pageId,
                          std::int32_t lineIndex);

constexpr char moduleName[] = "Quillfold.dll";
constexpr std::int32_t plainCommandCode = 10;  // a command that is no message
constexpr std::uint32_t pageSize = 4096;

// Pages of this process that fault on any access.
HostAddress noAccessPage() {
    void* page = VirtualAlloc(nullptr, pageSize, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
    if (page == nullptr) fail("VirtualAlloc of a no-access page failed");
    return addressOf(page);
}

// ---- The line records, in this program's heap ----

// A text as the host keeps one: a reference count and the length in front of its bytes.
struct HostLikeString {
    std::int32_t references = 1;
    std::int32_t length = 0;
    char bytes[32] = {};
};

struct LineRecords {
    host::record::ScriptLine message{};
    host::record::ScriptLine command{};
    HostLikeString messageText;
    HostLikeString commandText;
};

void setText(host::record::ScriptLine& line, HostLikeString& text, std::int32_t code, const char* bytes) {
    text.length = static_cast<std::int32_t>(std::strlen(bytes));
    std::memcpy(text.bytes, bytes, std::strlen(bytes) + 1);
    line.commandCode = code;
    line.text = addressOf(text.bytes);
}

std::vector<unsigned char> bytesOf(const LineRecords& records) {
    const auto* first = reinterpret_cast<const unsigned char*>(&records);
    return {first, first + sizeof records};
}

// Whether an address lies in this program's own image.
bool inOwnImage(HostAddress address) {
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return address >= addressOf(base) && address - addressOf(base) < headers->OptionalHeader.SizeOfImage;
}

// ---- The module loaded, called and unloaded ----

struct Announcement {
    const char* what;
    std::int32_t code;
    bool lineUnreadable;  // the line's address itself faults: not even its command code is read
};

const Announcement announcements[] = {
    {"a message command", host::codeShowMessage, false},
    {"a plain command", plainCommandCode, false},
    {"a message command on an unreadable line", host::codeShowMessage, true},
    {"a plain command on an unreadable line", plainCommandCode, true},
};

void loadAnnounceAndUnload(Checks& checks) {
    const HMODULE module = LoadLibraryA(moduleName);
    if (module == nullptr) fail("LoadLibraryA failed with error " + std::to_string(GetLastError()));
    const auto callback =
        reinterpret_cast<Callback>(reinterpret_cast<void*>(GetProcAddress(module, "onEventCommand")));
    if (callback == nullptr) fail("the module lacks onEventCommand");

    const auto heapRecords = std::make_unique<LineRecords>();
    LineRecords& records = *heapRecords;
    setText(records.message, records.messageText, host::codeShowMessage, "Gold: \\V[12] \\N[1]");
    setText(records.command, records.commandText, plainCommandCode, "keep");
    const std::vector<unsigned char> before = bytesOf(records);
    const HostAddress unreadableScript = noAccessPage() + pageSize / 2;
    const HostAddress unreadableLine = noAccessPage() + pageSize / 2;

    std::int32_t lineIndex = 0;
    for (const Announcement& announcement : announcements) {
        const HostAddress readableLine =
            addressOf(announcement.code == host::codeShowMessage ? &records.message : &records.command);
        const HostAddress line = announcement.lineUnreadable ? unreadableLine : readableLine;
        checks.expect(callback(line, unreadableScript, 1, 1, lineIndex++),
                      std::string("true for ") + announcement.what);
    }
    checks.expect(bytesOf(records) == before, "the line records and their texts are untouched");

    checks.expect(FreeLibrary(module) != 0, "FreeLibrary succeeds");
    checks.expect(GetModuleHandleA(moduleName) == nullptr, "the module is no longer loaded after FreeLibrary");
}

int run() {
    winhost::reportFaultsAndExit();
    Checks checks;
    for (const host::FixedLocation& fixed : host::fixedLocations) {
        checks.expect(!inOwnImage(fixed.address), std::string(fixed.name) + " lies outside this program's image");
    }
    for (const host::HostRoutineAddress& routine : host::routineAddresses) {
        checks.expect(!inOwnImage(routine.address), std::string(routine.name) + " lies outside this program's image");
    }
    if (GetModuleHandleA(moduleName) != nullptr) fail("the module is loaded before the program loads it");

    loadAnnounceAndUnload(checks);
    return checks.exitCode();
}

}  // namespace
}  // namespace quillfold::windows_tests

int main() { return quillfold::windows_tests::run(); }
