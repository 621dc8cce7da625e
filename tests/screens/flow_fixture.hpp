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
#include "game/persistent.hpp"

namespace plk::flow_testing {

struct SpriteDraw {
    Sprite sprite;
    int frame;
    double x, y, xscale, yscale, angle;
    Color tint;
    double alpha;
};

// Records every draw_sprite call; begin_frame forgets the previous frame's.
class SpriteLog : public ImageCanvas {
public:
    void begin_frame() override { draws.clear(); }
    void draw_sprite(Sprite s, int frame, double x, double y, double xs, double ys, double angle,
                     Color tint, double alpha) override {
        draws.push_back({s, frame, x, y, xs, ys, angle, tint, alpha});
    }
    void fill_rect(double, double, double, double, Color, double) override {}
    SurfaceId surface_create(int, int) override { return ++next; }
    bool surface_exists(SurfaceId) const override { return true; }
    void surface_free(SurfaceId) override {}
    void surface_copy_frame(SurfaceId) override {}
    void draw_surface_opaque(SurfaceId, double, double) override {}
    void lose_surfaces() override {}
    bool save_png(const std::string&) override { return false; }

    std::vector<SpriteDraw> of(Sprite s) const {
        std::vector<SpriteDraw> out;
        for (const SpriteDraw& d : draws)
            if (d.sprite == s) out.push_back(d);
        return out;
    }

    std::vector<SpriteDraw> draws;
    SurfaceId next = 0;
};

inline SimConfig config(Os os = Os::linux, bool signed_in = false) {
    SimConfig c;
    c.os = os;
    c.signed_in = signed_in;
    return c;
}

inline bool any_event(Simulation& sim, std::string_view part) {
    const auto& ev = sim.events();
    return std::any_of(ev.begin(), ev.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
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
