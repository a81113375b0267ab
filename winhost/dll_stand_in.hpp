#pragma once

// The real module in a new stand-in host of this process, as the stand-ins' replays and
// sweeps drive it (standin/hook_scenario.hpp): `Interface` is StandIn or one derived from it.
// Its user-interface calls go to the host's window model.

#include <cstdint>
#include <optional>

#include "standin/hook_scenario.hpp"
#include "winhost/plugin_module.hpp"
#include "winhost/windows_host.hpp"

namespace quillfold::winhost {

template <typename Interface>
class DllStandIn : public Interface {
public:
    ~DllStandIn() override { unloadModule(); }

    standin::GameBuilder& game() override { return host_.game; }
    standin::ScriptedWindows& windows() override { return host_.windows; }
    standin::HostCallLog& calls() override { return host_.log; }

    void loadModule() override {
        module_.emplace();
        host_.serve(*module_);
    }

    std::uint8_t announce(HostAddress line, HostAddress script, std::int32_t eventId, std::int32_t pageId,
                          std::int32_t lineIndex) override {
        return module_->announce(line, script, eventId, pageId, lineIndex);
    }

    // Frees the module and checks that it is gone.
    void unloadModule() {
        if (module_) module_->unload();
        module_.reset();
    }

protected:
    [[nodiscard]] HMODULE moduleHandle() const { return module_->handle(); }

private:
    WindowsHost host_;
    std::optional<PluginModule> module_;
};

}  // namespace quillfold::winhost
