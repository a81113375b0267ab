#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "host/host_port.hpp"
#include "host/host_references.hpp"
#include "simhost/access_allow_list.hpp"
#include "simhost/simulated_host.hpp"

namespace quillfold::testing {

using host::HostAddress;

// A fresh simulated host per test, or per case with startFreshHost(). A test builds its game
// first and then calls loadModule(), which captures the host references as the module does
// while it loads and forgets what the host recorded until then, so the records show only the
// binding's work under test.
class BindingTest : public ::testing::Test {
protected:
    void startFreshHost() { simulated.emplace(); }

    void loadModule() {
        host::captureHostReferences();
        host.forgetHistory();
    }

    void expectOnlyAllowed(const simhost::AccessAllowList& allowed) const {
        EXPECT_EQ(simhost::describe(allowed.outside(host.memory.accesses())), "") << "accesses outside the allowed ones";
    }

    void expectCleanRun() const {
        EXPECT_EQ(simhost::describe(host.memory.faults()), "") << "accesses to unmapped host memory";
        EXPECT_TRUE(host.routines.misuses().empty()) << (host.routines.misuses().empty() ? "" : host.routines.misuses().front());
    }

    void expectNoWrites() const {
        for (const simhost::Access& access : host.memory.accesses()) {
            EXPECT_NE(access.kind, simhost::AccessKind::write) << std::hex << access.address;
        }
    }

private:
    std::optional<simhost::SimulatedHost> simulated{std::in_place};

protected:
    simhost::SimulatedHost& host = *simulated;  // the same storage across startFreshHost()
};

}  // namespace quillfold::testing
