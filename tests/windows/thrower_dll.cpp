// Another plug-in of the same process, built with MinGW as such plug-ins are: it throws and
// catches exceptions of its own. Built twice, once on the shared libgcc_s_dw2-1.dll and once
// with the runtime linked in, to share the process with Quillfold in the neighbour scenarios.

#include <stdexcept>

// Throws `value` inside a runtime_error and catches it again; returns it plus one when caught.
extern "C" __declspec(dllexport) int throwAndCatch(int value) {
    try {
        throw std::runtime_error(std::to_string(value));
    } catch (const std::runtime_error& error) {
        return std::stoi(error.what()) + 1;
    }
}
