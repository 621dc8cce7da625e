#pragma once
// The real game through the headless harness, for the scene-flow and title tests: a canvas that
// keeps what the last frame drew, the launch stepped up to the uncovered title, and presses on
// entities by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim_runner.hpp"
#include "tests/drawn.hpp"
#include "tests/events.hpp"
#include "game/persistent.hpp"

namespace plk::flow_testing {

using SpriteDraw = DrawCall;

inline SimConfig config(Os os = Os::linux, bool signed_in = false) {
    SimConfig c;
    c.os = os;
    c.signed_in = signed_in;
    return c;
}

// Whether an event `op` with the listed field values reached the platform in the last frame.
inline bool any_event(const Simulation& sim, std::string_view op, FieldValues fields = {}) {
    return count_events(sim.events(), op, fields) > 0;
}

// Runs the launch until the title scene is shown, its fade-out has finished and the menu's
// pop-ins have settled.
inline void to_title(Simulation& sim) {
    Game& g = sim.game();
    ASSERT_TRUE(sim.run_until(
        [&] { return g.scene_name() == "room4" && !g.exists(Kind::fade_out); }, 400));
    sim.run(10);
}

// Presses pointer 0 on the first active entity of a kind and runs that frame.
inline void press_on(Simulation& sim, Kind k) {
    Entity* e = sim.game().first(k);
    ASSERT_NE(e, nullptr) << name_of(k);
    sim.press(e->x, e->y);
    sim.step();
}

}  // namespace plk::flow_testing
