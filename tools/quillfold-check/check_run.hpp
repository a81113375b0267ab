#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quillfold::check {

// Exit statuses of quillfold-check.
inline constexpr int exitClean = 0;
inline constexpr int exitFindings = 1;  // errors, or warnings under --werror
inline constexpr int exitUsage = 2;     // a usage error or a file that cannot be read

// Runs quillfold-check with `arguments` (without the program name): findings and previews go
// to `out`, usage and file errors to `errors`. Returns the exit status.
int runCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);

}  // namespace quillfold::check
