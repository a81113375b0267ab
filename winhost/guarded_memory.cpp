// Pages protected with PAGE_NOACCESS, and an unhandled-exception filter that turns a fault into
// a failing exit code, so that nothing waits for a crash dialog.

#include "winhost/guarded_memory.hpp"

#include <windows.h>

#include <cstdio>

namespace quillfold::winhost {
namespace {

constexpr std::uint32_t pageSize = 4096;

HostAddress reservePages(std::uint32_t count) {
    void* pages = VirtualAlloc(nullptr, count * pageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pages == nullptr) fail("VirtualAlloc of guarded pages failed");
    return addressOf(pages);
}

void forbid(HostAddress page) {
    DWORD previous = 0;
    if (VirtualProtect(pointerAt<void*>(page), pageSize, PAGE_NOACCESS, &previous) == 0) fail("PAGE_NOACCESS refused");
}

LONG WINAPI reportFault(EXCEPTION_POINTERS* fault) {
    const EXCEPTION_RECORD& record = *fault->ExceptionRecord;
    std::fprintf(stderr, "winhost: exception %08lX at %p", record.ExceptionCode, record.ExceptionAddress);
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        std::fprintf(stderr, " (%s of address %08lX)", record.ExceptionInformation[0] != 0 ? "write" : "read",
                     static_cast<unsigned long>(record.ExceptionInformation[1]));
    }
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    ExitProcess(3);
}

}  // namespace

HostAddress noAccessAddress() {
    const HostAddress page = reservePages(1);
    forbid(page);
    return page + pageSize / 2;
}

HostAddress bytesBeforeNoAccess(std::uint32_t readableBytes) {
    if (readableBytes > pageSize) fail("guarded record larger than a page");
    const HostAddress pages = reservePages(2);
    forbid(pages + pageSize);
    return pages + pageSize - readableBytes;
}

void reportFaultsAndExit() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(reportFault);
}

}  // namespace quillfold::winhost
