// Writes the code pages that quillfold-check reads from the system as a C++ source for the
// WebAssembly build (embedded_code_pages.hpp says how): built and run on the build machine at
// build time, with the native build's own SystemCodePage, so that the page reads every code
// page exactly as the console program does.
// usage: code_page_dump OUTPUT.cpp ICONV-NAME...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/quillfold-check/core/encoding/code_page_table.hpp"
#include "tools/quillfold-check/core/encoding/embedded_code_pages.hpp"

namespace {

using quillfold::check::SystemCodePage;
using quillfold::check::embedded::sequenceKey;

// Bounds the recursion of readAfter(): a sequence of this length that is still incomplete is
// recorded but not extended.
constexpr std::size_t longestSequence = 3;

// A byte sequence packed by sequenceKey(), with its code point plus one or the mark for
// incomplete. A sequence the code page rejects has no entry.
struct Entry {
    std::uint32_t key;
    std::uint32_t value;
};

// Every sequence after `prefix` that the code page reads, and those after each that it leaves
// incomplete, up to the longest.
void readAfter(const SystemCodePage& page, std::vector<unsigned char>& prefix, std::vector<Entry>& entries) {
    // One slot is added, overwritten for each byte and removed at the end, so the caller gets its
    // prefix back unchanged.
    prefix.push_back(0);
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        prefix.back() = static_cast<unsigned char>(byte);
        const SystemCodePage::Decoded decoded = page.decode(std::string(prefix.begin(), prefix.end()));
        const std::uint32_t key = sequenceKey(prefix.data(), prefix.size());
        if (decoded.incomplete) {
            // The incomplete sequence gets an entry of its own before its extensions. In Shift_JIS
            // 0x82 is entered as incomplete, then 82 A0 with the value 0x3043, one more than
            // U+3042.
            entries.push_back({key, quillfold::check::embedded::incompleteValue});
            if (prefix.size() < longestSequence) readAfter(page, prefix, entries);
        } else if (decoded.codePoint) {
            entries.push_back({key, static_cast<std::uint32_t>(*decoded.codePoint) + 1});
        }
    }
    prefix.pop_back();
}

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
// The test comes last so that zero still writes one byte.
void writeNumber(std::vector<std::uint8_t>& out, std::uint32_t number) {
    do {
        const auto low = static_cast<std::uint8_t>(number & 0x7F);
        number >>= 7;
        out.push_back(number != 0 ? static_cast<std::uint8_t>(low | 0x80) : low);
    } while (number != 0);
}

// Folds signed numbers so that small ones of either sign stay short: 0, -1, 1, -2 become 0, 1, 2,
// 3.
std::uint32_t zigzag(std::int64_t number) {
    return static_cast<std::uint32_t>(number < 0 ? ((-number) << 1) - 1 : number << 1);
}

std::vector<std::uint8_t> runsOf(std::vector<Entry> entries) {
    // The key gaps are written unsigned, so keys must rise, and readAfter() gives them in the
    // order of its recursion.
    std::sort(entries.begin(), entries.end(), [](const Entry& one, const Entry& other) { return one.key < other.key; });
    std::vector<std::uint8_t> out;
    std::uint32_t nextKey = 0;
    std::uint32_t nextValue = 0;
    for (std::size_t start = 0; start < entries.size();) {
        std::size_t end = start + 1;
        while (end < entries.size() && entries[end].key == entries[end - 1].key + 1 &&
               entries[end].value == entries[end - 1].value + 1) {
            ++end;
        }
        // Each run is three numbers: the key gap since the last run, its length less one, and the
        // folded value gap. Entries (5,10), (6,11), (9,20) give 5, 1, 20 and then 2, 0, 16.
        // Neighbouring incomplete sequences share one value and so form a run each.
        writeNumber(out, entries[start].key - nextKey);
        writeNumber(out, static_cast<std::uint32_t>(end - start - 1));
        writeNumber(out, zigzag(std::int64_t{entries[start].value} - std::int64_t{nextValue}));
        nextKey = entries[end - 1].key + 1;
        nextValue = entries[end - 1].value + 1;
        start = end;
    }
    return out;
}

void writeBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // Without the conversion to unsigned the stream would write the byte as a character.
        out << (index % 24 == 0 ? "\n   " : "") << ' ' << unsigned{bytes[index]} << ',';
    }
    out << "\n";
}

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount < 3) {
        std::cerr << "usage: code_page_dump OUTPUT.cpp ICONV-NAME...\n";
        return 2;
    }
    std::ofstream out(arguments[1], std::ios::binary);
    out << "// Written by code_page_dump from the build machine's iconv; not to be edited.\n"
           "#include \"tools/quillfold-check/core/encoding/embedded_code_pages.hpp\"\n\n"
           "namespace quillfold::check::embedded {\nnamespace {\n";
    std::vector<bool> usable;
    for (int index = 2; index < argumentCount; ++index) {
        const SystemCodePage page(arguments[index], 0);
        usable.push_back(page.usable());
        std::vector<Entry> entries;
        // A code page that cannot be used still gets an array, since the table below names one for
        // each argument.
        if (page.usable()) {
            std::vector<unsigned char> prefix;
            readAfter(page, prefix, entries);
        }
        out << "const std::uint8_t page" << index << "[] = {";
        std::vector<std::uint8_t> runs = runsOf(std::move(entries));
        if (runs.empty()) runs.push_back(0);  // no empty array
        writeBytes(out, runs);
        out << "};\n";
    }
    out << "}  // namespace\n\nconst EmbeddedCodePage embeddedCodePages[] = {\n";
    for (int index = 2; index < argumentCount; ++index) {
        // The arrays are numbered by argument, from 2, while usable counts from 0.
        out << "    {\"" << arguments[index] << "\", " << (usable[static_cast<std::size_t>(index - 2)] ? "true" : "false")
            << ", page" << index << ", sizeof page" << index << "},\n";
    }
    out << "};\nconst std::size_t embeddedCodePageCount = " << argumentCount - 2 << ";\n\n}  // namespace quillfold::check::embedded\n";
    // Closing before the test brings out errors of the last flush; a file that could not be opened
    // is noticed here as well.
    out.close();
    if (!out) {
        std::cerr << "code_page_dump: cannot write " << arguments[1] << "\n";
        return 1;
    }
    return 0;
}
