// The host's image range is taken from a large zero-filled static array of this program. A
// program linked at a low image base places it across the host's addresses; reserving the
// range with VirtualAlloc is no option because Wine's own heaps live there.

#include "winhost/host_image.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace quillfold::winhost {
namespace {

using namespace host;

// Every fixed address of the host build: its fixed locations, routines and the map-event
// class identity; the image range is derived from them.
constexpr auto fixedAddresses = [] {
    std::array<HostAddress, fixedLocations.size() + routineAddresses.size() + 1> addresses{};
    std::size_t next = 0;
    for (const FixedLocation& fixed : fixedLocations) addresses[next++] = fixed.address;
    for (const HostRoutineAddress& routine : routineAddresses) addresses[next++] = routine.address;
    addresses[next] = mapEventClass;
    return addresses;
}();

constexpr HostAddress imageGranule = 0x10000;
constexpr HostAddress spareAfterLastAddress = 0x100;  // room for the thunk or word at the last address

constexpr HostAddress imageBegin = *std::ranges::min_element(fixedAddresses) / imageGranule * imageGranule;
constexpr HostAddress imageEnd =
    (*std::ranges::max_element(fixedAddresses) + spareAfterLastAddress + imageGranule - 1) / imageGranule *
    imageGranule;

// Twice the image's size leaves room for the program's own code and data in front of it.
constexpr std::size_t reservationSize = 2 * std::size_t{imageEnd - imageBegin} + 0x100000;
alignas(4096) unsigned char reservation[reservationSize];

}  // namespace

void prepareHostImage() {
    const HostAddress first = addressOf(reservation);
    const HostAddress last = first + static_cast<HostAddress>(reservationSize);
    if (first > imageBegin || last < imageEnd) {
        char reason[160];
        std::snprintf(reason, sizeof reason,
                      "the static reservation %08X-%08X does not cover the host image %08X-%08X "
                      "(link with a lower image base)",
                      first, last, imageBegin, imageEnd);
        fail(reason);
    }
    DWORD previous = 0;
    if (VirtualProtect(pointerAt<void*>(imageBegin), imageEnd - imageBegin, PAGE_EXECUTE_READWRITE, &previous) == 0) {
        fail("VirtualProtect of the host image failed with error " + std::to_string(GetLastError()));
    }
}

std::uint32_t readWord(HostAddress address) {
    std::uint32_t word;
    std::memcpy(&word, pointerAt<const void*>(address), sizeof word);
    return word;
}

void writeWord(HostAddress address, std::uint32_t value) {
    std::memcpy(pointerAt<void*>(address), &value, sizeof value);
}

void writeBytes(HostAddress address, std::string_view bytes) {
    std::memcpy(pointerAt<void*>(address), bytes.data(), bytes.size());
}

}  // namespace quillfold::winhost
