// The game's scene names and the loaded descriptions agree.
#include <gtest/gtest.h>

#include "app/sim_runner.hpp"

namespace plk {
namespace {

TEST(Scenes, EverySceneOfTheGameHasItsDescriptionAndTheLaunchStartsAtTheFirst) {
    Simulation sim(SimConfig{});
    const Game& g = sim.game();
    for (std::size_t i = 0; i < scene_names.size(); ++i) {
        const Scene s = static_cast<Scene>(i);
        EXPECT_NE(g.scene_named(name_of(s)), nullptr) << name_of(s) << " has no description";
        EXPECT_EQ(scene_by_name(name_of(s)), s);
    }
    EXPECT_EQ(scene_by_name("room"), std::nullopt);
    EXPECT_EQ(g.first_scene(), "room6");
}

}  // namespace
}  // namespace plk
