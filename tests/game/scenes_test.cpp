// The game's scene names and the loaded descriptions agree.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch.hpp"
#include "app/sim_runner.hpp"

namespace plk {
namespace {

// Scene values are taken from positions in scene_names, so each name must lead back to the value
// at its own index as well as to a loaded description.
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

TEST(Scenes, ADescriptionThatIsMissingOrDoesNotParseStopsTheStart) {
    struct Case {
        std::string_view order, scene, message;
    };
    const Case cases[] = {
        {"a\n", "scene a\nplace no_such_kind 1 2\n", "scene description a.scene: line 2: unknown kind no_such_kind"},
        {"a\n", "scene a\nbackground spr_nothing\n", "scene description a.scene: line 2: unknown image spr_nothing"},
        {"a\nb\n", "scene a\n", "scene description b.scene: no scene name"},
        {"# nothing\n", "", "the scene order names no scene"},
    };
    for (const Case& c : cases) {
        // Any name but the order and a.scene reads as empty text, which is how b.scene goes
        // missing.
        const auto file = [&](std::string_view name) {
            return name == "order" ? c.order : name == "a.scene" ? c.scene : std::string_view{};
        };
        try {
            read_scenes(file, 60);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string_view(e.what()), c.message);
        }
    }
    const auto good = [](std::string_view name) {
        return name == "order" ? std::string_view("a\n") : std::string_view("scene a\nplace bubble 1 2\n");
    };
    // The description sets no speed of its own, so the 30 passed here must come back as the
    // scene's speed.
    const std::vector<SceneDesc> scenes = read_scenes(good, 30);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].speed, 30);
    EXPECT_EQ(scenes[0].placements.size(), 1u);
}

// A main whose game cannot be made ends with one line naming the file and the line, and the
// status the main asked for; a start that goes well keeps its own status and says nothing.
TEST(Scenes, ALaunchWhoseDescriptionsDoNotReadEndsWithOneLineAndTheFailureStatus) {
    struct Case {
        std::string_view scene;
        int failure_status, status;
        std::string err;
    };
    const Case cases[] = {
        {"scene a\nplace no_such_kind 1 2\n", 2, 2, "prog: scene description a.scene: line 2: unknown kind no_such_kind\n"},
        // A quoted line with a carriage return still makes one line.
        {"scene a\nwhat\r\n", 1, 1, "prog: scene description a.scene: line 2: cannot read 'what '\n"},
        {"scene a\nplace bubble 1 2\n", 1, 7, ""},
    };
    for (const Case& c : cases) {
        const auto file = [&](std::string_view name) { return name == "order" ? std::string_view("a\n") : c.scene; };
        std::string err;
        const int status = run_launch("prog", c.failure_status, [&](std::string_view line) { err += line; }, [&] {
            read_scenes(file, 60);
            return 7;
        });
        EXPECT_EQ(status, c.status) << c.scene;
        EXPECT_EQ(err, c.err) << c.scene;
    }
    // Other faults are not the launch's to explain.
    std::string err;
    EXPECT_THROW(run_launch("prog", 1, [&](std::string_view line) { err += line; }, []() -> int { throw std::logic_error("bug"); }),
                 std::logic_error);
    EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace plk
