// The kind table: every row is made by its subsystem's class, and its names read back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/sim_runner.hpp"

namespace plk {
namespace {

TEST(KindTable, EveryKindHasAFactoryFromItsSubsystem) {
    // A row added without its subsystem's factory would silently make plain entities.
    Simulation sim(SimConfig{});
    const Game& g = sim.game();
    for (const KindRow& row : kind_table()) {
        const Kind k = *kind_named(row.name);
        EXPECT_TRUE(g.kind_entry(k).make) << row.name << " has no factory";
    }
}

TEST(KindTable, NamesAreUniqueAndReadBackToTheirKind) {
    std::set<std::string> seen;
    for (int i = 0; i < kind_count; ++i) {
        const Kind k = static_cast<Kind>(i);
        EXPECT_TRUE(seen.insert(std::string(name_of(k))).second) << name_of(k) << " twice";
        EXPECT_EQ(kind_named(name_of(k)), k) << name_of(k);
    }
    EXPECT_EQ(kind_named("no_such_kind"), std::nullopt);
    // Names are exact: no kind is found by a prefix of its name.
    EXPECT_EQ(kind_named("green"), std::nullopt);
}

}  // namespace
}  // namespace plk
