#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/check_run.hpp"
#include "tools/quillfold-check/line_window.hpp"
#include "tools/quillfold-check/text_encoding.hpp"

namespace quillfold::check {

inline constexpr const char* standardInputName = "<stdin>";

// An input file as read: its bytes, and the starts of its lines and the places in them, found
// when a finding first needs them.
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

// The bytes of the file at `path` (UTF-8), or of standard input for "-"; nothing when it
// cannot be read, which is said in `errors`.
std::optional<std::string> readFile(const std::string& path, const RunSettings& settings, std::ostream& errors);

// The files a wildcard argument names, sorted; the argument itself when it has no wildcard.
std::vector<std::string> expandWildcard(const std::string& argument);

// True for a name ending in .po or .pot, in any case.
bool isPoPath(const std::string& path);

}  // namespace quillfold::check
