// Pages protected with PAGE_NOACCESS.

#include "winhost/guarded_memory.hpp"

#include <windows.h>

namespace quillfold::winhost {
namespace {

constexpr std::uint32_t pageSize = 4096;

HostAddress reservePages(std::uint32_t count) {
    // Reserved and committed in one call, so the pages are adjacent, readable and zero-filled
    // until one of them is forbidden.
    void* pages = VirtualAlloc(nullptr, count * pageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pages == nullptr) fail("VirtualAlloc of guarded pages failed");
    return addressOf(pages);
}

void forbid(HostAddress page) {
    DWORD previous = 0;
    if (VirtualProtect(pointerAt<void*>(page), pageSize, PAGE_NOACCESS, &previous) == 0) fail("PAGE_NOACCESS refused");
}

}  // namespace

HostAddress noAccessAddress() {
    const HostAddress page = reservePages(1);
    forbid(page);
    // The middle of the page, so that field offsets of up to 2047 bytes still fault.
    return page + pageSize / 2;
}

HostAddress bytesBeforeNoAccess(std::uint32_t readableBytes) {
    if (readableBytes > pageSize) fail("guarded record larger than a page");
    const HostAddress pages = reservePages(2);
    forbid(pages + pageSize);
    // For 12 bytes this is offset 4084: bytes 4084 to 4095 can be read, and the next one faults.
    return pages + pageSize - readableBytes;
}


}  // namespace quillfold::winhost
