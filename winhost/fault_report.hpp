#pragma once

// The loud failures of the Windows test programs: a message and a failing exit code, never a
// crash dialog. A library of its own, for test programs that are no stand-in host too.

#include <string>

namespace quillfold::winhost {

// Prints the reason to stderr and ends the process with exit code 2.
[[noreturn]] void fail(const std::string& reason);

// Ends the process with a message on stderr and exit code 3, instead of a crash dialog, when
// an access faults or another exception goes unhandled.
void reportFaultsAndExit();

}  // namespace quillfold::winhost
