#pragma once

// An unhandled-exception filter that turns a fault into a message and a failing exit code, so
// that nothing waits for a crash dialog. A library of its own, for test programs that are no
// stand-in host too.

namespace quillfold::winhost {

// Ends the process with a message on stderr and exit code 3, instead of a crash dialog, when
// an access faults or another exception goes unhandled.
void reportFaultsAndExit();

}  // namespace quillfold::winhost
