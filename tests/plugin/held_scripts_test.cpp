// The table of scripts with held texts against a plain map, over many more addresses than it
// has slots, so that many share a home slot, removals happen inside probe runs, and the table
// is driven to its bound again and again.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "plugin/held_scripts.hpp"

namespace quillfold::plugin {
namespace {

constexpr std::size_t limit = HeldScripts::scriptLimit;

std::vector<host::HostAddress> randomScripts(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<host::HostAddress> scripts;
    for (std::size_t made = 0; made < count; ++made) {
        scripts.push_back(static_cast<host::HostAddress>(0x00400000 + (random() % 0x1000000) * 4));
    }
    return scripts;
}

TEST(HeldScripts, AnswersLikeAMapThroughInsertionsAndRemovalsUpToItsBound) {
    auto table = std::make_unique<HeldScripts>();
    std::map<host::HostAddress, std::uint32_t> entries;
    std::mt19937 random(9);
    const std::vector<host::HostAddress> scripts = randomScripts(4 * HeldScripts::slotCount, 7);

    for (std::uint32_t step = 0; step < 400000; ++step) {
        const host::HostAddress script = scripts[random() % scripts.size()];
        if (random() % 3 != 0 && !entries.contains(script)) {
            // As the saved texts do: at the bound, one script goes before another comes.
            if (entries.size() == limit) {
                const auto gone = std::next(entries.begin(), static_cast<long>(random() % entries.size()));
                table->erase(gone->first);
                entries.erase(gone);
            }
            table->insert(script, step);
            entries[script] = step;
        } else {
            table->erase(script);
            entries.erase(script);
        }
        ASSERT_EQ(table->size(), entries.size()) << "step " << step;
        const host::HostAddress probe = scripts[random() % scripts.size()];
        const auto held = entries.find(probe);
        ASSERT_EQ(table->entryOf(probe), held == entries.end() ? HeldScripts::noEntry : held->second) << "step " << step;
        // The one-load test may say "perhaps" for a script sharing a slot, never "no" for a held one.
        if (held != entries.end()) {
            ASSERT_TRUE(table->mayContain(probe)) << "step " << step;
        }
    }
    for (const auto& [script, entry] : entries) EXPECT_EQ(table->entryOf(script), entry);
    for (const auto& [script, entry] : entries) table->erase(script);
    for (const host::HostAddress script : scripts) EXPECT_FALSE(table->mayContain(script));
    EXPECT_EQ(table->size(), 0u);
}

// Full to the bound, the table still has free slots: every lookup of a script it does not
// hold ends, and a script past the bound is not taken in.
TEST(HeldScripts, FullToItsBoundStillEndsEveryLookupAndTakesNoMore) {
    auto table = std::make_unique<HeldScripts>();
    const std::vector<host::HostAddress> scripts = randomScripts(limit * 4 + 1, 11);
    std::map<host::HostAddress, std::uint32_t> held;
    for (std::uint32_t at = 0; held.size() < limit; ++at) {
        if (held.contains(scripts[at])) continue;
        table->insert(scripts[at], at);
        held[scripts[at]] = at;
    }
    ASSERT_EQ(table->size(), limit);

    for (const host::HostAddress script : scripts) {
        if (!held.contains(script)) table->insert(script, 0);
    }
    EXPECT_EQ(table->size(), limit);
    for (const host::HostAddress script : scripts) {
        const auto found = held.find(script);
        EXPECT_EQ(table->entryOf(script), found == held.end() ? HeldScripts::noEntry : found->second);
    }
    table->clear();
    EXPECT_EQ(table->size(), 0u);
    for (const host::HostAddress script : scripts) EXPECT_EQ(table->entryOf(script), HeldScripts::noEntry);
}

}  // namespace
}  // namespace quillfold::plugin
