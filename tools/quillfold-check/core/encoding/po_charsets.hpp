#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

// The charset a PO file's header names, read as gettext reads it: one of the game's code pages
// (TextEncoding::named), or one of the charsets of gettext's list that only files use: EUC-JP
// (with its three-byte JIS X 0212 characters), GB2312 (GB 2312 alone, which --encoding gb2312,
// as Windows names code page 936, is not), GB18030 (with its four-byte characters), the DOS
// code pages CP850 and CP866, TIS-620, ISO-8859-14, KOI8-T, GEORGIAN-PS and BIG5-HKSCS (less the
// four letters with a mark that iconv reads as two code points, and gettext refuses). Both builds give each
// name the same meaning. Null for a name neither knows. Each table is built once in a process.
std::shared_ptr<const TextEncoding> poCharsetNamed(std::string_view name);

// What gettext makes of the charset a PO file's header names. gettext knows a fixed list of
// names, in any case but exactly as written ("SHIFT_JIS", "CP932", "GBK"; not "SJIS", "CP936"
// or "windows-1252"), and reads each with iconv's converter of that name: SHIFT_JIS as JIS X
// 0208 alone and EUC-KR as KS X 1001 alone, unlike Windows' code pages 932 and 949.
struct PoHeaderCharset {
    // What the file's bytes stand for; null for a name quillfold-check does not know.
    std::shared_ptr<const TextEncoding> encoding;
    // gettext does not know the name: msgfmt warns and reads the file byte by byte, so that a
    // byte 0x5C inside a double-byte character is a backslash to it.
    bool readByteByByte = false;
    // The name gettext knows for the same code page ("CP932" for "SJIS"); empty when none.
    std::string knownName;
    // The Windows code page that holds more than the charset, for a byte sequence that the
    // charset lacks: the header's name for it ("CP932") and its table, or null.
    const char* widerName = nullptr;
    std::shared_ptr<const TextEncoding> wider;
};
PoHeaderCharset poHeaderCharset(std::string_view name);

// Whether gettext 0.21 aborts on a file whose header gives this name of its list (in any case)
// as soon as a string holds a Hebrew letter: CP1255, whose converter holds a letter back for the
// points that may follow it. No hint leads there; UTF-8 is what works with gettext and the game.
bool gettextAbortsOnLettersUnder(std::string_view name);

// The charset names gettext knows, each with what a PO header's charset of that name is read
// as, one meaning a line: for --help.
std::string poHeaderNames();

// The names of the charsets only PO files use, canonical first, one a line: for --help.
std::string poCharsetNames();

}  // namespace quillfold::check
