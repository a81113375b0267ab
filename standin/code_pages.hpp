#pragma once

// The ANSI code pages the stand-in hosts and the tests run in, as Windows describes them
// (GetACP, GetCPInfo): the number, the longest character and the lead-byte ranges.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "expansion/lead_bytes.hpp"
#include "host/code_page.hpp"
#include "host/host_port.hpp"

namespace quillfold::standin {

struct AnsiCodePage {
    std::uint32_t number = 1252;
    host::port::CodePageInfo info{};
};

inline AnsiCodePage ansiCodePage(std::uint32_t number) {
    switch (number) {
        case 1252: return {1252, {1, {}}};
        case 932: return {932, {2, {0x81, 0x9F, 0xE0, 0xFC}}};  // Japanese, Shift-JIS
        case 936: return {936, {2, {0x81, 0xFE}}};              // Simplified Chinese, GBK
        case 949: return {949, {2, {0x81, 0xFE}}};              // Korean, Unified Hangul
        case 950: return {950, {2, {0x81, 0xFE}}};              // Traditional Chinese, Big5
        default: throw std::invalid_argument("no such ANSI code page in the stand-ins");
    }
}

// The lead bytes the module takes from such a code page.
inline expansion::LeadBytes leadBytesOf(const AnsiCodePage& codePage) {
    return expansion::LeadBytes::of(host::leadByteRanges(codePage.info));
}

}  // namespace quillfold::standin
