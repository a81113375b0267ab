/*
 * Builds a table from each byte or byte pair of a system code page to its code point.
 * CharacterTable::read asks a SystemCodePage about the bytes 0x80-0xFF one at a time, marks those
 * that come back incomplete as lead bytes, then tries all 256 trails after each. SystemCodePage
 * has one body over the Windows API and one over iconv, chosen by the preprocessor; both answer in
 * the same Decoded form, so read needs no platform cases. A code page must be found usable before
 * it is decoded with, as read does.
 */
#include "tools/quillfold-check/core/encoding/code_page_table.hpp"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>

#include "tools/quillfold-check/core/encoding/embedded_code_pages.hpp"
#elif !defined(QUILLFOLD_EMBEDDED_CODE_PAGES)
#include <cerrno>
#include <iconv.h>
#endif

namespace quillfold::check {

bool isC1(char32_t codePoint) { return codePoint >= 0x80 && codePoint <= 0x9F; }

bool isPrivateUse(char32_t codePoint) { return codePoint >= 0xE000 && codePoint <= 0xF8FF; }

#ifdef _WIN32

// The embedded table is looked up for code page 0 alone, because embeddedTable stops the program
// on a name it does not hold.
SystemCodePage::SystemCodePage(const char* iconvName, unsigned windowsCodePage)
    : codePage_(windowsCodePage), embedded_(windowsCodePage == 0 ? embedded::embeddedTable(iconvName) : nullptr) {}
SystemCodePage::~SystemCodePage() = default;
bool SystemCodePage::usable() const { return codePage_ == 0 ? embedded_ != nullptr : IsValidCodePage(codePage_) != 0; }

SystemCodePage::Decoded SystemCodePage::decode(std::string_view bytes) const {
    if (codePage_ == 0) return embedded::decodeEmbedded(embedded_, bytes);
    // Of the real Windows code pages' answers, this is the one that says incomplete; read finds
    // its lead bytes by it.
    if (bytes.size() == 1 && IsDBCSLeadByteEx(codePage_, static_cast<BYTE>(bytes[0])) != 0) return {true, std::nullopt};
    wchar_t wide[4];
    const int count = MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                          wide, 4);
    // Zero means invalid bytes. Two or more units mean several characters or a surrogate pair,
    // neither of which fits one wchar_t.
    if (count != 1) return {};
    return {false, static_cast<char32_t>(wide[0])};
}

#elif !defined(QUILLFOLD_EMBEDDED_CODE_PAGES)  // the WebAssembly build has tables of its own

// Naming the byte order keeps iconv from writing a byte order mark, which would upset the
// four-byte test in decode.
SystemCodePage::SystemCodePage(const char* iconvName, unsigned /*windowsCodePage*/)
    : descriptor_(iconv_open("UTF-32LE", iconvName)) {}
SystemCodePage::~SystemCodePage() {
    if (usable()) iconv_close(static_cast<iconv_t>(descriptor_));
}
// iconv_open reports failure as -1, not as null, and such a descriptor must not reach iconv_close.
bool SystemCodePage::usable() const { return descriptor_ != reinterpret_cast<void*>(-1); }

SystemCodePage::Decoded SystemCodePage::decode(std::string_view bytes) const {
    const auto descriptor = static_cast<iconv_t>(descriptor_);
    // All calls share one descriptor, so any state left by the previous sequence is cleared first.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char in[4];
    const std::size_t length = std::min(bytes.size(), sizeof in);
    std::copy_n(bytes.data(), length, in);
    char out[16];
    char* inPointer = in;
    std::size_t inLeft = length;
    char* outPointer = out;
    std::size_t outLeft = sizeof out;
    if (iconv(descriptor, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) {
        // EINVAL is a sequence cut short, so a lead byte; other errors give nothing.
        return {errno == EINVAL, std::nullopt};
    }
    // CP1255 and CP1258 hold a letter back for a combining mark that may follow: flush it.
    iconv(descriptor, nullptr, nullptr, &outPointer, &outLeft);
    // A sequence that stands for two code points (BIG5-HKSCS's Ê̄, U+00CA U+0304) is none:
    // gettext reads one a character, and refuses it as an invalid multibyte sequence.
    if (sizeof out - outLeft != 4) return {};
    const auto byte = [&](int index) { return static_cast<char32_t>(static_cast<unsigned char>(out[index])); };
    // Put together byte by byte, whatever the host's byte order: 42 30 00 00 gives 0x3042.
    return {false, byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24};
}

#endif

CharacterTable CharacterTable::ascii() {
    CharacterTable table;
    // Zero would read as U+0000, a real character, so undefined bytes need the explicit mark.
    table.single.fill(none);
    for (unsigned byte = 0; byte < 0x80; ++byte) table.single[byte] = byte;
    return table;
}

void CharacterTable::setPair(unsigned leadByte, unsigned trail, char32_t codePoint) {
    // Allocated at the first pair, since pair() takes an empty vector for a single-byte code page.
    // Lead bytes start at 0x80: 0x81 0x40 lands at 1 * 256 + 64 = 320.
    if (pairs.empty()) pairs.assign(128 * 256, none);
    pairs[(leadByte - 0x80) * 256 + trail] = codePoint;
}

void CharacterTable::setRun(const PairRun& run) {
    char32_t codePoint = run.firstCodePoint;
    for (unsigned pair = run.first; pair <= run.last; ++pair) {
        const unsigned leadByte = pair >> 8;
        const unsigned trail = pair & 0xFF;
        // A skipped trail uses up no code point: with trails 0x40-0x7E and 0x80-0xA0, 0x80 gets
        // the one right after 0x7E's.
        if (!run.takesTrail(trail)) continue;
        setPair(leadByte, trail, codePoint++);
        lead[leadByte] = true;
    }
}

std::optional<CharacterTable> CharacterTable::read(const SystemCodePage& system, bool c1Controls) {
    if (!system.usable()) return std::nullopt;
    CharacterTable table = ascii();
    bool doubleByte = false;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        const char single = static_cast<char>(byte);
        const SystemCodePage::Decoded decoded = system.decode(std::string_view(&single, 1));
        if (decoded.incomplete) {
            table.lead[byte] = doubleByte = true;
        } else if (decoded.codePoint && (c1Controls || !isC1(*decoded.codePoint)) &&
                   !isPrivateUse(*decoded.codePoint)) {
            table.single[byte] = *decoded.codePoint;
        }
    }
    if (!doubleByte) return table;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        if (!table.lead[lead]) continue;
        bool defined = false;
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const SystemCodePage::Decoded decoded = system.decode(std::string_view(pair, 2));
            // A pair that still waits for a third byte has no code point either, so a lead byte
            // with only such pairs loses its mark below.
            if (!decoded.codePoint || isPrivateUse(*decoded.codePoint)) continue;
            defined = true;
            table.setPair(lead, trail, *decoded.codePoint);
        }
        // A lead byte of user-defined characters only leads to nothing defined.
        if (!defined) table.lead[lead] = false;
    }
    return table;
}

}  // namespace quillfold::check
