/*
 * Turns the bytes of a text in a named code page into code points, UTF-8 and terminal columns, and
 * code points back into bytes. A name is looked up in a fixed list; the system's table for it is
 * corrected by the rows for that page and then handed to fromTable, which derives the reverse maps
 * once, so corrections must be in the table before that call. Reading goes through the table:
 * characters cuts and decodes, and toUtf8 and toUtf8Text join its pieces. Writing goes from
 * fromUtf8 through encode to the reverse maps. UTF-8 is computed and uses neither table nor maps.
 */
#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "tools/quillfold-check/core/encoding/east_asian_width.hpp"
#include "tools/quillfold-check/core/language/messages.hpp"

namespace quillfold::check {
namespace {

// One code page of the table: its canonical name, the other names it is known by (written
// as they are compared: lower case, without '-', '_', '.' and blanks), the name of iconv's
// table and the number of Windows' code page.
struct CodePage {
    // The correction rows further down must repeat this spelling exactly: their `page` is compared
    // with it as it stands, not through normalisedName, so a row spelled otherwise applies to no
    // code page.
    const char* name;
    const char* aliases;  // separated by blanks
    // Null marks the page that needs no system table: named then takes CharacterTable::ascii().
    const char* iconvName;
    // 65001 is also the mark of UTF-8: named tests for it first and builds an encoding without a
    // table.
    unsigned windowsCodePage;
    bool c1Controls;  // bytes 0x80 to 0x9F are the C1 controls (ISO 8859), not undefined
};

// findCodePage takes the first row that matches, so a name put in two rows reaches only the upper
// one. encodingNames lists the rows in this order.
constexpr CodePage codePages[] = {
    {"utf-8", "utf8 cp65001 65001", "UTF-8", 65001, false},
    {"windows-1250", "windows1250 cp1250 1250 xcp1250", "CP1250", 1250, false},
    {"windows-1251", "windows1251 cp1251 1251 xcp1251", "CP1251", 1251, false},
    {"windows-1252", "windows1252 cp1252 1252 xcp1252", "CP1252", 1252, false},
    {"windows-1253", "windows1253 cp1253 1253", "CP1253", 1253, false},
    {"windows-1254", "windows1254 cp1254 1254", "CP1254", 1254, false},
    {"windows-1255", "windows1255 cp1255 1255", "CP1255", 1255, false},
    {"windows-1256", "windows1256 cp1256 1256", "CP1256", 1256, false},
    {"windows-1257", "windows1257 cp1257 1257", "CP1257", 1257, false},
    {"windows-1258", "windows1258 cp1258 1258", "CP1258", 1258, false},
    {"windows-874", "windows874 cp874 874 xwindows874 ms874", "CP874", 874, false},
    {"shift_jis", "shiftjis sjis cp932 932 windows932 windows31j mskanji xsjis csshiftjis", "CP932", 932, false},
    {"gbk", "gbk cp936 936 windows936 gb2312 euccn xgbk", "CP936", 936, false},
    {"big5", "big5 cp950 950 windows950 csbig5", "CP950", 950, false},
    {"euc-kr", "euckr cp949 949 windows949 uhc ksc56011987 ksc5601 cseuckr", "CP949", 949, false},
    {"iso-8859-1", "iso88591 latin1 l1 iso885911987 cp28591 28591", "ISO-8859-1", 28591, true},
    {"iso-8859-2", "iso88592 latin2 l2 cp28592 28592", "ISO-8859-2", 28592, true},
    {"iso-8859-3", "iso88593 latin3 l3 cp28593 28593", "ISO-8859-3", 28593, true},
    {"iso-8859-4", "iso88594 latin4 l4 cp28594 28594", "ISO-8859-4", 28594, true},
    {"iso-8859-5", "iso88595 cyrillic cp28595 28595", "ISO-8859-5", 28595, true},
    {"iso-8859-6", "iso88596 arabic cp28596 28596", "ISO-8859-6", 28596, true},
    {"iso-8859-7", "iso88597 greek cp28597 28597", "ISO-8859-7", 28597, true},
    {"iso-8859-8", "iso88598 hebrew cp28598 28598", "ISO-8859-8", 28598, true},
    {"iso-8859-9", "iso88599 latin5 l5 cp28599 28599", "ISO-8859-9", 28599, true},
    {"iso-8859-13", "iso885913 latin7 l7 cp28603 28603", "ISO-8859-13", 28603, true},
    {"iso-8859-15", "iso885915 latin9 l9 cp28605 28605", "ISO-8859-15", 28605, true},
    {"koi8-r", "koi8r cp20866 20866", "KOI8-R", 20866, false},
    {"koi8-u", "koi8u cp21866 21866", "KOI8-U", 21866, false},
    {"us-ascii", "usascii ascii ansix3.41968 ansix341968 iso646us cp20127 20127", nullptr, 0, false},
};

// Where iconv's table and Windows' code page give a byte different meanings, the table says
// which holds, so that both builds read it alike: the later ISO 8859-7 and -8 editions and
// KOI8-U as RFC 2319 has it, and Windows' current code page 1255. Zero: undefined.
struct Override {
    const char* page;
    unsigned char byte;
    // A zero is not stored as it is: named turns it into CharacterTable::none, which the reading
    // methods test for. A stored 0 would read as the character U+0000.
    char32_t codePoint;
};
// A row replaces the byte's meaning in both directions: 0xA4 of iso-8859-7 reads as U+20AC, and
// U+20AC is written as 0xA4, because the reverse map is built from the corrected table.
constexpr Override overrides[] = {
    {"windows-1255", 0xCA, 0x05BA},
    {"iso-8859-7", 0xA1, 0x2018}, {"iso-8859-7", 0xA2, 0x2019}, {"iso-8859-7", 0xA4, 0x20AC},
    {"iso-8859-7", 0xA5, 0x20AF}, {"iso-8859-7", 0xAA, 0x037A},
    {"iso-8859-8", 0xAF, 0x00AF}, {"iso-8859-8", 0xFD, 0x200E}, {"iso-8859-8", 0xFE, 0x200F},
    {"koi8-u", 0xAE, 0x255D}, {"koi8-u", 0xBE, 0x256C},
};

// The user-defined characters (gaiji) that iconv, and with it gettext, reads as the Private Use
// Area, where Windows reads them too: a PO file may hold them, msgfmt takes them and msgconv
// keeps them.
struct UserDefinedRun {
    const char* page;
    PairRun pairs;
};
// In shift_jis each lead byte has 63 + 125 = 188 trail bytes, so 0xF040 is U+E000, 0xF140 is
// U+E0BC, and the ten leads up to 0xF9 end at U+E757. The big5 run starts in the middle of a row:
// lead 0xC6 gives only the 94 trails from 0xA1, so 0xC740 is U+F70F.
constexpr UserDefinedRun userDefinedRuns[] = {
    {"shift_jis", {0xF040, 0xF9FC, {{{0x40, 0x7E}, {0x80, 0xFC}}}, 0xE000}},
    {"big5", {0xC6A1, 0xC8FE, {{{0x40, 0x7E}, {0xA1, 0xFE}}}, 0xF6B1}},
};

// Characters that iconv, and with it gettext's msgconv, also converts into a code page though
// no form of the code page reads back as them: code page 932 holds these in Microsoft's forms
// (U+FF5E for the wave dash U+301C, U+2225 for U+2016, ...), and turns the yen sign and the
// overline into the bytes of the backslash and the tilde. A PO file's strings are converted
// into the game's code page as msgconv converts them.
struct OneWayForm {
    const char* page;
    char32_t codePoint;
    std::uint16_t bytes;  // one byte, or lead * 256 + trail
};
// These rows enter the reverse map only. Reading is unchanged, so a yen sign U+00A5 written in
// shift_jis becomes 0x5C and reads back as a backslash.
constexpr OneWayForm oneWayForms[] = {
    {"shift_jis", 0x00A2, 0x8191}, {"shift_jis", 0x00A3, 0x8192}, {"shift_jis", 0x00A5, 0x005C},
    {"shift_jis", 0x00AC, 0x81CA}, {"shift_jis", 0x2014, 0x815C}, {"shift_jis", 0x2016, 0x8161},
    {"shift_jis", 0x203E, 0x007E}, {"shift_jis", 0x2212, 0x817C}, {"shift_jis", 0x301C, 0x8160},
    // big5 holds these Han characters twice; iconv converts into their forms among the Han ones
    {"big5", 0x5341, 0xA451}, {"big5", 0x5345, 0xA4CA},
};

// The characters that iconv converts into windows-1255 and windows-1258 as a letter these code
// pages hold and the combining marks after it (Vietnamese ạ as a and U+0323, a Hebrew letter
// with its points), or as another mark: no byte of theirs reads as the character alone.
struct SpelledForm {
    const char* page;
    char32_t codePoint;
    // Ended by a zero byte, so a form cannot contain one. The encoding keeps a view of these
    // bytes, not a copy, which holds because string literals live as long as the program.
    const char* bytes;
};
constexpr const char* p1255 = "windows-1255";
constexpr const char* p1258 = "windows-1258";
// Every byte has its own escape, since a hex escape also swallows hex digits that follow it.
// U+1EA4 becomes 0xC2 0xEC, the letter Â and the acute mark, and U+FB2C takes three bytes. Read
// back, the pieces are separate characters, so text written this way does not return as the same
// code points.
constexpr SpelledForm spelledForms[] = {
    {p1255, 0xFB1D, "\xE9\xC4"}, {p1255, 0xFB1F, "\xD6\xC7"}, {p1255, 0xFB2A, "\xF9\xD1"}, {p1255, 0xFB2B, "\xF9\xD2"},
    {p1255, 0xFB2C, "\xF9\xCC\xD1"}, {p1255, 0xFB2D, "\xF9\xCC\xD2"}, {p1255, 0xFB2E, "\xE0\xC7"}, {p1255, 0xFB2F, "\xE0\xC8"},
    {p1255, 0xFB30, "\xE0\xCC"}, {p1255, 0xFB31, "\xE1\xCC"}, {p1255, 0xFB32, "\xE2\xCC"}, {p1255, 0xFB33, "\xE3\xCC"},
    {p1255, 0xFB34, "\xE4\xCC"}, {p1255, 0xFB35, "\xE5\xCC"}, {p1255, 0xFB36, "\xE6\xCC"}, {p1255, 0xFB38, "\xE8\xCC"},
    {p1255, 0xFB39, "\xE9\xCC"}, {p1255, 0xFB3A, "\xEA\xCC"}, {p1255, 0xFB3B, "\xEB\xCC"}, {p1255, 0xFB3C, "\xEC\xCC"},
    {p1255, 0xFB3E, "\xEE\xCC"}, {p1255, 0xFB40, "\xF0\xCC"}, {p1255, 0xFB41, "\xF1\xCC"}, {p1255, 0xFB43, "\xF3\xCC"},
    {p1255, 0xFB44, "\xF4\xCC"}, {p1255, 0xFB46, "\xF6\xCC"}, {p1255, 0xFB47, "\xF7\xCC"}, {p1255, 0xFB48, "\xF8\xCC"},
    {p1255, 0xFB49, "\xF9\xCC"}, {p1255, 0xFB4A, "\xFA\xCC"}, {p1255, 0xFB4B, "\xE5\xC9"}, {p1255, 0xFB4C, "\xE1\xCF"},
    {p1255, 0xFB4D, "\xEB\xCF"}, {p1255, 0xFB4E, "\xF4\xCF"}, {p1258, 0x00C3, "\x41\xDE"}, {p1258, 0x00CC, "\x49\xCC"},
    {p1258, 0x00D2, "\x4F\xCC"}, {p1258, 0x00D5, "\x4F\xDE"}, {p1258, 0x00DD, "\x59\xEC"}, {p1258, 0x00E3, "\x61\xDE"},
    {p1258, 0x00EC, "\x69\xCC"}, {p1258, 0x00F2, "\x6F\xCC"}, {p1258, 0x00F5, "\x6F\xDE"}, {p1258, 0x00FD, "\x79\xEC"},
    {p1258, 0x0106, "\x43\xEC"}, {p1258, 0x0107, "\x63\xEC"}, {p1258, 0x0128, "\x49\xDE"}, {p1258, 0x0129, "\x69\xDE"},
    {p1258, 0x0139, "\x4C\xEC"}, {p1258, 0x013A, "\x6C\xEC"}, {p1258, 0x0143, "\x4E\xEC"}, {p1258, 0x0144, "\x6E\xEC"},
    {p1258, 0x0154, "\x52\xEC"}, {p1258, 0x0155, "\x72\xEC"}, {p1258, 0x015A, "\x53\xEC"}, {p1258, 0x015B, "\x73\xEC"},
    {p1258, 0x0168, "\x55\xDE"}, {p1258, 0x0169, "\x75\xDE"}, {p1258, 0x0179, "\x5A\xEC"}, {p1258, 0x017A, "\x7A\xEC"},
    {p1258, 0x01D7, "\xDC\xEC"}, {p1258, 0x01D8, "\xFC\xEC"}, {p1258, 0x01DB, "\xDC\xCC"}, {p1258, 0x01DC, "\xFC\xCC"},
    {p1258, 0x01F4, "\x47\xEC"}, {p1258, 0x01F5, "\x67\xEC"}, {p1258, 0x01F8, "\x4E\xCC"}, {p1258, 0x01F9, "\x6E\xCC"},
    {p1258, 0x01FA, "\xC5\xEC"}, {p1258, 0x01FB, "\xE5\xEC"}, {p1258, 0x01FC, "\xC6\xEC"}, {p1258, 0x01FD, "\xE6\xEC"},
    {p1258, 0x01FE, "\xD8\xEC"}, {p1258, 0x01FF, "\xF8\xEC"}, {p1258, 0x0340, "\xCC"}, {p1258, 0x0341, "\xEC"},
    {p1258, 0x0385, "\xA8\xEC"}, {p1258, 0x1E04, "\x42\xF2"}, {p1258, 0x1E05, "\x62\xF2"}, {p1258, 0x1E08, "\xC7\xEC"},
    {p1258, 0x1E09, "\xE7\xEC"}, {p1258, 0x1E0C, "\x44\xF2"}, {p1258, 0x1E0D, "\x64\xF2"}, {p1258, 0x1E24, "\x48\xF2"},
    {p1258, 0x1E25, "\x68\xF2"}, {p1258, 0x1E2E, "\xCF\xEC"}, {p1258, 0x1E2F, "\xEF\xEC"}, {p1258, 0x1E30, "\x4B\xEC"},
    {p1258, 0x1E31, "\x6B\xEC"}, {p1258, 0x1E32, "\x4B\xF2"}, {p1258, 0x1E33, "\x6B\xF2"}, {p1258, 0x1E36, "\x4C\xF2"},
    {p1258, 0x1E37, "\x6C\xF2"}, {p1258, 0x1E3E, "\x4D\xEC"}, {p1258, 0x1E3F, "\x6D\xEC"}, {p1258, 0x1E42, "\x4D\xF2"},
    {p1258, 0x1E43, "\x6D\xF2"}, {p1258, 0x1E46, "\x4E\xF2"}, {p1258, 0x1E47, "\x6E\xF2"}, {p1258, 0x1E4C, "\xD3\xDE"},
    {p1258, 0x1E4D, "\xF3\xDE"}, {p1258, 0x1E4E, "\xD6\xDE"}, {p1258, 0x1E4F, "\xF6\xDE"}, {p1258, 0x1E54, "\x50\xEC"},
    {p1258, 0x1E55, "\x70\xEC"}, {p1258, 0x1E5A, "\x52\xF2"}, {p1258, 0x1E5B, "\x72\xF2"}, {p1258, 0x1E62, "\x53\xF2"},
    {p1258, 0x1E63, "\x73\xF2"}, {p1258, 0x1E6C, "\x54\xF2"}, {p1258, 0x1E6D, "\x74\xF2"}, {p1258, 0x1E78, "\xDA\xDE"},
    {p1258, 0x1E79, "\xFA\xDE"}, {p1258, 0x1E7C, "\x56\xDE"}, {p1258, 0x1E7D, "\x76\xDE"}, {p1258, 0x1E7E, "\x56\xF2"},
    {p1258, 0x1E7F, "\x76\xF2"}, {p1258, 0x1E80, "\x57\xCC"}, {p1258, 0x1E81, "\x77\xCC"}, {p1258, 0x1E82, "\x57\xEC"},
    {p1258, 0x1E83, "\x77\xEC"}, {p1258, 0x1E88, "\x57\xF2"}, {p1258, 0x1E89, "\x77\xF2"}, {p1258, 0x1E92, "\x5A\xF2"},
    {p1258, 0x1E93, "\x7A\xF2"}, {p1258, 0x1EA0, "\x41\xF2"}, {p1258, 0x1EA1, "\x61\xF2"}, {p1258, 0x1EA2, "\x41\xD2"},
    {p1258, 0x1EA3, "\x61\xD2"}, {p1258, 0x1EA4, "\xC2\xEC"}, {p1258, 0x1EA5, "\xE2\xEC"}, {p1258, 0x1EA6, "\xC2\xCC"},
    {p1258, 0x1EA7, "\xE2\xCC"}, {p1258, 0x1EA8, "\xC2\xD2"}, {p1258, 0x1EA9, "\xE2\xD2"}, {p1258, 0x1EAA, "\xC2\xDE"},
    {p1258, 0x1EAB, "\xE2\xDE"}, {p1258, 0x1EAC, "\xC2\xF2"}, {p1258, 0x1EAD, "\xE2\xF2"}, {p1258, 0x1EAE, "\xC3\xEC"},
    {p1258, 0x1EAF, "\xE3\xEC"}, {p1258, 0x1EB0, "\xC3\xCC"}, {p1258, 0x1EB1, "\xE3\xCC"}, {p1258, 0x1EB2, "\xC3\xD2"},
    {p1258, 0x1EB3, "\xE3\xD2"}, {p1258, 0x1EB4, "\xC3\xDE"}, {p1258, 0x1EB5, "\xE3\xDE"}, {p1258, 0x1EB6, "\xC3\xF2"},
    {p1258, 0x1EB7, "\xE3\xF2"}, {p1258, 0x1EB8, "\x45\xF2"}, {p1258, 0x1EB9, "\x65\xF2"}, {p1258, 0x1EBA, "\x45\xD2"},
    {p1258, 0x1EBB, "\x65\xD2"}, {p1258, 0x1EBC, "\x45\xDE"}, {p1258, 0x1EBD, "\x65\xDE"}, {p1258, 0x1EBE, "\xCA\xEC"},
    {p1258, 0x1EBF, "\xEA\xEC"}, {p1258, 0x1EC0, "\xCA\xCC"}, {p1258, 0x1EC1, "\xEA\xCC"}, {p1258, 0x1EC2, "\xCA\xD2"},
    {p1258, 0x1EC3, "\xEA\xD2"}, {p1258, 0x1EC4, "\xCA\xDE"}, {p1258, 0x1EC5, "\xEA\xDE"}, {p1258, 0x1EC6, "\xCA\xF2"},
    {p1258, 0x1EC7, "\xEA\xF2"}, {p1258, 0x1EC8, "\x49\xD2"}, {p1258, 0x1EC9, "\x69\xD2"}, {p1258, 0x1ECA, "\x49\xF2"},
    {p1258, 0x1ECB, "\x69\xF2"}, {p1258, 0x1ECC, "\x4F\xF2"}, {p1258, 0x1ECD, "\x6F\xF2"}, {p1258, 0x1ECE, "\x4F\xD2"},
    {p1258, 0x1ECF, "\x6F\xD2"}, {p1258, 0x1ED0, "\xD4\xEC"}, {p1258, 0x1ED1, "\xF4\xEC"}, {p1258, 0x1ED2, "\xD4\xCC"},
    {p1258, 0x1ED3, "\xF4\xCC"}, {p1258, 0x1ED4, "\xD4\xD2"}, {p1258, 0x1ED5, "\xF4\xD2"}, {p1258, 0x1ED6, "\xD4\xDE"},
    {p1258, 0x1ED7, "\xF4\xDE"}, {p1258, 0x1ED8, "\xD4\xF2"}, {p1258, 0x1ED9, "\xF4\xF2"}, {p1258, 0x1EDA, "\xD5\xEC"},
    {p1258, 0x1EDB, "\xF5\xEC"}, {p1258, 0x1EDC, "\xD5\xCC"}, {p1258, 0x1EDD, "\xF5\xCC"}, {p1258, 0x1EDE, "\xD5\xD2"},
    {p1258, 0x1EDF, "\xF5\xD2"}, {p1258, 0x1EE0, "\xD5\xDE"}, {p1258, 0x1EE1, "\xF5\xDE"}, {p1258, 0x1EE2, "\xD5\xF2"},
    {p1258, 0x1EE3, "\xF5\xF2"}, {p1258, 0x1EE4, "\x55\xF2"}, {p1258, 0x1EE5, "\x75\xF2"}, {p1258, 0x1EE6, "\x55\xD2"},
    {p1258, 0x1EE7, "\x75\xD2"}, {p1258, 0x1EE8, "\xDD\xEC"}, {p1258, 0x1EE9, "\xFD\xEC"}, {p1258, 0x1EEA, "\xDD\xCC"},
    {p1258, 0x1EEB, "\xFD\xCC"}, {p1258, 0x1EEC, "\xDD\xD2"}, {p1258, 0x1EED, "\xFD\xD2"}, {p1258, 0x1EEE, "\xDD\xDE"},
    {p1258, 0x1EEF, "\xFD\xDE"}, {p1258, 0x1EF0, "\xDD\xF2"}, {p1258, 0x1EF1, "\xFD\xF2"}, {p1258, 0x1EF2, "\x59\xCC"},
    {p1258, 0x1EF3, "\x79\xCC"}, {p1258, 0x1EF4, "\x59\xF2"}, {p1258, 0x1EF5, "\x79\xF2"}, {p1258, 0x1EF6, "\x59\xD2"},
    {p1258, 0x1EF7, "\x79\xD2"}, {p1258, 0x1EF8, "\x59\xDE"}, {p1258, 0x1EF9, "\x79\xDE"}, {p1258, 0x1FED, "\xA8\xCC"},
    {p1258, 0x1FEE, "\xA8\xEC"},
};

// The lead bytes whose characters are held again elsewhere in the code page, where iconv
// converts into the other form: code page 932's NEC-selected IBM extensions.
struct TieLosingLead {
    const char* page;
    unsigned char lead;
};
// U+7E8A, for example, stands at 0xED40 and at 0xFA5C. Going by ascending lead byte alone would
// choose 0xED40; with 0xED listed here fromTable chooses 0xFA5C.
constexpr TieLosingLead tieLosingLeads[] = {{"shift_jis", 0xED}, {"shift_jis", 0xEE}};

// Compares the normalised name with each row's own name and then with its aliases, which are taken
// as written. "CP-932" becomes "cp932" and finds shift_jis. The result points into the constant
// table and is not owned by the caller.
const CodePage* findCodePage(std::string_view name) {
    const std::string wanted = normalisedName(name);
    // A name of separators alone, such as "-", normalises to nothing and names no code page.
    if (wanted.empty()) return nullptr;
    for (const CodePage& page : codePages) {
        if (normalisedName(page.name) == wanted) return &page;
        std::string_view aliases = page.aliases;
        while (!aliases.empty()) {
            const std::size_t end = aliases.find(' ');
            if (aliases.substr(0, end) == wanted) return &page;
            // The last alias has no blank after it. Without this break, npos + 1 would wrap round
            // to 0, nothing would be removed and the loop would never end.
            if (end == std::string_view::npos) break;
            aliases.remove_prefix(end + 1);
        }
    }
    return nullptr;
}

// The result is four characters, such as \x0A, which is the width that characters gives it. With
// its closing zero it takes five of the eight bytes.
std::string hexByte(unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
    return hex;
}

// East Asian wide and full-width characters take two terminal columns, marks none: a terminal
// draws them on the character before.
std::size_t terminalWidth(char32_t codePoint) {
    // Marks are tested first, so one that also counts as wide still takes no column.
    if (isCombiningMark(codePoint)) return 0;
    return isEastAsianWide(codePoint) ? 2 : 1;
}

bool isHalfWidthKatakana(char32_t codePoint) { return codePoint >= 0xFF61 && codePoint <= 0xFF9F; }

// The tab is left out, so it passes through characters as itself. Bytes from 0x80 on are not
// control bytes here; characters checks for C1 controls after decoding.
bool isControlByte(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

}  // namespace

// Folds A to Z by hand, so the result does not depend on the locale; other bytes are kept as they
// are. A name already in this form is returned unchanged.
std::string normalisedName(std::string_view name) {
    std::string normalised;
    for (const char byte : name) {
        if (byte == '-' || byte == '_' || byte == '.' || byte == ' ') continue;
        normalised += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
    }
    return normalised;
}

// Judge the result by its length, not by its code point: a zero byte gives {0, 1}, a valid
// character, while {0, 0} means empty, cut off or ill-formed input. Bytes after the first
// character are not looked at.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text) {
    if (text.empty()) return {0, 0};
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) return {lead, 1};
    // 0xC0 and 0xC1 are refused as lead bytes because two bytes starting with them could only
    // spell a code point below 0x80, which has a one-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return {0, 0};
    }
    if (text.size() < length) return {0, 0};
    for (std::size_t index = 1; index < length; ++index) {
        const auto next = static_cast<unsigned char>(text[index]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        // Each following byte adds six bits. For 0xE2 0x82 0xAC the lead gives 0x2, the second
        // byte makes it 0x82 and the third 0x20AC, the euro sign.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // The lead byte alone does not rule these out: 0xE0 0x80 0x80 would be a long form of U+0000,
    // 0xED 0xA0 0x80 the surrogate U+D800, and 0xF4 0x90 0x80 0x80 would be U+110000, past the
    // last code point.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    if (overlong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {0, 0};
    return {codePoint, length};
}

// Writes whatever number it is given: surrogates and values above 0x10FFFF are not refused here,
// which is why encode tests for them before calling it.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Looks only at the list of names and reads no system table, so a name can have a canonical form
// here while named still returns null for it.
std::optional<std::string> TextEncoding::canonicalName(std::string_view name) {
    const CodePage* const page = findCodePage(name);
    if (page == nullptr) return std::nullopt;
    return std::string(page->name);
}

std::string encodingNames() {
    std::string names;
    for (const CodePage& page : codePages) {
        names += "  ";
        names += page.name;
        std::string_view aliases = page.aliases;
        std::string line;
        while (!aliases.empty()) {
            const std::size_t end = aliases.find(' ');
            const std::string_view alias = aliases.substr(0, end);
            // The compared form of the canonical name is left out, as the line already starts with
            // that name. With the texts as written here, windows-1252 gives "windows-1252 (also
            // cp1252, 1252, xcp1252)".
            if (alias != normalisedName(page.name)) {
                line += line.empty() ? trcf("the list of a code page's other names in --help", " (also ", {}) : trcf("the list of a code page's other names in --help", ", ", {});
                line += alias;
            }
            // As in findCodePage, the last alias must end the loop before npos + 1 is used.
            if (end == std::string_view::npos) break;
            aliases.remove_prefix(end + 1);
        }
        names += line.empty() ? "" : line + trcf("the list of a code page's other names in --help", ")", {});
        names += "\n";
    }
    return names;
}

// Builds a new encoding at each call, owned by the caller. Null has two causes: the name is not in
// the list, or the system's table for it could not be read.
std::unique_ptr<TextEncoding> TextEncoding::named(std::string_view name) {
    const CodePage* const page = findCodePage(name);
    if (page == nullptr) return nullptr;
    if (page->windowsCodePage == 65001) {
        // The constructor is private, which std::make_unique could not reach, hence the plain new.
        std::unique_ptr<TextEncoding> encoding(new TextEncoding());
        encoding->name_ = page->name;
        encoding->utf8_ = true;
        return encoding;
    }
    if (page->iconvName == nullptr) return fromTable(page->name, CharacterTable::ascii());  // US-ASCII
    std::optional<CharacterTable> table =
        CharacterTable::read(SystemCodePage(page->iconvName, page->windowsCodePage), page->c1Controls);
    if (!table) return nullptr;
    for (const Override& override : overrides) {
        if (std::string_view(override.page) == page->name) {
            table->single[override.byte] = override.codePoint == 0 ? none : override.codePoint;
        }
    }
    for (const UserDefinedRun& run : userDefinedRuns) {
        if (std::string_view(run.page) == page->name) table->setRun(run.pairs);
    }
    return fromTable(page->name, std::move(*table));
}

// Fills the reverse map with emplace, which keeps the first entry for a code point, so the order
// of the steps decides how a character with several forms is written: single bytes first, then the
// one-way forms, then the pairs by ascending lead and trail byte. Moving a step changes the bytes
// written.
std::unique_ptr<TextEncoding> TextEncoding::fromTable(std::string name, CharacterTable table,
                                                      std::unique_ptr<const LongerCharacters> longer,
                                                      std::string bytesKeptIn) {
    std::unique_ptr<TextEncoding> encoding(new TextEncoding());
    encoding->name_ = std::move(name);
    encoding->bytesKeptIn_ = std::move(bytesKeptIn);
    encoding->table_ = std::move(table);
    encoding->longer_ = std::move(longer);
    // The parameter `table` has been moved from by now, so the rest must read the member.
    const CharacterTable& built = encoding->table_;
    // Bytes below 0x80 are not entered, because encode writes those code points directly.
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        if (built.single[byte] == none) continue;
        encoding->reverse_.emplace(built.single[byte], static_cast<std::uint16_t>(byte));
    }
    // Must stay ahead of the pairs: big5 holds U+5341 twice, and this entry makes 0xA451 win over
    // a form with a lower lead byte.
    for (const OneWayForm& form : oneWayForms) {
        if (std::string_view(form.page) == encoding->name_) encoding->reverse_.emplace(form.codePoint, form.bytes);
    }
    // A character held twice is converted into the form iconv chooses: the rows that lose a tie last.
    const auto losesTie = [&](unsigned lead) {
        return std::any_of(std::begin(tieLosingLeads), std::end(tieLosingLeads), [&](const TieLosingLead& losing) {
            return losing.lead == lead && std::string_view(losing.page) == encoding->name_;
        });
    };
    // The first pass enters the ordinary lead bytes, the second those that lose a tie. By then a
    // character with another form is already in the map and emplace leaves it alone, while one
    // held only in the losing rows still gets its entry.
    for (const bool secondPass : {false, true}) {
        if (built.pairs.empty()) break;
        for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
            if (!built.lead[lead] || losesTie(lead) != secondPass) continue;
            for (unsigned trail = 0; trail <= 0xFF; ++trail) {
                const char32_t codePoint = built.pair(lead, trail);
                if (codePoint == none) continue;
                encoding->reverse_.emplace(codePoint, static_cast<std::uint16_t>(lead * 256 + trail));
            }
        }
    }
    // Kept apart from reverse_, whose 16-bit values have no room for three bytes. encode looks
    // here only after reverse_ has no form.
    for (const SpelledForm& form : spelledForms) {
        if (std::string_view(form.page) == encoding->name_) encoding->spelled_.emplace(form.codePoint, form.bytes);
    }
    return encoding;
}

TextEncoding::~TextEncoding() = default;

// The longer characters are asked first. An empty answer means that the bytes do not begin one,
// and the one- and two-byte table decides; an answer without a code point means that they begin
// one but do not complete it, and gives 0 without trying the table.
std::size_t TextEncoding::characterLength(std::string_view text) const {
    if (text.empty()) return 0;
    if (utf8_) return decodeUtf8(text).second;
    if (longer_) {
        const std::optional<LongerCharacters::Read> read = longer_->read(text);
        if (read) return read->codePoint ? read->length : 0;
    }
    const auto byte = static_cast<unsigned char>(text[0]);
    if (table_.lead[byte]) {
        // A lead byte at the end of the text has no partner, and its single-byte meaning is not
        // tried in its place.
        if (text.size() < 2) return 0;
        return table_.pair(byte, static_cast<unsigned char>(text[1])) != none ? 2 : 0;
    }
    return table_.single[byte] != none ? 1 : 0;
}

// `bytes` must be exactly one character: with a byte too many or too few the result is nothing,
// unlike characterLength, which ignores what follows the first character.
std::optional<char32_t> TextEncoding::decode(std::string_view bytes) const {
    if (bytes.empty()) return std::nullopt;
    if (utf8_) {
        const auto [codePoint, length] = decodeUtf8(bytes);
        if (length == 0 || length != bytes.size()) return std::nullopt;
        return codePoint;
    }
    if (longer_) {
        if (const std::optional<LongerCharacters::Read> read = longer_->read(bytes)) {
            return read->length == bytes.size() ? read->codePoint : std::nullopt;
        }
    }
    const auto byte = static_cast<unsigned char>(bytes[0]);
    char32_t codePoint = none;
    if (table_.lead[byte]) {
        if (bytes.size() == 2) codePoint = table_.pair(byte, static_cast<unsigned char>(bytes[1]));
    } else if (bytes.size() == 1) {
        codePoint = table_.single[byte];
    }
    if (codePoint == none) return std::nullopt;
    return codePoint;
}

// Appends to `out` and leaves it untouched when it returns false. One code point can add up to
// three bytes in a table-based code page, where a spelled form is used.
bool TextEncoding::encode(char32_t codePoint, std::string& out) const {
    if (utf8_) {
        if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
        appendUtf8(out, codePoint);
        return true;
    }
    // Taken as the same byte in every table-based code page, without looking at the table.
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return true;
    }
    const auto found = reverse_.find(codePoint);
    if (found == reverse_.end()) {
        const auto spelled = spelled_.find(codePoint);
        if (spelled == spelled_.end()) return false;
        out += spelled->second;
        return true;
    }
    // The value itself tells the length: lead bytes start at 0x80, so a pair is at least 0x8000.
    // In shift_jis U+301C has 0x8160 and is written as 0x81, then 0x60.
    if (found->second > 0xFF) out += static_cast<char>(found->second >> 8);
    out += static_cast<char>(found->second & 0xFF);
    return true;
}

// The pieces cover the text without gaps or overlaps, in order, so offsets and lengths can be used
// to cut the original bytes.
std::vector<ShownCharacter> TextEncoding::characters(std::string_view text) const {
    std::vector<ShownCharacter> shown;
    shown.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto byte = static_cast<unsigned char>(text[offset]);
        // Only reached at the start of a character: the trail byte 0x5C of 0x81 0x5C in shift_jis
        // has been stepped over with its lead and is not mistaken for a backslash.
        if (byte < 0x80 && !isControlByte(byte)) {
            shown.push_back({offset, 1, std::string(1, static_cast<char>(byte)), 1});
            ++offset;
            continue;
        }
        const std::size_t length = isControlByte(byte) ? 0 : characterLength(text.substr(offset));
        const std::optional<char32_t> codePoint =
            length == 0 ? std::nullopt : decode(text.substr(offset, length));
        // Only one byte is given up, and the next is tried as a new start, so a broken lead byte
        // does not swallow the character after it. In UTF-8 the C1 control U+0085, bytes 0xC2
        // 0x85, therefore appears as two pieces, \xC2 and \x85.
        if (!codePoint || isC1(*codePoint)) {
            shown.push_back({offset, 1, hexByte(byte), 4});
            ++offset;
            continue;
        }
        // A character of more than one byte of a multi-byte code page takes two columns, as
        // CJK fonts show it; half-width katakana (two bytes in EUC-JP) take one.
        const bool wide = length >= 2 && !utf8_ && !isHalfWidthKatakana(*codePoint);
        // So a Greek letter of shift_jis takes two columns, though the same letter from a UTF-8
        // text is measured by terminalWidth.
        ShownCharacter character{offset, length, {}, wide ? 2 : terminalWidth(*codePoint)};
        appendUtf8(character.utf8, *codePoint);
        shown.push_back(std::move(character));
        offset += length;
    }
    return shown;
}

std::string TextEncoding::toUtf8(std::string_view text) const {
    // Most text is printable ASCII, the same in every code page of the table.
    if (std::all_of(text.begin(), text.end(), [](char byte) { return byte >= 0x20 && byte < 0x7F; })) {
        return std::string(text);
    }
    std::string out;
    for (const ShownCharacter& character : characters(text)) out += character.utf8;
    return out;
}

std::string TextEncoding::toUtf8Text(std::string_view text) const {
    std::string out;
    for (const ShownCharacter& character : characters(text)) {
        const auto byte = static_cast<unsigned char>(text[character.offset]);
        // Looking at the first byte is enough, since characters makes each control byte a piece of
        // its own, one byte long. Other bytes shown as \xNN, undefined ones and C1 controls, keep
        // that form.
        if (isControlByte(byte)) {
            out += static_cast<char>(byte);
        } else {
            out += character.utf8;
        }
    }
    return out;
}

// All or nothing: one ill-formed sequence or one character without a form discards what has been
// converted so far. Empty input gives an empty text, not a failure.
std::optional<std::string> TextEncoding::fromUtf8(std::string_view utf8) const {
    // The bytes are copied without being decoded, so for UTF-8 a result says nothing about whether
    // they are well formed.
    if (utf8_) return std::string(utf8);
    std::string out;
    while (!utf8.empty()) {
        const auto [codePoint, length] = decodeUtf8(utf8);
        if (length == 0 || !encode(codePoint, out)) return std::nullopt;
        utf8.remove_prefix(length);
    }
    return out;
}

std::string fixedTextToUtf8(std::string_view windows1252Text) {
    std::string out;
    // Each byte is taken as the code point of the same number: 0xBB becomes U+00BB, written as
    // 0xC2 0xBB. The cast is needed where char is signed, as the byte would otherwise widen to a
    // huge code point.
    for (const char byte : windows1252Text) appendUtf8(out, static_cast<unsigned char>(byte));
    return out;
}

}  // namespace quillfold::check
