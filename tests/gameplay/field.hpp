#pragma once
// A play field for tests: the real game through the headless harness, stepped into the play
// scene, with a canvas that remembers what each frame drew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim_runner.hpp"
#include "tests/drawn.hpp"
#include "tests/events.hpp"
#include "gameplay/controller.hpp"
#include "game/persistent.hpp"

namespace plk::field_test {

using DrawnSprite = DrawCall;
using DrawnText = DrawCall;

inline SimConfig logged_config(std::uint64_t seed) {
    SimConfig c;
    c.seed = seed;
    c.keep_draws = true;
    return c;
}

inline constexpr Kind every_field_kind[] = {
    Kind::bubble,      Kind::orange_bubble, Kind::blue_bubble,    Kind::yellow_bubble,
    Kind::green_bubble, Kind::life_bubble,  Kind::bomb,           Kind::bomb_detonator,
    Kind::pop_burst,   Kind::explosion_bomb, Kind::counter_controller, Kind::numbers,
};

// The play scene after its first frame. `empty` clears the scene's bubbles (and a countdown,
// if the scene made one) so a test can lay out exactly what it needs.
class Field {
public:
    explicit Field(std::uint64_t seed = 7, bool empty = true) : sim(logged_config(seed)), g(sim.game()) {
        sim.step();
        g.goto_scene("room5");
        sim.step();
        if (empty) clear();
    }

    void clear() {
        for (Kind k : every_field_kind)
            for (Entity* e : g.all())
                if (e->kind() == k) g.remove(*e);
    }
    Persistent& per() { return g.per(); }
    void start_run() { per().start = 1; }
    Drawn draws() { return Drawn(sim.canvas()); }

    Entity& put(Kind k, double x, double y) { return g.create(k, x, y); }
    Entity& put(Kind k, double x, double y, double scale) {
        Entity& e = g.create(k, x, y);
        e.xscale = e.yscale = scale;
        return e;
    }

    // A press that goes down in the next frame and is let go in the one after.
    void tap(double x, double y, int pointer = 0) {
        sim.press(x, y, pointer);
        sim.step();
        sim.release(pointer);
    }
    void step(int n = 1) { sim.run(static_cast<std::uint64_t>(n)); }

    int count(Kind k) { return g.count(k); }
    // Steps until the game-over panel is up; false if it did not come within `limit` frames.
    bool run_until_panel(int limit) {
        return sim.run_until([&] { return g.exists(Kind::game_over); }, static_cast<std::uint64_t>(limit));
    }
    // By address, never reading the entity: a removed entity's memory is released at the end of
    // its frame. Ask right after the frame that may have removed it; for later, keep its id and
    // use g.find.
    bool alive(const Entity& e) const {
        for (const Entity* live : g.all())
            if (live == &e) return true;
        return false;
    }

    // The platform events of the last frame whose op is `op`, as the trace writes them.
    std::vector<std::string> events(std::string_view op) const {
        std::vector<std::string> out;
        for (const std::string& e : sim.events())
            if (parse_event(e).op == op) out.push_back(e);
        return out;
    }
    bool played(Sound s) const { return count_events(sim.events(), "play", {{"sound", name_of(s)}}) > 0; }

    Simulation sim;
    Game& g;
};

}  // namespace plk::field_test
