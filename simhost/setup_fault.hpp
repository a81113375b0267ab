#pragma once

// How the simulated host reports a test's own mistake in building or driving it (not a fault
// of the module, which it records instead): loudly, ending the program.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quillfold::simhost {

inline std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

[[noreturn]] inline void setupFault(const std::string& what) {
    std::fprintf(stderr, "simulated host: %s\n", what.c_str());
    std::abort();
}

}  // namespace quillfold::simhost
