#pragma once
// The real game through the headless harness, jumped straight into a scene, with a canvas that
// keeps the last frame's draws in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/sim_runner.hpp"
#include "tests/drawn.hpp"
#include "tests/events.hpp"
#include "game/persistent.hpp"

namespace plk::pages_testing {

using Draw = DrawCall;

inline SimConfig drawing(SimConfig config) {
    config.keep_draws = true;
    return config;
}

class PagesSim {
public:
    explicit PagesSim(SimConfig config = {}) : sim(drawing(std::move(config))), log(sim.canvas()) {}

    // Boots (the game-wide entity is made in the first frame), then starts the scene.
    void enter(const std::string& scene) {
        sim.step();
        game().goto_scene(scene);
        sim.step();
        ASSERT_EQ(game().scene_name(), scene);
    }
    Game& game() { return sim.game(); }
    Persistent& per() { return sim.game().per(); }

    // One frame with pointer 0 going down at the point; it is let go afterwards.
    void tap(double x, double y) {
        sim.press(x, y);
        sim.step();
        sim.release();
    }
    template <class T = Entity>
    T* first(Kind k) {
        return static_cast<T*>(game().first(k));
    }
    // Plays of a sound that reached the platform in the last frame.
    int plays(Sound s) const { return count_events(sim.events(), "play", {{"sound", name_of(s)}}); }
    // Frames run until the scene is `scene` (at most `limit`); -1 when it never was.
    int run_until_scene(const std::string& scene, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            sim.step();
            if (game().scene_name() == scene) return i;
        }
        return -1;
    }

    Simulation sim;
    Drawn log;  // the last frame's draws
};

}  // namespace plk::pages_testing
