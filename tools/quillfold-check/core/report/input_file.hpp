#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/core/encoding/text_encoding.hpp"
#include "tools/quillfold-check/core/report/line_window.hpp"

namespace quillfold::check {

// A file being checked, as its front end handed it over: its name, its bytes, and the starts of
// its lines and the places in them, found when a finding first needs them.
struct InputFile {
    std::string name;
    std::string bytes;
    const TextEncoding* shownIn = nullptr;
    mutable std::vector<std::size_t> lineStarts;
    mutable LinePlaces places;
    bool plainText = false;  // its lines may also end in a CR alone (textFileLines)

    // Line `number` (from 1) without its line break, or nothing past the end.
    [[nodiscard]] std::optional<std::string_view> line(std::size_t number) const;
};

}  // namespace quillfold::check
