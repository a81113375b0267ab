// The port inside the host's 32-bit process: host memory is plain memory at the host's own
// addresses, host routines are called at their fixed addresses, and the user interface is
// the real user32.

#include <windows.h>

#include <cstring>

#include "host/host_port.hpp"

namespace quillfold::host::port {
namespace {

static_assert(sizeof(void*) == sizeof(HostAddress), "the in-process port is for the 32-bit host process only");

template <typename Pointer>
Pointer at(HostAddress address) {
    return reinterpret_cast<Pointer>(static_cast<std::uintptr_t>(address));
}

HostAddress addressOf(const void* pointer) {
    return static_cast<HostAddress>(reinterpret_cast<std::uintptr_t>(pointer));
}

HWND windowOf(HostAddress window) { return at<HWND>(window); }

// The host's register convention: first argument in EAX, second in EDX, third in ECX, result
// in EAX; EAX, ECX and EDX may be changed, every other register is preserved. GCC's
// regparm(3) on i386 is exactly this. A routine that takes fewer arguments ignores the rest.
using HostRoutine = std::uint32_t(__attribute__((regparm(3))) *)(std::uint32_t, std::uint32_t, std::uint32_t);

std::uint32_t callHost(HostAddress routine, std::uint32_t first, std::uint32_t second = 0, std::uint32_t third = 0) {
    return at<HostRoutine>(routine)(first, second, third);
}

// The slot that host routines fill for the module; the module's calls never overlap.
std::uint32_t moduleSlotCell = 0;

constexpr DWORD executableProtections =
    PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD readableProtections = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                      PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// The span of the process's executable image, [begin, end), from its PE header: the host's
// fixed locations and routines lie in it, as the image places them.
struct AddressSpan {
    std::uint64_t begin;
    std::uint64_t end;
};

AddressSpan mainImage() {
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
    if (base == nullptr) return {0, 0};
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const std::uint64_t begin = addressOf(base);
    return {begin, begin + headers->OptionalHeader.SizeOfImage};
}

// Whether [address, address + size) lies in the executable image and in one region of
// committed pages whose protection is one of `accepted`; a guard page does not count, as
// touching it would raise an exception.
bool isImageMemory(HostAddress address, std::uint32_t size, DWORD accepted) {
    const AddressSpan image = mainImage();
    const std::uint64_t end = std::uint64_t{address} + size;
    if (address < image.begin || end > image.end) return false;
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(at<const void*>(address), &region, sizeof region) == 0) return false;
    const std::uint64_t regionEnd = std::uint64_t{addressOf(region.BaseAddress)} + region.RegionSize;
    return region.State == MEM_COMMIT && (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) == 0 &&
           (region.Protect & accepted) != 0 && end <= regionEnd;
}

}  // namespace

bool isImageWord(HostAddress address) { return isImageMemory(address, sizeof(std::uint32_t), readableProtections); }

bool isImageCode(HostAddress address) { return isImageMemory(address, 1, executableProtections); }

std::uint32_t readWord(HostAddress address) {
    std::uint32_t word;
    std::memcpy(&word, at<const void*>(address), sizeof word);
    return word;
}

void writeWord(HostAddress address, std::uint32_t value) { std::memcpy(at<void*>(address), &value, sizeof value); }

std::uint8_t readByte(HostAddress address) { return *at<const std::uint8_t*>(address); }

void writeByte(HostAddress address, std::uint8_t value) { *at<std::uint8_t*>(address) = value; }

void readBytes(HostAddress address, std::uint32_t count, char* destination) {
    std::memcpy(destination, at<const void*>(address), count);
}

HostAddress hostListEntry(HostAddress list, std::int32_t id) {
    return callHost(routine::hostListEntry, list, static_cast<std::uint32_t>(id));
}

void hostResize(HostAddress blockField, std::int32_t newSize) {
    callHost(routine::hostResize, blockField, static_cast<std::uint32_t>(newSize));
}

void hostStringRelease(HostAddress slot) { callHost(routine::hostStringRelease, slot); }

void hostStringSet(HostAddress slot, const char* bytes, std::int32_t count) {
    callHost(routine::hostStringSet, slot, addressOf(bytes), static_cast<std::uint32_t>(count));
}

HostAddress hostPartyMember(HostAddress party, std::int32_t index) {
    return callHost(routine::hostPartyMember, party, static_cast<std::uint32_t>(index));
}

void hostActorName(HostAddress method, HostAddress actor, HostAddress slot) { callHost(method, actor, slot); }

HostAddress moduleSlot() { return addressOf(&moduleSlotCell); }

std::uint32_t ansiCodePage() { return GetACP(); }

bool codePageInfo(std::uint32_t codePage, CodePageInfo& info) {
    CPINFO system;
    if (GetCPInfo(codePage, &system) == FALSE) return false;
    info.maxCharSize = system.MaxCharSize;
    std::memcpy(info.leadBytes.data(), system.LeadByte, info.leadBytes.size());
    return true;
}

std::int32_t getWindowLong(HostAddress window, std::int32_t index) {
    return static_cast<std::int32_t>(GetWindowLongA(windowOf(window), index));
}

HostAddress getAncestor(HostAddress window, std::uint32_t flags) {
    return addressOf(GetAncestor(windowOf(window), flags));
}

std::int32_t messageBox(HostAddress owner, const char* text, const char* caption, std::uint32_t type) {
    return MessageBoxA(windowOf(owner), text, caption, type);
}

bool isWindow(HostAddress window) { return IsWindow(windowOf(window)) != FALSE; }

bool postMessage(HostAddress window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    return PostMessageA(windowOf(window), message, wParam, lParam) != FALSE;
}

}  // namespace quillfold::host::port
