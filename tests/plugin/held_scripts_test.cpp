// The table of scripts with held texts against a plain map, over enough addresses that many
// share a home slot and removals happen inside probe runs.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "plugin/held_scripts.hpp"

namespace quillfold::plugin {
namespace {

TEST(HeldScripts, AnswersLikeAMapOfCountsThroughAddsAndRemovals) {
    auto table = std::make_unique<HeldScripts>();
    std::map<host::HostAddress, int> counts;
    std::mt19937 random(9);
    std::vector<host::HostAddress> scripts;
    for (int made = 0; made < 1500; ++made) scripts.push_back(static_cast<host::HostAddress>(0x00400000 + (random() % 0x1000000) * 4));

    for (int step = 0; step < 200000; ++step) {
        const host::HostAddress script = scripts[random() % scripts.size()];
        switch (random() % 4) {
            case 0:
            case 1:
                table->addOne(script);
                ++counts[script];
                break;
            case 2:
                table->removeOne(script);
                if (counts.contains(script) && --counts[script] == 0) counts.erase(script);
                break;
            default:
                table->removeAll(script);
                counts.erase(script);
        }
        const host::HostAddress probe = scripts[random() % scripts.size()];
        ASSERT_EQ(table->contains(probe), counts.contains(probe)) << "step " << step;
        // The one-load test may say "perhaps" for a script sharing a slot, never "no" for a held one.
        if (counts.contains(probe)) {
            ASSERT_TRUE(table->mayContain(probe)) << "step " << step;
        }
    }
    for (const host::HostAddress script : scripts) EXPECT_EQ(table->contains(script), counts.contains(script));
    for (const auto& [script, count] : counts) table->removeAll(script);
    for (const host::HostAddress script : scripts) EXPECT_FALSE(table->mayContain(script));
    table->clear();
    for (const host::HostAddress script : scripts) EXPECT_FALSE(table->contains(script));
}

}  // namespace
}  // namespace quillfold::plugin
