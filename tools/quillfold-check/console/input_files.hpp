#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quillfold-check/console/console_run.hpp"

namespace quillfold::check {

inline constexpr const char* standardInputName = "<stdin>";

// The bytes of the file at `path` (UTF-8), or of standard input for "-"; nothing when it
// cannot be read, which is said in `errors`.
std::optional<std::string> readFile(const std::string& path, const RunSettings& settings, std::ostream& errors);

// The files a wildcard argument names, sorted; the argument itself when it has no wildcard.
std::vector<std::string> expandWildcard(const std::string& argument);

// Whether `path` (UTF-8) names a folder.
bool isFolder(const std::string& path);

// The text files (.txt) and PO files (.po, .pot) of a folder, in any case, sorted; its
// subfolders are not opened.
std::vector<std::string> textAndPoFilesIn(const std::string& folder);

// True for a name ending in .po or .pot, in any case.
bool isPoPath(const std::string& path);

}  // namespace quillfold::check
