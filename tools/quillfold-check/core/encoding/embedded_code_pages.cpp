// The build machine's iconv tables, embedded at build time (embedded_code_pages.hpp): the
// WebAssembly build's SystemCodePage, in place of a system's, and the Windows build's for the
// charsets that Windows lacks.

#include "tools/quillfold-check/core/encoding/embedded_code_pages.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/quillfold-check/core/encoding/code_page_table.hpp"

namespace quillfold::check {
namespace {

// A run of consecutive keys with consecutive values.
struct Run {
    std::uint32_t firstKey;
    std::uint32_t length;
    std::uint32_t firstValue;
};

// Keeps the runs in ascending key order, as they are written, so that find can search them by
// halves.
class EmbeddedTable {
public:
    explicit EmbeddedTable(const embedded::EmbeddedCodePage& page) {
        const std::uint8_t* next = page.runs;
        const std::uint8_t* const end = page.runs + page.size;
        std::uint32_t key = 0;
        std::uint32_t value = 0;
        while (next != end && page.usable) {
            // The numbers 5, 2, 8 give keys 5-7 the values 4-6. Key and value then stand at 8 and
            // 7, and a following 0, 0, 3 gives key 8 the value 7 - 2 = 5.
            key += readNumber(next, end);
            const std::uint32_t length = readNumber(next, end) + 1;
            const std::uint32_t distance = readNumber(next, end);
            value += (distance & 1) != 0 ? ~(distance >> 1) : distance >> 1;  // zigzag, mod 2^32
            runs_.push_back({key, length, value});
            key += length;
            value += length;
        }
    }

    // The value of a key, if the table holds it.
    [[nodiscard]] std::optional<std::uint32_t> find(std::uint32_t key) const {
        // Finds the first run that starts after the key; the run before it is the only one that
        // can hold the key.
        const auto after = std::upper_bound(runs_.begin(), runs_.end(), key,
                                            [](std::uint32_t wanted, const Run& run) { return wanted < run.firstKey; });
        if (after == runs_.begin()) return std::nullopt;
        const Run& run = *std::prev(after);
        // The run starts at or before the key, so the subtraction cannot wrap, and one comparison
        // tells whether the key falls in the gap behind the run.
        if (key - run.firstKey >= run.length) return std::nullopt;
        return run.firstValue + (key - run.firstKey);
    }

private:
    static std::uint32_t readNumber(const std::uint8_t*& next, const std::uint8_t* end) {
        std::uint32_t number = 0;
        for (unsigned shift = 0; next != end; shift += 7) {
            const std::uint8_t byte = *next++;
            // Seven bits a byte, lowest first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
            number |= std::uint32_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) break;
        }
        return number;
    }

    std::vector<Run> runs_;
};

}  // namespace

// The names are taken from the checker's sources.
const void* embedded::embeddedTable(const char* iconvName) {
    // Owns the tables until the program ends, so the plain pointers handed out stay valid and no
    // caller frees them.
    static std::map<std::string, std::unique_ptr<EmbeddedTable>> tables;
    const auto known = tables.find(iconvName);
    if (known != tables.end()) return known->second.get();
    const embedded::EmbeddedCodePage* const begin = embedded::embeddedCodePages;
    const embedded::EmbeddedCodePage* const end = begin + embedded::embeddedCodePageCount;
    const embedded::EmbeddedCodePage* const page =
        std::find_if(begin, end, [&](const embedded::EmbeddedCodePage& each) { return std::string(each.iconvName) == iconvName; });
    if (page == end) {
        // Null already means that iconv lacks the code page, so a name that is not there cannot be
        // reported the same way.
        std::fprintf(stderr, "quillfold-check: the code page %s was not embedded in this build\n", iconvName);
        std::abort();
    }
    // The entry is made before the page is tested, so an unusable one is remembered as null and
    // not searched for again.
    std::unique_ptr<EmbeddedTable>& table = tables[iconvName];
    if (page->usable) table = std::make_unique<EmbeddedTable>(*page);
    return table.get();
}

// The table must not be null: callers test usable() first.
SystemCodePage::Decoded embedded::decodeEmbedded(const void* table, std::string_view bytes) {
    // The tables hold sequences of up to three bytes (code_page_dump.cpp).
    if (bytes.empty() || bytes.size() > 3) return {};
    const auto* const sequence = reinterpret_cast<const unsigned char*>(bytes.data());
    // The length is part of the key, which keeps 0x41 (0x01000041) apart from 0x00 0x41
    // (0x02000041).
    const std::optional<std::uint32_t> value =
        static_cast<const EmbeddedTable*>(table)->find(sequenceKey(sequence, bytes.size()));
    if (!value) return {};
    if (*value == incompleteValue) return {true, std::nullopt};
    // Code points are stored one higher to leave 0 for incomplete: 0x42 is U+0041, and U+0000 is
    // stored as 1.
    return {false, static_cast<char32_t>(*value - 1)};
}

#ifdef QUILLFOLD_EMBEDDED_CODE_PAGES

// The cast only fits the table into the member that iconv's descriptor shares; decodeEmbedded
// takes it back as const.
SystemCodePage::SystemCodePage(const char* iconvName, unsigned /*windowsCodePage*/)
    : descriptor_(const_cast<void*>(embedded::embeddedTable(iconvName))) {}
SystemCodePage::~SystemCodePage() = default;
// Null marks failure here, where the iconv build tests for -1.
bool SystemCodePage::usable() const { return descriptor_ != nullptr; }

SystemCodePage::Decoded SystemCodePage::decode(std::string_view bytes) const {
    return embedded::decodeEmbedded(descriptor_, bytes);
}

#endif

}  // namespace quillfold::check
