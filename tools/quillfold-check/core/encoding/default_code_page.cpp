#include "tools/quillfold-check/core/encoding/default_code_page.hpp"

#include <optional>

#include "tools/quillfold-check/core/encoding/text_encoding.hpp"

namespace quillfold::check {

// The table knows each Windows code page by its number, with or without "cp".
std::string codePageNameOfWindows(unsigned ansiCodePage) {
    const std::string number = std::to_string(ansiCodePage);
    std::optional<std::string> name = TextEncoding::canonicalName("cp" + number);
    if (!name) name = TextEncoding::canonicalName(number);
    return name.value_or(fallbackCodePage);
}

}  // namespace quillfold::check
