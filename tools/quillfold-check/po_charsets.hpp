#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tools/quillfold-check/text_encoding.hpp"

namespace quillfold::check {

// The charset a PO file's header names, read as gettext reads it: one of the game's code pages
// (TextEncoding::named), or one of the charsets of gettext's list that only files use: EUC-JP
// (with its three-byte JIS X 0212 characters), GB2312 (GB 2312 alone, which --encoding gb2312,
// as Windows names code page 936, is not), GB18030 (with its four-byte characters), the DOS
// code pages CP850 and CP866, TIS-620, ISO-8859-14, KOI8-T and GEORGIAN-PS. Both builds give each
// name the same meaning. Null for a name neither knows.
std::unique_ptr<TextEncoding> poCharsetNamed(std::string_view name);

// The names of the charsets only PO files use, canonical first, one a line: for --help.
std::string poCharsetNames();

}  // namespace quillfold::check
