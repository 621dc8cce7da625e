#pragma once
// The real game through the headless harness, jumped straight into a scene, with a canvas that
// keeps the last frame's draws in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/sim_runner.hpp"
#include "game/persistent.hpp"

namespace plk::pages_testing {

struct Draw {
    enum class Op { sprite, fill, surface, text } op;
    Sprite sprite = Sprite::none;
    int frame = 0;
    double x = 0, y = 0, xscale = 1, alpha = 1;
    Color colour;
    std::string text;
    HAlign h = HAlign::left;
    VAlign v = VAlign::top;
};

// Mirrors the recording canvas: remembers the last frame's draws and owns the surfaces, so a
// test can see them lost and replaced.
class DrawLog : public ImageCanvas {
public:
    void begin_frame() override { draws.clear(); }
    void draw_sprite(Sprite s, int frame, double x, double y, double xs, double, double, Color tint,
                     double alpha) override {
        draws.push_back({Draw::Op::sprite, s, frame, x, y, xs, alpha, tint, {}});
    }
    void fill_rect(double x1, double y1, double, double, Color c, double alpha) override {
        draws.push_back({Draw::Op::fill, Sprite::none, 0, x1, y1, 1, alpha, c, {}});
    }
    void draw_text(const BitmapFont&, std::string_view text, double x, double y, HAlign h, VAlign v,
                   Color c, double alpha) override {
        draws.push_back({Draw::Op::text, Sprite::none, 0, x, y, 1, alpha, c, std::string(text), h, v});
    }
    SurfaceId surface_create(int, int) override {
        live.push_back(++next);
        return next;
    }
    bool surface_exists(SurfaceId id) const override {
        return std::find(live.begin(), live.end(), id) != live.end();
    }
    void surface_free(SurfaceId id) override { std::erase(live, id); }
    void surface_copy_frame(SurfaceId) override {}
    void draw_surface_opaque(SurfaceId, double x, double y) override {
        draws.push_back({Draw::Op::surface, Sprite::none, 0, x, y, 1, 1, white, {}});
    }
    void lose_surfaces() override { live.clear(); }
    bool save_png(const std::string&) override { return false; }

    // Index of the first draw of a sprite this frame, or -1.
    int index_of(Sprite s) const {
        for (std::size_t i = 0; i < draws.size(); ++i)
            if (draws[i].op == Draw::Op::sprite && draws[i].sprite == s) return static_cast<int>(i);
        return -1;
    }
    int index_of(Draw::Op op) const {
        for (std::size_t i = 0; i < draws.size(); ++i)
            if (draws[i].op == op) return static_cast<int>(i);
        return -1;
    }
    std::vector<Draw> texts() const {
        std::vector<Draw> out;
        for (const Draw& d : draws)
            if (d.op == Draw::Op::text) out.push_back(d);
        return out;
    }

    std::vector<Draw> draws;
    std::vector<SurfaceId> live;
    SurfaceId next = 0;
};

inline SimConfig with_draw_log(DrawLog*& log, SimConfig config = {}) {
    auto owned = std::make_unique<DrawLog>();
    log = owned.get();
    config.image_canvas = std::move(owned);
    return config;
}

class PagesSim {
public:
    explicit PagesSim(SimConfig config = {}) : sim(with_draw_log(log, std::move(config))) {}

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
    int plays(Sound s) const {
        const std::string tag = std::string("\"op\":\"play\",\"sound\":\"") + std::string(name_of(s)) + "\"";
        return static_cast<int>(std::count_if(sim.events().begin(), sim.events().end(),
                                              [&](const std::string& e) { return e.find(tag) != std::string::npos; }));
    }
    // Frames run until the scene is `scene` (at most `limit`); -1 when it never was.
    int run_until_scene(const std::string& scene, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            sim.step();
            if (game().scene_name() == scene) return i;
        }
        return -1;
    }

    DrawLog* log = nullptr;
    Simulation sim;
};

}  // namespace plk::pages_testing
