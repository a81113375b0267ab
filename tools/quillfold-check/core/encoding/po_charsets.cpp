#include "tools/quillfold-check/core/encoding/po_charsets.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/core/encoding/east_asian_width.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {
namespace {

constexpr char32_t none = CharacterTable::none;

bool isEucByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0xA1 && value <= 0xFE;
}

// EUC-JP's characters of JIS X 0212: 0x8F and two bytes 0xA1-0xFE, a row and a cell.
class JisX0212Characters final : public LongerCharacters {
public:
    static constexpr std::size_t cells = 94;
    explicit JisX0212Characters(std::vector<char32_t> table) : table_(std::move(table)) {}

    static std::size_t index(unsigned row, unsigned cell) { return (row - 0xA1) * cells + (cell - 0xA1); }

    [[nodiscard]] std::optional<Read> read(std::string_view text) const override {
        if (static_cast<unsigned char>(text[0]) != 0x8F) return std::nullopt;
        if (text.size() < 3 || !isEucByte(text[1]) || !isEucByte(text[2])) return Read{};
        const auto row = static_cast<unsigned char>(text[1]);
        const auto cell = static_cast<unsigned char>(text[2]);
        const char32_t codePoint = table_[index(row, cell)];
        if (codePoint == none) return Read{};
        return Read{3, codePoint};
    }

private:
    std::vector<char32_t> table_;  // cells * cells
};

// Where iconv's EUC-JP and Windows' code page 20932 read a JIS X 0212 character differently,
// iconv's reading, which gettext has: row and cell as in EUC-JP.
constexpr std::pair<std::uint16_t, char32_t> jisX0212Overrides[] = {{0xA2B7, 0xFF5E}};

// EUC-JP, from iconv's table natively and from Windows' code page 20932, which holds the same
// JIS X 0208 characters and half-width katakana (0x8E and a byte) but puts the JIS X 0212
// character 0x8F xx yy at its pair xx (yy - 0x80), and reads 0x8F alone as a C1 control.
std::unique_ptr<TextEncoding> eucJp() {
    const SystemCodePage system("EUC-JP", 20932);
    const std::optional<CharacterTable> read = CharacterTable::read(system, true);
    if (!read) return nullptr;
    std::vector<char32_t> jisX0212(JisX0212Characters::cells * JisX0212Characters::cells, none);
    for (unsigned row = 0xA1; row <= 0xFE; ++row) {
        for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) {
            const char bytes[3] = {'\x8F', static_cast<char>(row), static_cast<char>(cell)};
            const std::optional<char32_t> threeBytes = system.decode(std::string_view(bytes, 3)).codePoint;
            const char32_t codePoint = threeBytes ? *threeBytes : read->pair(row, cell - 0x80);
            if (codePoint == none || isPrivateUse(codePoint)) continue;
            jisX0212[JisX0212Characters::index(row, cell)] = codePoint;
        }
    }
    for (const auto& [rowAndCell, codePoint] : jisX0212Overrides) {
        jisX0212[JisX0212Characters::index(rowAndCell >> 8, rowAndCell & 0xFF)] = codePoint;
    }
    CharacterTable table = *read;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail < 0xA1; ++trail) {
            if (table.pair(lead, trail) != none) table.setPair(lead, trail, none);
        }
    }
    table.single[0x8F] = none;
    table.lead[0x8F] = true;
    return TextEncoding::fromTable("euc-jp", std::move(table),
                                   std::make_unique<JisX0212Characters>(std::move(jisX0212)));
}

// SHIFT_JIS as iconv reads it (and gettext with it): JIS X 0208 alone, without the rows code
// page 932 adds (NEC's row 13, the IBM extensions of lead bytes 0xED, 0xEE and 0xFA-0xFC, the
// user-defined characters of lead bytes 0xF0-0xF9), and
// with six signs in their JIS forms where code page 932 has full-width ones. Its bytes 0x5C
// and 0x7E stay the backslash and the tilde: gettext reads them so in a string's syntax.
constexpr unsigned char cp932OnlyLeads[] = {0x87, 0xED, 0xEE, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,
                                            0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC};
constexpr std::pair<std::uint16_t, char32_t> shiftJisOverrides[] = {
    {0x8160, 0x301C}, {0x8161, 0x2016}, {0x817C, 0x2212}, {0x8191, 0x00A2}, {0x8192, 0x00A3}, {0x81CA, 0x00AC},
};

std::unique_ptr<TextEncoding> shiftJis() {
    const std::unique_ptr<TextEncoding> cp932 = TextEncoding::named("shift_jis");
    if (!cp932) return nullptr;
    CharacterTable table = cp932->table();
    for (const unsigned char lead : cp932OnlyLeads) {
        table.lead[lead] = false;
        for (unsigned trail = 0; trail <= 0xFF; ++trail) table.setPair(lead, trail, none);
    }
    for (const auto& [pair, codePoint] : shiftJisOverrides) table.setPair(pair >> 8, pair & 0xFF, codePoint);
    return TextEncoding::fromTable("SHIFT_JIS", std::move(table));
}

// EUC-KR as iconv reads it: KS X 1001 alone (lead and second byte 0xA1-0xFE) of code page 949,
// with the circled hieroglyph its 2002 edition added; the bytes 0x80-0x9F are the C1 controls.
std::unique_ptr<TextEncoding> eucKr() {
    const std::unique_ptr<TextEncoding> cp949 = TextEncoding::named("euc-kr");
    if (!cp949) return nullptr;
    CharacterTable table = CharacterTable::ascii();
    for (unsigned byte = 0x80; byte <= 0x9F; ++byte) table.single[byte] = byte;
    for (unsigned lead = 0xA1; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const char32_t codePoint = cp949->table().pair(lead, trail);
            if (codePoint == none) continue;
            table.lead[lead] = true;
            table.setPair(lead, trail, codePoint);
        }
    }
    table.setPair(0xA2, 0xE8, 0x327E);
    return TextEncoding::fromTable("EUC-KR", std::move(table));
}

// GB 2312 in EUC form: the pairs of these rows of code page 936 (GBK, its extension), with
// two characters that GB 2312 reads otherwise (iconv's GB2312, as gettext reads it).
struct PairRange {
    unsigned char firstLead, lastLead, firstTrail, lastTrail;
};
constexpr PairRange gb2312Pairs[] = {
    {0xA1, 0xA1, 0xA1, 0xFE}, {0xA2, 0xA2, 0xB1, 0xE2}, {0xA2, 0xA2, 0xE5, 0xEE}, {0xA2, 0xA2, 0xF1, 0xFC},
    {0xA3, 0xA3, 0xA1, 0xFE}, {0xA4, 0xA4, 0xA1, 0xF3}, {0xA5, 0xA5, 0xA1, 0xF6}, {0xA6, 0xA6, 0xA1, 0xB8},
    {0xA6, 0xA6, 0xC1, 0xD8}, {0xA7, 0xA7, 0xA1, 0xC1}, {0xA7, 0xA7, 0xD1, 0xF1}, {0xA8, 0xA8, 0xA1, 0xBA},
    {0xA8, 0xA8, 0xC5, 0xE9}, {0xA9, 0xA9, 0xA4, 0xEF}, {0xB0, 0xD6, 0xA1, 0xFE}, {0xD7, 0xD7, 0xA1, 0xF9},
    {0xD8, 0xF7, 0xA1, 0xFE},
};
// the middle dot and the horizontal bar, where GBK has U+00B7 and U+2014
constexpr std::pair<std::uint16_t, char32_t> gb2312Overrides[] = {{0xA1A4, 0x30FB}, {0xA1AA, 0x2015}};

std::unique_ptr<TextEncoding> gb2312() {
    const std::unique_ptr<TextEncoding> gbk = TextEncoding::named("gbk");
    if (!gbk) return nullptr;
    CharacterTable table = CharacterTable::ascii();
    for (const PairRange& range : gb2312Pairs) {
        for (unsigned lead = range.firstLead; lead <= range.lastLead; ++lead) {
            table.lead[lead] = true;
            for (unsigned trail = range.firstTrail; trail <= range.lastTrail; ++trail) {
                table.setPair(lead, trail, gbk->table().pair(lead, trail));
            }
        }
    }
    for (const auto& [pair, codePoint] : gb2312Overrides) table.setPair(pair >> 8, pair & 0xFF, codePoint);
    return TextEncoding::fromTable("gb2312", std::move(table), nullptr, "gbk");
}

// GB18030's two-byte characters that code page 936 leaves to its user-defined ones (or lacks):
// the later standard's (and iconv's) readings.
constexpr std::pair<std::uint16_t, char32_t> gb18030Pairs[] = {
    {0xA2E3, 0x20AC}, {0xA6D9, 0xFE10}, {0xA6DA, 0xFE12}, {0xA6DB, 0xFE11}, {0xA6DC, 0xFE13}, {0xA6DD, 0xFE14},
    {0xA6DE, 0xFE15}, {0xA6DF, 0xFE16}, {0xA6EC, 0xFE17}, {0xA6ED, 0xFE18}, {0xA6F3, 0xFE19}, {0xA8BC, 0x1E3F},
    {0xA8BF, 0x01F9}, {0xA989, 0x303E}, {0xA98A, 0x2FF0}, {0xA98B, 0x2FF1}, {0xA98C, 0x2FF2}, {0xA98D, 0x2FF3},
    {0xA98E, 0x2FF4}, {0xA98F, 0x2FF5}, {0xA990, 0x2FF6}, {0xA991, 0x2FF7}, {0xA992, 0x2FF8}, {0xA993, 0x2FF9},
    {0xA994, 0x2FFA}, {0xA995, 0x2FFB}, {0xFE50, 0x2E81}, {0xFE51, 0x20087}, {0xFE52, 0x20089}, {0xFE53, 0x200CC},
    {0xFE54, 0x2E84}, {0xFE55, 0x3473}, {0xFE56, 0x3447}, {0xFE57, 0x2E88}, {0xFE58, 0x2E8B}, {0xFE59, 0x9FB4},
    {0xFE5A, 0x359E}, {0xFE5B, 0x361A}, {0xFE5C, 0x360E}, {0xFE5D, 0x2E8C}, {0xFE5E, 0x2E97}, {0xFE5F, 0x396E},
    {0xFE60, 0x3918}, {0xFE61, 0x9FB5}, {0xFE62, 0x39CF}, {0xFE63, 0x39DF}, {0xFE64, 0x3A73}, {0xFE65, 0x39D0},
    {0xFE66, 0x9FB6}, {0xFE67, 0x9FB7}, {0xFE68, 0x3B4E}, {0xFE69, 0x3C6E}, {0xFE6A, 0x3CE0}, {0xFE6B, 0x2EA7},
    {0xFE6C, 0x215D7}, {0xFE6D, 0x9FB8}, {0xFE6E, 0x2EAA}, {0xFE6F, 0x4056}, {0xFE70, 0x415F}, {0xFE71, 0x2EAE},
    {0xFE72, 0x4337}, {0xFE73, 0x2EB3}, {0xFE74, 0x2EB6}, {0xFE75, 0x2EB7}, {0xFE76, 0x2298F}, {0xFE77, 0x43B1},
    {0xFE78, 0x43AC}, {0xFE79, 0x2EBB}, {0xFE7A, 0x43DD}, {0xFE7B, 0x44D6}, {0xFE7C, 0x4661}, {0xFE7D, 0x464C},
    {0xFE7E, 0x9FB9}, {0xFE80, 0x4723}, {0xFE81, 0x4729}, {0xFE82, 0x477C}, {0xFE83, 0x478D}, {0xFE84, 0x2ECA},
    {0xFE85, 0x4947}, {0xFE86, 0x497A}, {0xFE87, 0x497D}, {0xFE88, 0x4982}, {0xFE89, 0x4983}, {0xFE8A, 0x4985},
    {0xFE8B, 0x4986}, {0xFE8C, 0x499F}, {0xFE8D, 0x499B}, {0xFE8E, 0x49B7}, {0xFE8F, 0x49B6}, {0xFE90, 0x9FBA},
    {0xFE91, 0x241FE}, {0xFE92, 0x4CA3}, {0xFE93, 0x4C9F}, {0xFE94, 0x4CA0}, {0xFE95, 0x4CA1}, {0xFE96, 0x4C77},
    {0xFE97, 0x4CA2}, {0xFE98, 0x4D13}, {0xFE99, 0x4D14}, {0xFE9A, 0x4D15}, {0xFE9B, 0x4D16}, {0xFE9C, 0x4D17},
    {0xFE9D, 0x4D18}, {0xFE9E, 0x4D19}, {0xFE9F, 0x4DAE}, {0xFEA0, 0x9FBB},
};

// GB18030's four-byte characters: a lead byte 0x81-0xFE, a digit, a byte 0x81-0xFE and a
// digit, counted in that order. Those of the Basic Multilingual Plane come in runs of code
// points; from 0x90 0x30 0x81 0x30 on, they are the code points from U+10000 in order.
struct FourByteRun {
    std::uint32_t index;  // of its first sequence
    char32_t codePoint;
    std::uint32_t length;
};
constexpr FourByteRun gb18030Runs[] = {
    {0, 0x0080, 36}, {36, 0x00A5, 2}, {38, 0x00A9, 7}, {45, 0x00B2, 5}, {50, 0x00B8, 31}, {81, 0x00D8, 8},
    {89, 0x00E2, 6}, {95, 0x00EB, 1}, {96, 0x00EE, 4}, {100, 0x00F4, 3}, {103, 0x00F8, 1}, {104, 0x00FB, 1},
    {105, 0x00FD, 4}, {109, 0x0102, 17}, {126, 0x0114, 7}, {133, 0x011C, 15}, {148, 0x012C, 24}, {172, 0x0145, 3},
    {175, 0x0149, 4}, {179, 0x014E, 29}, {208, 0x016C, 98}, {306, 0x01CF, 1}, {307, 0x01D1, 1}, {308, 0x01D3, 1},
    {309, 0x01D5, 1}, {310, 0x01D7, 1}, {311, 0x01D9, 1}, {312, 0x01DB, 1}, {313, 0x01DD, 28}, {341, 0x01FA, 87},
    {428, 0x0252, 15}, {443, 0x0262, 101}, {544, 0x02C8, 1}, {545, 0x02CC, 13}, {558, 0x02DA, 183},
    {741, 0x03A2, 1}, {742, 0x03AA, 7}, {749, 0x03C2, 1}, {750, 0x03CA, 55}, {805, 0x0402, 14}, {819, 0x0450, 1},
    {820, 0x0452, 6637}, {7458, 0x1E40, 464}, {7922, 0x2011, 2}, {7924, 0x2017, 1}, {7925, 0x201A, 2},
    {7927, 0x201E, 7}, {7934, 0x2027, 9}, {7943, 0x2031, 1}, {7944, 0x2034, 1}, {7945, 0x2036, 5},
    {7950, 0x203C, 112}, {8062, 0x20AD, 86}, {8148, 0x2104, 1}, {8149, 0x2106, 3}, {8152, 0x210A, 12},
    {8164, 0x2117, 10}, {8174, 0x2122, 62}, {8236, 0x216C, 4}, {8240, 0x217A, 22}, {8262, 0x2194, 2},
    {8264, 0x219A, 110}, {8374, 0x2209, 6}, {8380, 0x2210, 1}, {8381, 0x2212, 3}, {8384, 0x2216, 4},
    {8388, 0x221B, 2}, {8390, 0x2221, 2}, {8392, 0x2224, 1}, {8393, 0x2226, 1}, {8394, 0x222C, 2},
    {8396, 0x222F, 5}, {8401, 0x2238, 5}, {8406, 0x223E, 10}, {8416, 0x2249, 3}, {8419, 0x224D, 5},
    {8424, 0x2253, 13}, {8437, 0x2262, 2}, {8439, 0x2268, 6}, {8445, 0x2270, 37}, {8482, 0x2296, 3},
    {8485, 0x229A, 11}, {8496, 0x22A6, 25}, {8521, 0x22C0, 82}, {8603, 0x2313, 333}, {8936, 0x246A, 10},
    {8946, 0x249C, 100}, {9046, 0x254C, 4}, {9050, 0x2574, 13}, {9063, 0x2590, 3}, {9066, 0x2596, 10},
    {9076, 0x25A2, 16}, {9092, 0x25B4, 8}, {9100, 0x25BE, 8}, {9108, 0x25C8, 3}, {9111, 0x25CC, 2},
    {9113, 0x25D0, 18}, {9131, 0x25E6, 31}, {9162, 0x2607, 2}, {9164, 0x260A, 54}, {9218, 0x2641, 1},
    {9219, 0x2643, 2110}, {11329, 0x2E82, 2}, {11331, 0x2E85, 3}, {11334, 0x2E89, 2}, {11336, 0x2E8D, 10},
    {11346, 0x2E98, 15}, {11361, 0x2EA8, 2}, {11363, 0x2EAB, 3}, {11366, 0x2EAF, 4}, {11370, 0x2EB4, 2},
    {11372, 0x2EB8, 3}, {11375, 0x2EBC, 14}, {11389, 0x2ECB, 293}, {11682, 0x2FFC, 4}, {11686, 0x3004, 1},
    {11687, 0x3018, 5}, {11692, 0x301F, 2}, {11694, 0x302A, 20}, {11714, 0x303F, 2}, {11716, 0x3094, 7},
    {11723, 0x309F, 2}, {11725, 0x30F7, 5}, {11730, 0x30FF, 6}, {11736, 0x312A, 246}, {11982, 0x322A, 7},
    {11989, 0x3232, 113}, {12102, 0x32A4, 234}, {12336, 0x3390, 12}, {12348, 0x339F, 2}, {12350, 0x33A2, 34},
    {12384, 0x33C5, 9}, {12393, 0x33CF, 2}, {12395, 0x33D3, 2}, {12397, 0x33D6, 113}, {12510, 0x3448, 43},
    {12553, 0x3474, 298}, {12851, 0x359F, 111}, {12962, 0x360F, 11}, {12973, 0x361B, 765}, {13738, 0x3919, 85},
    {13823, 0x396F, 96}, {13919, 0x39D1, 14}, {13933, 0x39E0, 147}, {14080, 0x3A74, 218}, {14298, 0x3B4F, 287},
    {14585, 0x3C6F, 113}, {14698, 0x3CE1, 885}, {15583, 0x4057, 264}, {15847, 0x4160, 471}, {16318, 0x4338, 116},
    {16434, 0x43AD, 4}, {16438, 0x43B2, 43}, {16481, 0x43DE, 248}, {16729, 0x44D7, 373}, {17102, 0x464D, 20},
    {17122, 0x4662, 193}, {17315, 0x4724, 5}, {17320, 0x472A, 82}, {17402, 0x477D, 16}, {17418, 0x478E, 441},
    {17859, 0x4948, 50}, {17909, 0x497B, 2}, {17911, 0x497E, 4}, {17915, 0x4984, 1}, {17916, 0x4987, 20},
    {17936, 0x499C, 3}, {17939, 0x49A0, 22}, {17961, 0x49B8, 703}, {18664, 0x4C78, 39}, {18703, 0x4CA4, 111},
    {18814, 0x4D1A, 148}, {18962, 0x4DAF, 81}, {19043, 0x9FA6, 14}, {19065, 0x9FBC, 14404}, {37801, 0xF900, 44},
    {37845, 0xF92D, 76}, {37921, 0xF97A, 27}, {37948, 0xF996, 81}, {38029, 0xF9E8, 9}, {38038, 0xF9F2, 26},
    {38064, 0xFA10, 1}, {38065, 0xFA12, 1}, {38066, 0xFA15, 3}, {38069, 0xFA19, 6}, {38075, 0xFA22, 1},
    {38076, 0xFA25, 2}, {38078, 0xFA2A, 998}, {39086, 0xFE1A, 22}, {39108, 0xFE32, 1}, {39109, 0xFE45, 4},
    {39113, 0xFE53, 1}, {39114, 0xFE58, 1}, {39115, 0xFE67, 1}, {39116, 0xFE6C, 149}, {39265, 0xFF5F, 129},
    {39394, 0xFFE6, 26},
};
// The four-byte characters that iconv reads as the Private Use Area: code points whose two-byte
// places the later standard gave to other characters, and those after the user-defined ones.
constexpr FourByteRun gb18030PrivateUseRuns[] = {
    {7457, 0xE7C7, 1},  {33469, 0xE76C, 1}, {33470, 0xE7C8, 1}, {33471, 0xE7E7, 13}, {33484, 0xE815, 1},
    {33485, 0xE819, 5}, {33490, 0xE81F, 7}, {33497, 0xE827, 4}, {33501, 0xE82D, 4},  {33505, 0xE833, 8},
    {33513, 0xE83C, 7}, {33520, 0xE844, 16}, {33536, 0xE856, 14}, {33550, 0xE865, 4251},
};
constexpr std::uint32_t supplementaryIndex = 189000;  // 0x90 0x30 0x81 0x30: U+10000

class Gb18030FourByteCharacters final : public LongerCharacters {
public:
    [[nodiscard]] std::optional<Read> read(std::string_view text) const override {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        const auto isDigit = [](unsigned char value) { return value >= 0x30 && value <= 0x39; };
        const auto isHigh = [](unsigned char value) { return value >= 0x81 && value <= 0xFE; };
        if (text.size() < 2 || !isHigh(byte(0)) || !isDigit(byte(1))) return std::nullopt;
        if (text.size() < 4 || !isHigh(byte(2)) || !isDigit(byte(3))) return Read{};
        const std::uint32_t index =
            (((byte(0) - 0x81u) * 10 + (byte(1) - 0x30u)) * 126 + (byte(2) - 0x81u)) * 10 + (byte(3) - 0x30u);
        const std::optional<char32_t> codePoint = codePointOf(index);
        if (!codePoint) return Read{};
        return Read{4, *codePoint};
    }

private:
    static std::optional<char32_t> codePointOf(std::uint32_t index) {
        if (index >= supplementaryIndex) {
            if (index - supplementaryIndex >= 0x100000) return std::nullopt;
            return 0x10000 + (index - supplementaryIndex);
        }
        const std::optional<char32_t> codePoint = codePointIn(gb18030Runs, index);
        return codePoint ? codePoint : codePointIn(gb18030PrivateUseRuns, index);
    }

    template <std::size_t count>
    static std::optional<char32_t> codePointIn(const FourByteRun (&runs)[count], std::uint32_t index) {
        const auto startsAfter = [](std::uint32_t wanted, const FourByteRun& run) { return wanted < run.index; };
        const auto after = std::upper_bound(std::begin(runs), std::end(runs), index, startsAfter);
        if (after == std::begin(runs)) return std::nullopt;
        const FourByteRun& run = *std::prev(after);
        if (index - run.index >= run.length) return std::nullopt;
        return run.codePoint + (index - run.index);
    }
};

// GB18030's user-defined characters, which iconv reads as the Private Use Area, as Windows
// reads them in code page 936; every other place that code page 936 leaves empty reads as the
// next code point from U+E766 on, in byte order.
constexpr PairRun gb18030UserDefined[] = {
    {0xAAA1, 0xAFFE, {{{0xA1, 0xFE}, {0xA1, 0xFE}}}, 0xE000},
    {0xF8A1, 0xFEFE, {{{0xA1, 0xFE}, {0xA1, 0xFE}}}, 0xE234},
    {0xA140, 0xA7A0, {{{0x40, 0x7E}, {0x80, 0xA0}}}, 0xE4C6},
};
constexpr PairRun gb18030TwoBytes = {0x8140, 0xFEFE, {{{0x40, 0x7E}, {0x80, 0xFE}}}, 0};

void addGb18030PrivateUse(CharacterTable& table) {
    const auto userDefined = [](unsigned pair) {
        return std::any_of(std::begin(gb18030UserDefined), std::end(gb18030UserDefined), [&](const PairRun& run) {
            return pair >= run.first && pair <= run.last && run.takesTrail(pair & 0xFF);
        });
    };
    char32_t next = 0xE766;
    for (unsigned pair = gb18030TwoBytes.first; pair <= gb18030TwoBytes.last; ++pair) {
        if (!gb18030TwoBytes.takesTrail(pair & 0xFF) || userDefined(pair)) continue;
        if (table.pair(pair >> 8, pair & 0xFF) == none) table.setPair(pair >> 8, pair & 0xFF, next++);
    }
    for (const PairRun& run : gb18030UserDefined) table.setRun(run);
}

// GB18030: code page 936's two-byte characters, without its single-byte euro sign 0x80, with
// its own places for what code page 936 leaves empty, those of the later standard and the
// four-byte ones.
std::unique_ptr<TextEncoding> gb18030() {
    const std::unique_ptr<TextEncoding> gbk = TextEncoding::named("gbk");
    if (!gbk) return nullptr;
    CharacterTable table = gbk->table();
    table.single[0x80] = none;
    addGb18030PrivateUse(table);
    for (const auto& [pair, codePoint] : gb18030Pairs) table.setPair(pair >> 8, pair & 0xFF, codePoint);
    return TextEncoding::fromTable("gb18030", std::move(table), std::make_unique<Gb18030FourByteCharacters>());
}

// TIS-620: code page 874 without what Windows added to it (0x80-0xA0: the euro sign, the
// quotation marks, the no-break space).
std::unique_ptr<TextEncoding> tis620() {
    const std::unique_ptr<TextEncoding> thai = TextEncoding::named("windows-874");
    if (!thai) return nullptr;
    CharacterTable table = thai->table();
    for (unsigned byte = 0x80; byte <= 0xA0; ++byte) table.single[byte] = none;
    return TextEncoding::fromTable("tis-620", std::move(table));
}

std::unique_ptr<TextEncoding> fromSystem(const char* name, const char* iconvName, unsigned windowsCodePage,
                                         bool c1Controls = false) {
    std::optional<CharacterTable> table = CharacterTable::read(SystemCodePage(iconvName, windowsCodePage), c1Controls);
    if (!table) return nullptr;
    return TextEncoding::fromTable(name, std::move(*table));
}

// The single-byte charsets Windows has no code page for, as iconv reads bytes 0x80-0xFF (zero:
// undefined); their C1 controls are characters, as in iconv.
struct ByteTable {
    const char* name;
    std::array<char16_t, 128> codePoints;
};
constexpr ByteTable byteTables[] = {
    {"iso-8859-14", {
        0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087, 0x0088, 0x0089, 0x008A, 0x008B,
        0x008C, 0x008D, 0x008E, 0x008F, 0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,
        0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F, 0x00A0, 0x1E02, 0x1E03, 0x00A3,
        0x010A, 0x010B, 0x1E0A, 0x00A7, 0x1E80, 0x00A9, 0x1E82, 0x1E0B, 0x1EF2, 0x00AD, 0x00AE, 0x0178,
        0x1E1E, 0x1E1F, 0x0120, 0x0121, 0x1E40, 0x1E41, 0x00B6, 0x1E56, 0x1E81, 0x1E57, 0x1E83, 0x1E60,
        0x1EF3, 0x1E84, 0x1E85, 0x1E61, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
        0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x0174, 0x00D1, 0x00D2, 0x00D3,
        0x00D4, 0x00D5, 0x00D6, 0x1E6A, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x0176, 0x00DF,
        0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
        0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0175, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x1E6B,
        0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x0177, 0x00FF,
    }},
    {"koi8-t", {
        0x049B, 0x0493, 0x201A, 0x0492, 0x201E, 0x2026, 0x2020, 0x2021, 0x0000, 0x2030, 0x04B3, 0x2039,
        0x04B2, 0x04B7, 0x04B6, 0x0000, 0x049A, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x0000, 0x2122, 0x0000, 0x203A, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x04EF, 0x04EE, 0x0451,
        0x00A4, 0x04E3, 0x00A6, 0x00A7, 0x0000, 0x0000, 0x0000, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0000,
        0x00B0, 0x00B1, 0x00B2, 0x0401, 0x0000, 0x04E2, 0x00B6, 0x00B7, 0x0000, 0x2116, 0x0000, 0x00BB,
        0x0000, 0x0000, 0x0000, 0x00A9, 0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
        0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441,
        0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
        0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419, 0x041A,
        0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
        0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
    }},
    {"georgian-ps", {
        0x0080, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
        0x0152, 0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
        0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
        0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
        0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x10D0, 0x10D1, 0x10D2, 0x10D3, 0x10D4, 0x10D5, 0x10D6, 0x10F1,
        0x10D7, 0x10D8, 0x10D9, 0x10DA, 0x10DB, 0x10DC, 0x10F2, 0x10DD, 0x10DE, 0x10DF, 0x10E0, 0x10E1,
        0x10E2, 0x10F3, 0x10E3, 0x10E4, 0x10E5, 0x10E6, 0x10E7, 0x10E8, 0x10E9, 0x10EA, 0x10EB, 0x10EC,
        0x10ED, 0x10EE, 0x10F4, 0x10EF, 0x10F0, 0x10F5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
        0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
        0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
    }},
};

std::unique_ptr<TextEncoding> fromByteTable(std::string_view name) {
    for (const ByteTable& bytes : byteTables) {
        if (bytes.name != name) continue;
        CharacterTable table = CharacterTable::ascii();
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const char16_t codePoint = bytes.codePoints[byte - 0x80];
            if (codePoint != 0) table.single[byte] = codePoint;
        }
        return TextEncoding::fromTable(std::string(name), std::move(table));
    }
    return nullptr;
}

struct PoCharset {
    const char* name;
    const char* aliases;  // as names are compared (normalisedName), separated by blanks
    const char* note;     // for --help, or null
    std::unique_ptr<TextEncoding> (*build)();
};

const PoCharset poCharsets[] = {
    {"euc-jp", "eucjp ujis xeucjp cseucpkdfmtjapanese", nullptr, eucJp},
    {"gb2312", "gb2312 euccn xeuccn csgb2312", N_("GB 2312 alone, as gettext reads it; --encoding gb2312 is gbk"), gb2312},
    {"gb18030", "gb18030 cp54936 54936 windows54936", nullptr, gb18030},
    {"cp850", "cp850 850 ibm850 cspc850multilingual", nullptr, [] { return fromSystem("cp850", "CP850", 850); }},
    {"cp866", "cp866 866 ibm866 csibm866", nullptr, [] { return fromSystem("cp866", "CP866", 866); }},
    {"tis-620", "tis620 tis6200 tis62025291 tis62025330", nullptr, tis620},
    {"iso-8859-14", "iso885914 latin8 l8 isoceltic isoir199", nullptr, [] { return fromByteTable("iso-8859-14"); }},
    {"koi8-t", "koi8t", nullptr, [] { return fromByteTable("koi8-t"); }},
    {"georgian-ps", "georgianps", nullptr, [] { return fromByteTable("georgian-ps"); }},
    // Windows has no code page for it: the .exe reads the build machine's iconv table
    // (embedded_code_pages.hpp).
    // Its byte 0x80 is the C1 control, as iconv reads it.
    {"big5-hkscs", "big5hkscs", nullptr, [] { return fromSystem("big5-hkscs", "BIG5-HKSCS", 0, true); }},
};

// Its names besides the canonical one.
std::vector<std::string_view> aliasesOf(const PoCharset& charset) {
    std::vector<std::string_view> aliases;
    std::string_view rest = charset.aliases;
    while (!rest.empty()) {
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) != normalisedName(charset.name)) aliases.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return aliases;
}

// The readings gettext gives two names where Windows' code page of the same name holds more.
struct GettextReading {
    const char* name;  // as the header names it
    const char* note;  // for --help
    std::unique_ptr<TextEncoding> (*build)();
    const char* widerName;  // the header's name of the Windows code page
    const char* wider;      // its name in the table
};
const GettextReading gettextReadings[] = {
    {"SHIFT_JIS", N_("JIS X 0208 alone, as gettext reads it; Windows' code page 932 (--encoding shift_jis) is CP932"),
     shiftJis, "CP932", "shift_jis"},
    {"EUC-KR", N_("KS X 1001 alone, as gettext reads it; Windows' code page 949 (--encoding euc-kr) is CP949"), eucKr,
     "CP949", "euc-kr"},
};

// The names gettext knows (its list of portable charset names), each with the table it means:
// a code page's canonical name, or one of gettextReadings.
struct KnownName {
    const char* name;
    const char* meaning;
};
constexpr KnownName gettextNames[] = {
    {"ASCII", "us-ascii"}, {"ANSI_X3.4-1968", "us-ascii"}, {"US-ASCII", "us-ascii"},
    {"ISO-8859-1", "iso-8859-1"}, {"ISO_8859-1", "iso-8859-1"}, {"ISO-8859-2", "iso-8859-2"}, {"ISO_8859-2", "iso-8859-2"},
    {"ISO-8859-3", "iso-8859-3"}, {"ISO_8859-3", "iso-8859-3"}, {"ISO-8859-4", "iso-8859-4"}, {"ISO_8859-4", "iso-8859-4"},
    {"ISO-8859-5", "iso-8859-5"}, {"ISO_8859-5", "iso-8859-5"}, {"ISO-8859-6", "iso-8859-6"}, {"ISO_8859-6", "iso-8859-6"},
    {"ISO-8859-7", "iso-8859-7"}, {"ISO_8859-7", "iso-8859-7"}, {"ISO-8859-8", "iso-8859-8"}, {"ISO_8859-8", "iso-8859-8"},
    {"ISO-8859-9", "iso-8859-9"}, {"ISO_8859-9", "iso-8859-9"}, {"ISO-8859-13", "iso-8859-13"},
    {"ISO_8859-13", "iso-8859-13"}, {"ISO-8859-14", "iso-8859-14"}, {"ISO_8859-14", "iso-8859-14"},
    {"ISO-8859-15", "iso-8859-15"}, {"ISO_8859-15", "iso-8859-15"},
    {"KOI8-R", "koi8-r"}, {"KOI8-U", "koi8-u"}, {"KOI8-T", "koi8-t"}, {"CP850", "cp850"}, {"CP866", "cp866"},
    {"CP874", "windows-874"}, {"CP932", "shift_jis"}, {"CP949", "euc-kr"}, {"CP950", "big5"},
    {"CP1250", "windows-1250"}, {"CP1251", "windows-1251"}, {"CP1252", "windows-1252"}, {"CP1253", "windows-1253"},
    {"CP1254", "windows-1254"}, {"CP1255", "windows-1255"}, {"CP1256", "windows-1256"}, {"CP1257", "windows-1257"},
    {"GB2312", "gb2312"}, {"EUC-JP", "euc-jp"}, {"EUC-KR", "EUC-KR"}, {"EUC-TW", nullptr}, {"BIG5", "big5"},
    {"BIG5-HKSCS", "big5-hkscs"}, {"GBK", "gbk"}, {"GB18030", "gb18030"}, {"SHIFT_JIS", "SHIFT_JIS"}, {"JOHAB", nullptr},
    {"TIS-620", "tis-620"}, {"VISCII", nullptr}, {"GEORGIAN-PS", "georgian-ps"}, {"UTF-8", "utf-8"},
};

// The charsets of gettext's list whose bytes a Windows code page reads as the same characters
// and holds more besides: a file saved in that code page under the narrower name.
struct WiderCodePage {
    const char* narrower;  // its meaning in gettextNames
    const char* name;      // the header's name for the Windows code page
    const char* wider;     // its name in the table
};
constexpr WiderCodePage widerCodePages[] = {
    {"gb2312", "GBK", "gbk"},
    {"tis-620", "CP874", "windows-874"},
    {"iso-8859-8", "CP1255", "windows-1255"},
};

bool equalInAnyCase(std::string_view left, std::string_view right) {
    const auto lower = [](char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; };
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

// The tables built so far in this process, by the key they were asked for. The checker runs on
// one thread (and MinGW's win32 thread model has no std::mutex), so the map needs no lock.
std::shared_ptr<const TextEncoding> builtOnce(const std::string& key, std::unique_ptr<TextEncoding> (*build)(std::string_view),
                                              std::string_view argument) {
    static std::map<std::string, std::shared_ptr<const TextEncoding>> built;
    const auto found = built.find(key);
    if (found != built.end()) return found->second;
    std::shared_ptr<const TextEncoding> made = build(argument);
    built.emplace(key, made);
    return made;
}

std::unique_ptr<TextEncoding> buildNamed(std::string_view name) {
    const std::string wanted = normalisedName(name);
    for (const PoCharset& charset : poCharsets) {
        const std::vector<std::string_view> aliases = aliasesOf(charset);
        const bool alias = std::find(aliases.begin(), aliases.end(), wanted) != aliases.end();
        if (alias || normalisedName(charset.name) == wanted) return charset.build();
    }
    return TextEncoding::named(name);
}

std::unique_ptr<TextEncoding> buildGettextReading(std::string_view name) {
    for (const GettextReading& reading : gettextReadings) {
        if (reading.name == name) return reading.build();
    }
    return nullptr;
}

const GettextReading* gettextReadingOf(std::string_view meaning) {
    for (const GettextReading& reading : gettextReadings) {
        if (reading.name == meaning) return &reading;
    }
    return nullptr;
}

// gettext's name for a code page of the table, or empty.
std::string knownNameOf(const TextEncoding& encoding) {
    for (const KnownName& known : gettextNames) {
        if (known.meaning != nullptr && known.meaning == encoding.name()) return known.name;
    }
    return {};
}

// The columns a UTF-8 text of --help takes in a console: two for a wide or full-width character.
std::size_t consoleColumns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t index = 0; index < text.size();) {
        const auto lead = static_cast<unsigned char>(text[index]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t codePoint = lead & (0xFFu >> (length == 1 ? 1 : length + 1));
        for (std::size_t next = 1; next < length && index + next < text.size(); ++next) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[index + next]) & 0x3Fu);
        }
        columns += isEastAsianWide(codePoint) ? 2u : 1u;
        index += length;
    }
    return columns;
}

}  // namespace

std::shared_ptr<const TextEncoding> poCharsetNamed(std::string_view name) {
    return builtOnce(normalisedName(name), buildNamed, name);
}

PoHeaderCharset poHeaderCharset(std::string_view name) {
    PoHeaderCharset charset;
    const KnownName* known = nullptr;
    for (const KnownName& candidate : gettextNames) {
        if (equalInAnyCase(candidate.name, name)) known = &candidate;
    }
    if (known == nullptr) {
        charset.encoding = poCharsetNamed(name);
        charset.readByteByByte = true;
        if (charset.encoding) charset.knownName = knownNameOf(*charset.encoding);
        return charset;
    }
    if (known->meaning == nullptr) return charset;
    if (const GettextReading* reading = gettextReadingOf(known->meaning)) {
        charset.encoding = builtOnce(std::string("gettext ") + reading->name, buildGettextReading, reading->name);
        charset.widerName = reading->widerName;
        charset.wider = poCharsetNamed(reading->wider);
    } else {
        charset.encoding = poCharsetNamed(known->meaning);
        for (const WiderCodePage& wider : widerCodePages) {
            if (wider.narrower != std::string_view(known->meaning)) continue;
            charset.widerName = wider.name;
            charset.wider = poCharsetNamed(wider.wider);
        }
    }
    return charset;
}

bool gettextAbortsOnLettersUnder(std::string_view name) { return equalInAnyCase(name, "CP1255"); }

std::string poHeaderNames() {
    // gettext's names by how they are read, in the order of its list.
    std::vector<std::string> codePages;
    std::vector<std::string> ownReadings;
    std::vector<std::string> unread;
    for (const KnownName& known : gettextNames) {
        if (known.meaning == nullptr) {
            unread.emplace_back(known.name);
        } else if (gettextReadingOf(known.meaning) == nullptr && std::string_view(known.meaning) != "gb2312" &&
                   TextEncoding::canonicalName(known.meaning)) {
            codePages.emplace_back(known.name);
        } else {
            ownReadings.emplace_back(known.name);
        }
    }
    // One group a paragraph, its lines wrapped as --help's are, at 96 columns of the console.
    const std::string separator = trcf("the list of a code page's other names in --help", ", ", {});
    const std::string mark = separator.substr(0, separator.find_last_not_of(' ') + 1);
    const std::string gap = separator.substr(mark.size());
    const auto paragraph = [&](const char* heading, const std::vector<std::string>& names) {
        std::string text = "  " + std::string(tr(heading)) + trcf("after a heading of --help", ": ", {});
        std::size_t column = consoleColumns(text);
        for (std::size_t index = 0; index < names.size(); ++index) {
            const std::string item = names[index] + (index + 1 < names.size() ? mark : "");
            const std::string before = index == 0 ? "" : gap;
            if (column + before.size() + consoleColumns(item) > 96) {
                text += "\n    ";
                column = 4;
            } else {
                text += before;
                column += before.size();
            }
            text += item;
            column += consoleColumns(item);
        }
        return text + "\n";
    };
    return paragraph(N_("as the code page of that name above"), codePages) +
           paragraph(N_("as the charset of that name below, as gettext reads it"), ownReadings) +
           paragraph(N_("not read by quillfold-check"), unread);
}

std::string poCharsetNames() {
    std::string names;
    for (const PoCharset& charset : poCharsets) {
        names += std::string("  ") + charset.name;
        const std::vector<std::string_view> aliases = aliasesOf(charset);
        for (std::size_t index = 0; index < aliases.size(); ++index) {
            names += index == 0 ? trcf("the list of a code page's other names in --help", " (also ", {}) : trcf("the list of a code page's other names in --help", ", ", {});
            names += aliases[index];
        }
        if (!aliases.empty()) names += trcf("the list of a code page's other names in --help", ")", {});
        if (charset.note != nullptr) names += trcf("before a code page's note in --help", ": ", {}) + tr(charset.note);
        names += "\n";
    }
    for (const GettextReading& reading : gettextReadings) {
        names += std::string("  ") + reading.name + " - " + tr(reading.note) + "\n";
    }
    return names;
}

}  // namespace quillfold::check
