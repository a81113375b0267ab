#pragma once

// The module loaded the way the host's plug-in loader loads it: LoadLibraryA, then its two
// exports by name. The host's game must be built before, since the module takes the host
// variables' addresses while it loads.

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "winhost/host_image.hpp"

namespace quillfold::winhost {

class PluginModule {
public:
    explicit PluginModule(const char* fileName = "Quillfold.dll");
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;
    ~PluginModule();

    // Announces a command as the loader does: C convention, the five arguments and two more
    // that the callback must not read. Returns the result's low byte, the one-byte bool;
    // fails loudly when the callback leaves the stack or a preserved register changed.
    std::uint8_t announce(HostAddress line, HostAddress script, std::int32_t eventId, std::int32_t pageId,
                          std::int32_t lineIndex);

    std::array<std::uint8_t, 4> linkVersionBytes() const;

    HMODULE handle() const { return module_; }

    // The addresses the loaded image spans, [begin, end).
    struct ImageRange {
        HostAddress begin;
        HostAddress end;
    };
    ImageRange image() const;

    // Frees the module and fails loudly if it is still loaded afterwards: the next load then
    // starts from the module's initial state, as a fresh process would.
    void unload();

private:
    std::string fileName_;
    HMODULE module_ = nullptr;
    void* onEventCommand_ = nullptr;
    const std::uint8_t* linkVersion_ = nullptr;
};

}  // namespace quillfold::winhost
