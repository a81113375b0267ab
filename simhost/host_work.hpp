#pragma once

// Whether the simulated host is at work for a port call of the binding just now. What it
// allocates then (its records, strings and logs) is the host's own, not the module's: a test
// that counts the module's allocations or makes them fail leaves those alone.

namespace quillfold::simhost {

inline int hostWorkDepth = 0;

[[nodiscard]] inline bool hostAtWork() noexcept { return hostWorkDepth > 0; }

// Marks one port call, from the binding's call to its return.
class HostWork {
public:
    HostWork() noexcept { ++hostWorkDepth; }
    ~HostWork() { --hostWorkDepth; }
    HostWork(const HostWork&) = delete;
    HostWork& operator=(const HostWork&) = delete;
};

}  // namespace quillfold::simhost
