// The charsets only PO files use, checked against iconv's tables, which gettext reads them
// with: every byte, every pair of bytes, every three-byte sequence of EUC-JP and every
// four-byte sequence of GB18030 must read as iconv reads it, the user-defined characters that
// iconv reads as the Private Use Area too. Where a code page does not define them, both builds
// take the C1 controls for undefined, as for the game's code pages.

#include "tools/quillfold-check/core/encoding/po_charsets.hpp"

#include "tools/quillfold-check/console/console_run.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quillfold::check {
namespace {

// iconv's reading of one byte sequence: its code point when the sequence is exactly one character.
class IconvReading {
public:
    explicit IconvReading(const char* name) : descriptor_(iconv_open("UTF-32LE", name)) {}
    ~IconvReading() {
        if (usable()) iconv_close(descriptor_);
    }
    IconvReading(const IconvReading&) = delete;
    IconvReading& operator=(const IconvReading&) = delete;
    [[nodiscard]] bool usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    std::optional<char32_t> operator()(std::string bytes) const {
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char* in = bytes.data();
        std::size_t inLeft = bytes.size();
        char* outPointer = out;
        std::size_t outLeft = sizeof out;
        if (iconv(descriptor_, &in, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        iconv(descriptor_, nullptr, nullptr, &outPointer, &outLeft);
        if (sizeof out - outLeft != 4) return std::nullopt;
        char32_t codePoint = 0;
        for (int index = 3; index >= 0; --index) codePoint = codePoint << 8 | static_cast<unsigned char>(out[index]);
        return codePoint;
    }

private:
    iconv_t descriptor_;
};

struct Charset {
    const char* name;   // as a PO file's header names it
    const char* iconv;  // iconv's name of the same
    bool c1Controls;    // its single bytes 0x80-0x9F are C1 controls, as iconv reads them
};
constexpr Charset charsets[] = {
    {"EUC-JP", "EUC-JP", true},   {"GB2312", "GB2312", false},       {"GB18030", "GB18030", false},
    {"CP850", "CP850", false},    {"CP866", "CP866", false},         {"CP874", "CP874", false},
    {"TIS-620", "TIS-620", false}, {"ISO-8859-14", "ISO-8859-14", true}, {"KOI8-T", "KOI8-T", false},
    {"GEORGIAN-PS", "GEORGIAN-PS", true}, {"BIG5-HKSCS", "BIG5-HKSCS", true},
    // the names of the game's double-byte code pages, as gettext reads them: SHIFT_JIS and EUC-KR
    // hold less than Windows' code pages 932 and 949, which CP932 and CP949 name
    {"SHIFT_JIS", "SHIFT_JIS", false}, {"EUC-KR", "EUC-KR", true}, {"CP932", "CP932", false},
    {"CP949", "CP949", false}, {"CP950", "CP950", false}, {"BIG5", "BIG5", false}, {"GBK", "GBK", false},
};

std::optional<char32_t> expected(const IconvReading& iconv, const std::string& bytes, bool c1Controls) {
    const std::optional<char32_t> codePoint = iconv(bytes);
    if (!codePoint) return std::nullopt;
    if (bytes.size() == 1 && !c1Controls && *codePoint >= 0x80 && *codePoint <= 0x9F) return std::nullopt;
    return codePoint;
}

// Counts the sequences read otherwise than iconv reads them, and keeps the first few.
struct Differences {
    std::size_t count = 0;
    std::vector<std::string> first;

    void check(const TextEncoding& encoding, const IconvReading& iconv, const std::string& bytes, bool c1Controls) {
        const std::optional<char32_t> wanted = expected(iconv, bytes, c1Controls);
        const std::optional<char32_t> read = encoding.decode(bytes);
        const bool cut = !wanted || encoding.characterLength(bytes + "A") == bytes.size();
        if (read == wanted && cut) return;
        if (++count > 8) return;
        const auto hex = [](unsigned long value, int digits) {
            char text[16];
            std::snprintf(text, sizeof text, "%0*lX", digits, value);
            return std::string(text);
        };
        std::string sequence;
        for (const char byte : bytes) sequence += hex(static_cast<unsigned char>(byte), 2);
        const auto shown = [&](std::optional<char32_t> codePoint) { return codePoint ? "U+" + hex(*codePoint, 4) : "none"; };
        first.push_back(sequence + ": " + shown(read) + (cut ? "" : " (cut otherwise)") + ", iconv " + shown(wanted));
    }
};

std::string bytesOf(std::initializer_list<unsigned> values) {
    std::string bytes;
    for (const unsigned value : values) bytes += static_cast<char>(value);
    return bytes;
}

TEST(PoCharsets, EveryByteAndEveryPairReadsAsIconvReadsIt) {
    for (const Charset& charset : charsets) {
        SCOPED_TRACE(charset.name);
        const std::shared_ptr<const TextEncoding> encoding = poHeaderCharset(charset.name).encoding;
        ASSERT_TRUE(encoding);
        const IconvReading iconv(charset.iconv);
        ASSERT_TRUE(iconv.usable());
        Differences differences;
        for (unsigned first = 0x80; first <= 0xFF; ++first) {
            differences.check(*encoding, iconv, bytesOf({first}), charset.c1Controls);
            for (unsigned second = 0; second <= 0xFF; ++second) {
                differences.check(*encoding, iconv, bytesOf({first, second}), charset.c1Controls);
            }
        }
        EXPECT_EQ(differences.count, 0u) << ::testing::PrintToString(differences.first);
    }
}

TEST(PoCharsets, EveryThreeByteCharacterOfEucJpReadsAsIconvReadsIt) {
    const auto eucJp = poCharsetNamed("EUC-JP");
    const IconvReading iconv("EUC-JP");
    Differences differences;
    std::size_t characters = 0;
    for (unsigned row = 0x80; row <= 0xFF; ++row) {
        for (unsigned cell = 0x20; cell <= 0xFF; ++cell) {
            differences.check(*eucJp, iconv, bytesOf({0x8F, row, cell}), true);
            if (eucJp->decode(bytesOf({0x8F, row, cell}))) ++characters;
        }
    }
    EXPECT_EQ(differences.count, 0u) << ::testing::PrintToString(differences.first);
    EXPECT_EQ(characters, 6067u);  // JIS X 0212's
    // 0x8F alone, or with one byte, is no character
    EXPECT_EQ(eucJp->characterLength("\x8F"), 0u);
    EXPECT_EQ(eucJp->characterLength("\x8F\xB0"), 0u);
    EXPECT_EQ(eucJp->characterLength("\x8F\xB0\xA1"), 3u);
}

TEST(PoCharsets, EveryFourByteCharacterOfGb18030ReadsAsIconvReadsIt) {
    const auto gb18030 = poCharsetNamed("GB18030");
    const IconvReading iconv("GB18030");
    Differences differences;
    for (unsigned first = 0x80; first <= 0xFF; ++first) {
        for (unsigned second = 0x2F; second <= 0x3A; ++second) {
            for (unsigned third = 0x80; third <= 0xFF; ++third) {
                for (unsigned fourth = 0x2F; fourth <= 0x3A; ++fourth) {
                    differences.check(*gb18030, iconv, bytesOf({first, second, third, fourth}), false);
                }
            }
        }
    }
    EXPECT_EQ(differences.count, 0u) << ::testing::PrintToString(differences.first);
    // the first and the last four-byte character of each plane, and one past the end
    EXPECT_EQ(gb18030->decode("\x81\x30\x81\x30"), U'\u0080');
    EXPECT_EQ(gb18030->decode("\x84\x31\xA4\x39"), U'\uFFFF');
    EXPECT_EQ(gb18030->decode("\x90\x30\x81\x30"), U'\U00010000');
    EXPECT_EQ(gb18030->decode("\xE3\x32\x9A\x35"), U'\U0010FFFF');
    EXPECT_EQ(gb18030->decode("\xE3\x32\x9A\x36"), std::nullopt);
    EXPECT_EQ(gb18030->characterLength("\x81\x30\x81"), 0u);  // cut off
}

TEST(PoCharsets, NamesAreFoundInAnyCaseAndWithTheirAliasesAndGb2312IsNotGbk) {
    for (const char* name : {"euc-jp", "EUCJP", "ujis", "gb18030", "GB_2312", "cp866", "IBM866", "tis620", "koi8-t",
                             "Georgian-PS", "latin8", "CP874", "shift_jis", "UTF-8"}) {
        EXPECT_TRUE(poCharsetNamed(name)) << name;
    }
    EXPECT_FALSE(poCharsetNamed("EUC-TW"));
    EXPECT_FALSE(poCharsetNamed(""));
    // A file's GB2312 is GB 2312 as gettext reads it; the game's code page gb2312 is Windows' 936.
    EXPECT_EQ(poCharsetNamed("GB2312")->name(), "gb2312");
    EXPECT_EQ(poCharsetNamed("GB2312")->decode("\xA1\xA4"), U'\u30FB');
    EXPECT_EQ(TextEncoding::named("gb2312")->name(), "gbk");
    EXPECT_EQ(TextEncoding::named("gb2312")->decode("\xA1\xA4"), U'\u00B7');
    // The PO-only charsets are no game code pages.
    EXPECT_FALSE(TextEncoding::named("euc-jp"));
    EXPECT_FALSE(TextEncoding::named("gb18030"));
    EXPECT_FALSE(TextEncoding::named("cp866"));
    EXPECT_THAT(poCharsetNames(), ::testing::HasSubstr("  euc-jp (also ujis, xeucjp"));
}

// iconv's conversion of one code point into a code page, flushing what it holds back for a
// combining mark, or nothing.
std::optional<std::string> iconvForm(iconv_t descriptor, char32_t codePoint) {
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char in[4];
    for (int index = 0; index < 4; ++index) in[index] = static_cast<char>((codePoint >> (8 * index)) & 0xFF);
    char out[16];
    char* inPointer = in;
    std::size_t inLeft = sizeof in;
    char* outPointer = out;
    std::size_t outLeft = sizeof out;
    if (iconv(descriptor, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    iconv(descriptor, nullptr, nullptr, &outPointer, &outLeft);
    return std::string(out, sizeof out - outLeft);
}

TEST(PoCharsets, EveryCharacterConvertsIntoTheGamesCodePageAsIconvConvertsIt) {
    // as msgconv converts a PO file: one-way forms (the yen sign into 0x5C of CP932) and the
    // letters that CP1255 and CP1258 write with combining marks
    const std::pair<const char*, const char*> pages[] = {
        {"windows-1252", "CP1252"}, {"windows-1255", "CP1255"}, {"windows-1258", "CP1258"}, {"shift_jis", "CP932"},
        {"gbk", "CP936"},           {"big5", "CP950"},          {"euc-kr", "CP949"},        {"koi8-u", "KOI8-U"},
    };
    for (const auto& [name, iconvName] : pages) {
        SCOPED_TRACE(name);
        const std::unique_ptr<TextEncoding> game = TextEncoding::named(name);
        const iconv_t descriptor = iconv_open(iconvName, "UTF-32LE");
        ASSERT_NE(descriptor, reinterpret_cast<iconv_t>(-1));
        std::vector<std::string> differences;
        for (char32_t codePoint = 0xA0; codePoint < 0x10000; ++codePoint) {
            if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
            if (std::string_view(name) == "windows-1255" && codePoint == 0x05BA) continue;  // Windows' later 0xCA
            const std::optional<std::string> wanted = iconvForm(descriptor, codePoint);
            std::string form;
            const std::optional<std::string> converted =
                game->encode(codePoint, form) ? std::optional<std::string>(form) : std::nullopt;
            if (converted != wanted && differences.size() < 8) differences.push_back(std::to_string(codePoint));
        }
        iconv_close(descriptor);
        EXPECT_THAT(differences, ::testing::IsEmpty());
    }
}

TEST(PoCharsets, AsTheGamesCodePageOneIsRefusedWithTheReason) {
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(runCheck({"--encoding", "EUC-JP", "texts.txt"}, out, errors), exitUsage);
    EXPECT_THAT(errors.str(), ::testing::StartsWith("quillfold-check: 'EUC-JP' is read in PO files, but no game runs in "
                                                    "it: the interpreter shows its texts in a Windows code page; these "
                                                    "are known:\n  utf-8"));
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace quillfold::check
