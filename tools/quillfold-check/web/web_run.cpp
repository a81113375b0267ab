// The WebAssembly front end of quillfold-check: the console program's run (runCheck) over the
// files of emscripten's file system, called from JavaScript (check_api.js), with what it
// prints kept for the caller.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "tools/quillfold-check/check_run.hpp"

namespace {

struct RunResult {
    std::string out;
    std::string errors;
};

RunResult& lastRun() {
    static RunResult result;
    return result;
}

// The arguments, each ended by a zero byte.
std::vector<std::string> argumentsOf(const char* joined, std::size_t size) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t index = 0; index < size; ++index) {
        if (joined[index] != '\0') continue;
        arguments.emplace_back(joined + start, index - start);
        start = index + 1;
    }
    return arguments;
}

}  // namespace

extern "C" {

// Runs the checker as the console program runs with these arguments; returns its exit status.
// Paths are of emscripten's file system; '-' (standard input) cannot be read.
EMSCRIPTEN_KEEPALIVE int quillfold_run(const char* joinedArguments, std::size_t size) {
    std::ostringstream out;
    std::ostringstream errors;
    const int status = quillfold::check::runCheck(argumentsOf(joinedArguments, size), out, errors);
    lastRun() = {out.str(), errors.str()};
    return status;
}

// What the last run printed: its findings and summary, and its usage and file errors.
EMSCRIPTEN_KEEPALIVE const char* quillfold_output() { return lastRun().out.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t quillfold_output_size() { return lastRun().out.size(); }
EMSCRIPTEN_KEEPALIVE const char* quillfold_errors() { return lastRun().errors.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t quillfold_errors_size() { return lastRun().errors.size(); }

}  // extern "C"
