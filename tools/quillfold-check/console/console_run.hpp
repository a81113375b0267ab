#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/quillfold-check/core/encoding/default_code_page.hpp"

namespace quillfold::check {

struct Catalogue;

// The name the program's own messages begin with, on the console and in the page.
inline constexpr const char* programName = "quillfold-check";

// Exit statuses of quillfold-check.
inline constexpr int exitClean = 0;
inline constexpr int exitFindings = 1;  // errors, or warnings under --werror
inline constexpr int exitUsage = 2;     // a usage error or a file that cannot be read
inline constexpr int exitOutOfMemory = 3;  // the files need more memory than the system gives

// What the run takes from the system it runs on.
struct RunSettings {
    // Windows' shells hand wildcards over as written: the program expands them itself.
    bool expandWildcards = false;
    std::istream* standardInput = nullptr;  // the file '-'; none: '-' cannot be read
    // The game's code page where --encoding names none: on Windows the system's ANSI code page.
    std::string defaultEncoding = fallbackCodePage;
    // The language of the messages where --language names none (null: English): on Windows the
    // user's display language, elsewhere gettext's choice from the environment.
    const Catalogue* language = nullptr;
    // Started by a double click or by dropping files onto it: a console window of its own,
    // whose user may know no command line.
    bool ownWindow = false;
};

// Runs quillfold-check with `arguments` (without the program name, paths in UTF-8): findings,
// previews and the summary go to `out`, usage and file errors to `errors`. Returns the exit
// status; it never throws.
int runCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
             const RunSettings& settings = {});

}  // namespace quillfold::check
