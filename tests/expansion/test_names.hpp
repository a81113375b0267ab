#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace quillfold::expansion::test_support {

// A gtest-safe parameter name: the row's number, then the printable letters and digits of
// `label`, so that ctest lists rows as e.g. "row07_GoldV12".
inline std::string rowName(std::size_t index, std::string_view label) {
    std::string name = "row";
    if (index < 10) name += '0';
    name += std::to_string(index);
    name += '_';
    for (const char byte : label) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80 && std::isalnum(value) != 0) name += byte;
        if (name.size() > 40) break;
    }
    return name;
}

// A readable form of a byte string for failure messages: printable ASCII as it is, every
// other byte as \xHH, the backslash as it is (the texts under test are full of them).
inline std::string visible(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown = "'";
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F) {
            shown += byte;
        } else {
            shown += "\\x";
            shown += hex[value >> 4];
            shown += hex[value & 0x0F];
        }
    }
    shown += '\'';
    return shown;
}

// visible(), cut after `maxBytes` bytes: for the names of table rows, some of which hold very
// long texts.
inline std::string visibleShort(std::string_view text, std::size_t maxBytes = 48) {
    if (text.size() <= maxBytes) return visible(text);
    return visible(text.substr(0, maxBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace quillfold::expansion::test_support
