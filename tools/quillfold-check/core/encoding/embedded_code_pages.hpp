#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/quillfold-check/core/encoding/code_page_table.hpp"

// The code pages of quillfold-check as the build machine's iconv reads them, for the
// WebAssembly build, which has no iconv of its own that reads them alike (its iconv lacks
// CP932, CP936 and CP874, and its SHIFT_JIS reads 0x8160 otherwise), and for the Windows build's
// charsets that Windows has no code page for (BIG5-HKSCS). web/code_page_dump.cpp writes them at
// build time through the native build's own SystemCodePage, so that every build reads the same
// tables, and embedded_code_pages.cpp reads them back.
//
// A table holds what SystemCodePage::decode gives for every byte, every two bytes after a byte
// that the code page leaves incomplete, and every three bytes after two such: a key
// (sequence length << 24 | the bytes, big-endian) and a value (0: incomplete, else the code
// point + 1); sequences that give nothing are left out. The pairs, sorted by key, are written
// as runs of consecutive keys with consecutive values, each run three unsigned LEB128 numbers:
// the keys skipped before it, its length less one, and its first value's distance from the
// value that would continue the run before (zigzag-coded, for both directions).

namespace quillfold::check::embedded {

struct EmbeddedCodePage {
    const char* iconvName;
    bool usable;  // whether the build machine's iconv has it
    const std::uint8_t* runs;
    std::size_t size;
};

extern const EmbeddedCodePage embeddedCodePages[];
extern const std::size_t embeddedCodePageCount;

// The sequence length and bytes of a key, and a value for a result.
inline std::uint32_t sequenceKey(const unsigned char* bytes, std::size_t length) {
    std::uint32_t key = static_cast<std::uint32_t>(length) << 24;
    for (std::size_t index = 0; index < length; ++index) key |= std::uint32_t{bytes[index]} << (8 * (length - 1 - index));
    return key;
}
inline constexpr std::uint32_t incompleteValue = 0;

// The table of `iconvName`, unpacked when it is first asked for; null when the build machine's
// iconv lacks it. A name the build did not embed is a fault of the build: it stops the program.
const void* embeddedTable(const char* iconvName);
// What the table gives for a byte sequence, as SystemCodePage::decode gives it.
SystemCodePage::Decoded decodeEmbedded(const void* table, std::string_view bytes);

}  // namespace quillfold::check::embedded
