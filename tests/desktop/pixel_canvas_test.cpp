// The canvas in memory, which takes screenshots where there is no desktop renderer, draws what
// the desktop's software renderer draws: the same frames of a whole replayed session through
// both, pixel against pixel, and the few things a frame of the game shows only by chance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/sim_runner.hpp"
#include "assets/art/art.hpp"
#include "runtime/platform/pixel_canvas.hpp"
#include "runtime/platform/png_file.hpp"
#include "runtime/sdl/sdl_canvas.hpp"
#include "runtime/sdl/software_canvas.hpp"

namespace plk {
namespace {

// Every draw to both canvases.
class BothCanvases : public ImageCanvas {
public:
    explicit BothCanvases(double density)
        : sdl_owned_(make_software_canvas(game_art(), density)), sdl_(static_cast<SdlCanvas&>(*sdl_owned_)),
          pixels_(game_art(), density) {}
    SdlCanvas& sdl() { return sdl_; }
    PixelCanvas& pixels() { return pixels_; }

    void begin_frame() override { sdl_.begin_frame(), pixels_.begin_frame(); }
    void end_frame() override { sdl_.end_frame(), pixels_.end_frame(); }
    void draw_sprite(Sprite s, int f, double x, double y, double xs, double ys, double a, Color t, double al) override {
        sdl_.draw_sprite(s, f, x, y, xs, ys, a, t, al), pixels_.draw_sprite(s, f, x, y, xs, ys, a, t, al);
    }
    void fill_rect(double x1, double y1, double x2, double y2, Color c, double a) override {
        sdl_.fill_rect(x1, y1, x2, y2, c, a), pixels_.fill_rect(x1, y1, x2, y2, c, a);
    }
    void draw_text(const BitmapFont& f, std::string_view t, double x, double y, HAlign h, VAlign v, Color c,
                   double a) override {
        sdl_.draw_text(f, t, x, y, h, v, c, a), pixels_.draw_text(f, t, x, y, h, v, c, a);
    }
    SurfaceId surface_create(int w, int h) override {
        const SurfaceId id = sdl_.surface_create(w, h);
        EXPECT_EQ(pixels_.surface_create(w, h), id);
        return id;
    }
    bool surface_exists(SurfaceId id) const override {
        EXPECT_EQ(pixels_.surface_exists(id), sdl_.surface_exists(id));
        return sdl_.surface_exists(id);
    }
    void surface_free(SurfaceId id) override { sdl_.surface_free(id), pixels_.surface_free(id); }
    void surface_copy_frame(SurfaceId id) override { sdl_.surface_copy_frame(id), pixels_.surface_copy_frame(id); }
    void draw_surface_opaque(SurfaceId id, double x, double y) override {
        sdl_.draw_surface_opaque(id, x, y), pixels_.draw_surface_opaque(id, x, y);
    }
    void lose_surfaces() override { sdl_.lose_surfaces(), pixels_.lose_surfaces(); }
    bool save_png(const std::string&) override { return false; }

private:
    std::unique_ptr<ImageCanvas> sdl_owned_;
    SdlCanvas& sdl_;
    PixelCanvas pixels_;
};

struct Difference {
    double mean = 0;    // levels a channel, over the whole picture
    double share = 0;   // of the pixels off by more than a few levels in some channel
    int max = 0;
};

// Antialiased edges, a turned image and glyphs are filtered a little differently by the two
// renderers; a wrong place, origin, turn, tint, opacity or a draw left out moves far more.
constexpr double mean_bound = 1.5, share_bound = 0.003;

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    if (a.size() != b.size() || a.empty()) return {255, 1, 255};
    double sum = 0;
    std::size_t off = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(a[i + c] - b[i + c]);
            sum += diff;
            worst = std::max(worst, diff);
        }
        d.max = std::max(d.max, worst);
        if (worst > 24) ++off;
    }
    d.mean = sum / static_cast<double>(a.size() / 4 * 3);
    d.share = static_cast<double>(off) / static_cast<double>(a.size() / 4);
    return d;
}

// Both pictures are written beside each other when they differ, to be looked at.
Difference compare_now(BothCanvases& both, const std::string& name) {
    art::Image sdl;
    EXPECT_TRUE(both.sdl().read_field(sdl.rgba, sdl.width, sdl.height));
    const art::Image mine = both.pixels().field();
    EXPECT_EQ(mine.width, sdl.width);
    EXPECT_EQ(mine.height, sdl.height);
    const Difference d = compare(sdl.rgba, mine.rgba);
    if (d.mean >= mean_bound || d.share >= share_bound || std::getenv("PLINKORA_KEEP_PICTURES")) {
        const auto dir = std::filesystem::temp_directory_path();
        write_png((dir / (name + "-desktop.png")).string(), sdl);
        write_png((dir / (name + "-memory.png")).string(), mine);
        art::Image diff = mine;  // the difference, brightened
        for (std::size_t i = 0; i < diff.rgba.size() && i < sdl.rgba.size(); ++i)
            diff.rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(std::min(255, 8 * std::abs(mine.rgba[i] - sdl.rgba[i])));
        write_png((dir / (name + "-difference.png")).string(), diff);
        std::printf("pictures: %s/%s-{desktop,memory,difference}.png\n", dir.c_str(), name.c_str());
    }
    return d;
}

TEST(PixelCanvas, DrawsTheFramesOfAWholeSessionAsTheDesktopDoes) {
    SimConfig config;
    std::string error;
    ASSERT_TRUE(load_script(std::string(PLINKORA_TESTS_DIR) + "/replays/session.txt", config.script, error)) << error;
    config.seed = config.script.seed.value_or(1);
    auto owned = std::make_unique<BothCanvases>(1);
    BothCanvases& both = *owned;
    config.image_canvas = std::move(owned);
    Simulation sim(std::move(config));
    struct Shot {
        std::uint64_t frame;
        const char* shows;
    };
    // (From the session's trace.)
    const Shot shots[] = {
        {90, "the splash"},
        {300, "the title"},
        {415, "the countdown over the first bubbles"},
        {600, "a run: bubbles, a bomb, the detonator, bursts, score labels"},
        {730, "the game over with its high-score table"},
        {1300, "a run with every colour of bubble and two bombs"},
        {3450, "the pause over its still of the run"},
        {3560, "the pause after the surfaces were lost"},
        {3606, "a bomb's explosion"},
        {5500, "the high-score table in the ready-made face"},
        {6300, "the tutorial"},
    };
    std::uint64_t frame = 0;
    for (const Shot& shot : shots) {
        while (frame <= shot.frame) sim.step(), ++frame;
        SCOPED_TRACE(std::string(shot.shows) + " (frame " + std::to_string(shot.frame) + ")");
        const Difference d = compare_now(both, "plinkora-frame-" + std::to_string(shot.frame));
        EXPECT_LT(d.mean, mean_bound);
        EXPECT_LT(d.share, share_bound);
        std::printf("frame %5llu: mean %.3f, off %.4f%%, max %d  %s\n", static_cast<unsigned long long>(shot.frame),
                    d.mean, d.share * 100, d.max, shot.shows);
    }
}

// What no frame of the session shows: an image with no symmetry turned and mirrored about its
// origin, stretched, tinted and faded, at two densities.
TEST(PixelCanvas, TurnsMirrorsAndStretchesAnImageAsTheDesktopDoes) {
    struct Case {
        const char* name;
        double xscale, yscale, angle;
        Color tint;
        double alpha;
    };
    const Case cases[] = {
        {"turned a quarter", 1, 1, 90, white, 1},
        {"turned 30 degrees", 1, 1, 30, white, 1},
        {"turned back 140 degrees", 1, 1, -140, white, 1},
        {"mirrored left to right", -1, 1, 0, white, 1},
        {"mirrored top to bottom", 1, -1, 0, white, 1},
        {"stretched, tinted and faded", 1.7, 0.6, 0, Color{255, 120, 40}, 0.6},
    };
    for (const double density : {1.0, 2.0})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at density " + std::to_string(density));
            BothCanvases both(density);
            both.begin_frame();
            both.fill_rect(0, 0, 480, 800, Color{20, 60, 110}, 1);
            both.draw_sprite(Sprite::spr_bomb, 0, 240, 400, c.xscale, c.yscale, c.angle, c.tint, c.alpha);
            // A title's origin is its top-left corner: mirrored, it grows the other way.
            both.draw_sprite(Sprite::spr_pause_title, 0, 240, 150, c.xscale, c.yscale, c.angle, c.tint, c.alpha);
            both.end_frame();
            const Difference d = compare_now(both, "plinkora-sprite");
            // The one image is a small part of the field: every pixel that differs counts.
            EXPECT_LT(d.share, 0.0005) << d.mean << " " << d.max;
        }
}

// Draws with absurd numbers (a runaway animation, a bad division): those that are not numbers
// draw nothing, and huge ones draw what lies on the field without overflowing (the sanitizer
// build watches for that).
TEST(PixelCanvas, AbsurdPlacesAndSizesNeitherOverflowNorSmear) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const auto frame = [](PixelCanvas& canvas, std::initializer_list<double> values) {
        canvas.begin_frame();
        canvas.fill_rect(0, 0, 480, 800, Color{10, 20, 30}, 1);
        for (const double v : values) {
            canvas.draw_sprite(Sprite::spr_bomb, 0, v, 400, 1, 1, 0, white, 1);
            canvas.draw_sprite(Sprite::spr_bomb, 0, 240, v, 1, 1, 30, white, 1);
            canvas.draw_sprite(Sprite::spr_bomb, 0, 240, 400, v, v, 0, white, 1);
            canvas.draw_sprite(Sprite::spr_bomb, 0, 240, 400, 1, 1, v, white, 1);
            canvas.fill_rect(v, 0, 10, 10, white, 1);
            canvas.fill_rect(0, 0, v, v, white, 1);
        }
        canvas.end_frame();
        return canvas.field();
    };
    PixelCanvas canvas(game_art(), 1);
    const art::Image none = frame(canvas, {inf, -inf, nan});
    ASSERT_EQ(none.width, 480);
    std::size_t other = 0;
    for (std::size_t i = 0; i < none.rgba.size(); i += 4)
        other += none.rgba[i] != 10 || none.rgba[i + 1] != 20 || none.rgba[i + 2] != 30;
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(frame(canvas, {1e300, -1e300, 3e9, -3e9}).width, 480);
}

// A screen of another shape, as the window shows it: the field as large as fits, centred, and
// the backdrop carried on in the bands beside it (black where the frame draws none).
TEST(PixelCanvas, AScreenOfAnotherShapeIsTheWindowsPicture) {
    struct Case {
        int width, height;
        bool backdrop;
    };
    for (const Case c : {Case{1280, 800, true}, Case{600, 1300, true}, Case{900, 600, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        SdlCanvas window(game_art(), SDL_CreateSoftwareRenderer(surface), surface);
        PixelCanvas memory(game_art(), 1);
        for (Canvas* canvas : {static_cast<Canvas*>(&window), static_cast<Canvas*>(&memory)}) {
            const SpriteInfo& field = window.sprite_info(Sprite::spr_field);
            canvas->begin_frame();
            if (c.backdrop) canvas->draw_sprite(Sprite::spr_field, 0, field.xorigin, field.yorigin, 1, 1, 0, white, 1);
            canvas->fill_rect(0, 0, 40, 40, white, 1);  // at the field's edge: not carried on
            canvas->draw_sprite(Sprite::spr_bomb, 0, 240, 400, 1, 1, 0, white, 1);
            canvas->end_frame();
        }
        window.present();
        std::vector<std::uint8_t> shown(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 4);
        for (int y = 0; y < c.height; ++y)
            std::memcpy(&shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) * 4],
                        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch,
                        static_cast<std::size_t>(c.width) * 4);
        const art::Image mine = memory.screen(c.width, c.height);
        ASSERT_EQ(mine.width, c.width);
        ASSERT_EQ(mine.height, c.height);
        const Difference d = compare(shown, mine.rgba);
        EXPECT_LT(d.mean, mean_bound);
        EXPECT_LT(d.share, share_bound) << d.max;
    }
}

}  // namespace
}  // namespace plk
