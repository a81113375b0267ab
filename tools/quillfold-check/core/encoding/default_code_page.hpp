#pragma once

#include <string>

namespace quillfold::check {

// The game's code page where --encoding names none. The interpreter shows its texts in the
// system's ANSI code page, so on Windows the checker starts from the same one; elsewhere,
// where no system says which, from Windows' Western code page.
inline constexpr const char* fallbackCodePage = "windows-1252";

// The table's canonical name of Windows' code page `ansiCodePage` (as GetACP gives it: 932 is
// shift_jis, 1251 windows-1251), or the fallback where the table does not hold it.
std::string codePageNameOfWindows(unsigned ansiCodePage);

}  // namespace quillfold::check
