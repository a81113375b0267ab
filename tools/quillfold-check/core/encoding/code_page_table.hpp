#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The tables of code points that the code pages of quillfold-check are made of
// (text_encoding.hpp, po_charsets.hpp), and the system's code pages they are read from.

namespace quillfold::check {

// A code page as the system has it: iconv's table of `iconvName` natively, Windows' code page
// `windowsCodePage` on Windows. A charset that Windows lacks (`windowsCodePage` 0) is read on
// Windows, as in the WebAssembly build, from the build machine's iconv tables embedded at build
// time (embedded_code_pages.hpp).
class SystemCodePage {
public:
    SystemCodePage(const char* iconvName, unsigned windowsCodePage);
    ~SystemCodePage();
    SystemCodePage(const SystemCodePage&) = delete;
    SystemCodePage& operator=(const SystemCodePage&) = delete;
    [[nodiscard]] bool usable() const;

    // What the system gives for a byte sequence of up to four bytes: a code point, the start of
    // a longer character, or nothing.
    struct Decoded {
        bool incomplete = false;
        std::optional<char32_t> codePoint;
    };
    [[nodiscard]] Decoded decode(std::string_view bytes) const;

private:
#ifdef _WIN32
    unsigned codePage_;
    const void* embedded_ = nullptr;  // for a charset that Windows lacks
#else
    void* descriptor_;  // iconv's; in the WebAssembly build, its embedded table
#endif
};

// The one- and two-byte characters of a code page: what each byte, and each lead byte with the
// byte after it, stands for.
struct CharacterTable {
    static constexpr char32_t none = 0xFFFFFFFF;
    std::array<char32_t, 256> single{};
    std::array<bool, 256> lead{};
    std::vector<char32_t> pairs;  // (lead - 0x80) * 256 + trail; empty for a single-byte code page

    // The system's table: ASCII as it is, C1 controls undefined unless `c1Controls`, the
    // Private Use Area undefined (see isPrivateUse), and a lead byte that leads to nothing
    // defined no lead byte. Nothing when the system lacks the code page.
    static std::optional<CharacterTable> read(const SystemCodePage& system, bool c1Controls);
    // ASCII alone.
    static CharacterTable ascii();

    [[nodiscard]] char32_t pair(unsigned leadByte, unsigned trail) const {
        return pairs.empty() ? none : pairs[(leadByte - 0x80) * 256 + trail];
    }
    void setPair(unsigned leadByte, unsigned trail, char32_t codePoint);
    // Gives the pairs of `run`, in byte order, its code points one after another.
    void setRun(const struct PairRun& run);
};

// Byte pairs numbered in order: those from `first` to `last` (lead * 256 + trail) whose trail
// byte lies in one of `trails`, standing for the code points from `firstCodePoint` on.
struct PairRun {
    std::uint16_t first;
    std::uint16_t last;
    std::array<std::array<unsigned char, 2>, 2> trails;
    char32_t firstCodePoint;

    [[nodiscard]] bool takesTrail(unsigned trail) const {
        return std::any_of(trails.begin(), trails.end(), [&](const auto& range) { return trail >= range[0] && trail <= range[1]; });
    }
};

// The Private Use Area: what Windows gives for a double-byte code page's user-defined
// characters, and iconv mostly leaves undefined. Both builds take it for undefined when they read
// a code page; the rows of user-defined characters that iconv, and so gettext, reads as well are
// added to the tables as fixed runs (text_encoding.cpp, po_charsets.cpp).
bool isPrivateUse(char32_t codePoint);
// The C1 controls U+0080-U+009F: what Windows gives for a byte that its code page leaves undefined.
bool isC1(char32_t codePoint);

}  // namespace quillfold::check
