#pragma once
// A play field for tests: the real game through the headless harness, stepped into the play
// scene, with a canvas that remembers what each frame drew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim_runner.hpp"
#include "gameplay/controller.hpp"
#include "game/persistent.hpp"

namespace plk::field_test {

struct DrawnSprite {
    Sprite sprite;
    int frame;
    double x, y, xscale, yscale;
    Color tint;
    double alpha;
};
struct DrawnText {
    std::string font, text;
    double x, y;
    HAlign h;
    VAlign v;
    Color colour;
    double alpha;
};

// Mirrors the recording canvas and keeps the last frame's sprites and texts.
class DrawLog : public ImageCanvas {
public:
    void begin_frame() override {
        sprites.clear();
        texts.clear();
    }
    void draw_sprite(Sprite s, int frame, double x, double y, double xs, double ys, double,
                     Color tint, double alpha) override {
        sprites.push_back({s, frame, x, y, xs, ys, tint, alpha});
    }
    void fill_rect(double, double, double, double, Color, double) override {}
    void draw_text(const BitmapFont& f, std::string_view text, double x, double y, HAlign h,
                   VAlign v, Color c, double alpha) override {
        texts.push_back({f.name, std::string(text), x, y, h, v, c, alpha});
    }
    SurfaceId surface_create(int, int) override { return ++next; }
    bool surface_exists(SurfaceId) const override { return true; }
    void surface_free(SurfaceId) override {}
    void surface_copy_frame(SurfaceId) override {}
    void draw_surface_opaque(SurfaceId, double, double) override {}
    void lose_surfaces() override {}
    bool save_png(const std::string&) override { return false; }

    std::vector<DrawnSprite> of(Sprite s) const {
        std::vector<DrawnSprite> out;
        for (const DrawnSprite& d : sprites)
            if (d.sprite == s) out.push_back(d);
        return out;
    }
    std::vector<std::string> text_list() const {
        std::vector<std::string> out;
        for (const DrawnText& t : texts) out.push_back(t.text);
        return out;
    }
    // Texts drawn in the floating labels' fonts.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const DrawnText& t : texts)
            if (t.font.starts_with("floatingfont")) out.push_back(t.text);
        return out;
    }

    std::vector<DrawnSprite> sprites;
    std::vector<DrawnText> texts;
    SurfaceId next = 0;
};

inline SimConfig logged_config(std::uint64_t seed) {
    SimConfig c;
    c.seed = seed;
    c.image_canvas = std::make_unique<DrawLog>();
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
    DrawLog& draws() { return static_cast<DrawLog&>(*sim.image_canvas()); }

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

    // The platform events of the last frame whose op is `op`.
    std::vector<std::string> events(std::string_view op) const {
        std::vector<std::string> out;
        const std::string key = "\"op\":\"" + std::string(op) + "\"";
        for (const std::string& e : sim.events())
            if (e.find(key) != std::string::npos) out.push_back(e);
        return out;
    }
    bool played(Sound s) const {
        const std::string name = "\"sound\":\"" + std::string(name_of(s)) + "\"";
        for (const std::string& e : events("play"))
            if (e.find(name) != std::string::npos) return true;
        return false;
    }

    Simulation sim;
    Game& g;
};

}  // namespace plk::field_test
