// The software canvas draws through the desktop drawing code into memory: a sprite lands where
// its origin says, mirrored and turned the right way, tinted and blended, and the PNG is the
// field's size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "assets/art/art.hpp"
#include "runtime/sdl/sdl_canvas.hpp"
#include "runtime/sdl/software_canvas.hpp"
#include "runtime/sprite.hpp"

namespace plk {
namespace {

struct Pixels {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Pixels grab(SdlCanvas& c) {
    Pixels p;
    EXPECT_TRUE(c.read_field(p.rgba, p.w, p.h));
    return p;
}

// Opaque image points whose neighbourhood has the same colour, so that filtering at the edges
// of texels cannot blur them; returned as (u, v) in image pixels.
std::vector<std::pair<int, int>> solid_points(const art::Image& img, std::size_t want) {
    std::vector<std::pair<int, int>> out;
    auto px = [&](int u, int v) { return &img.rgba[(static_cast<std::size_t>(v) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(u)) * 4]; };
    for (int v = 3; v + 3 < img.height && out.size() < want * 50; v += 3)
        for (int u = 3; u + 3 < img.width; u += 3) {
            const std::uint8_t* c = px(u, v);
            if (c[3] != 255) continue;
            bool same = true;
            for (int dv = -2; dv <= 2 && same; ++dv)
                for (int du = -2; du <= 2 && same; ++du) {
                    const std::uint8_t* n = px(u + du, v + dv);
                    same = n[3] == 255 && std::abs(n[0] - c[0]) < 3 && std::abs(n[1] - c[1]) < 3 && std::abs(n[2] - c[2]) < 3;
                }
            if (same) out.emplace_back(u, v);
        }
    // Spread the sample over the whole image.
    std::vector<std::pair<int, int>> spread;
    for (std::size_t i = 0; i < out.size() && spread.size() < want; i += std::max<std::size_t>(1, out.size() / want)) spread.push_back(out[i]);
    return spread;
}

void expect_colour(const Pixels& p, double x, double y, const std::uint8_t* want, Color tint = white) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    ASSERT_TRUE(ix >= 0 && iy >= 0 && ix < p.w && iy < p.h);
    const auto got = p.at(ix, iy);
    EXPECT_NEAR(got[0], want[0] * tint.r / 255, 4) << "at " << ix << "," << iy;
    EXPECT_NEAR(got[1], want[1] * tint.g / 255, 4) << "at " << ix << "," << iy;
    EXPECT_NEAR(got[2], want[2] * tint.b / 255, 4) << "at " << ix << "," << iy;
}

struct CanvasFixture : ::testing::Test {
    std::unique_ptr<ImageCanvas> owned = make_software_canvas(game_art(), 1);
    SdlCanvas& canvas = static_cast<SdlCanvas&>(*owned);
    // The bomb: not symmetric (its fuse), origin at its centre.
    const Sprite sprite = Sprite::spr_bomb;
    const SpriteInfo& info = sprite_info(sprite);
    const art::Image image = art::render_frame(sprite, 0, 1);

    void draw(double x, double y, double xs, double ys, double angle, Color tint = white, double alpha = 1) {
        canvas.begin_frame();
        canvas.draw_sprite(sprite, 0, x, y, xs, ys, angle, tint, alpha);
        canvas.end_frame();
    }
    const std::uint8_t* texel(int u, int v) const {
        return &image.rgba[(static_cast<std::size_t>(v) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(u)) * 4];
    }
};

TEST_F(CanvasFixture, SpriteLandsAtItsOriginAndNothingElseIsDrawn) {
    ASSERT_GT(image.width, 0);
    const auto points = solid_points(image, 40);
    ASSERT_GE(points.size(), 10u);
    draw(200, 300, 1, 1, 0);
    const Pixels p = grab(canvas);
    ASSERT_EQ(p.w, 480);
    ASSERT_EQ(p.h, 800);
    for (const auto& [u, v] : points) expect_colour(p, 200 - info.xorigin + u + 0.5, 300 - info.yorigin + v + 0.5, texel(u, v));
    // Outside the image's rectangle the field stays black.
    for (const auto& [x, y] : {std::pair{10, 10}, {470, 790}, {200, 300 + 80}, {200 - 80, 300}}) {
        EXPECT_EQ(p.at(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
    }
}

TEST_F(CanvasFixture, MirroredAndTurnedAboutTheOrigin) {
    // Mirrored about the origin: a title whose origin is its top-left corner grows leftwards
    // (and upwards) from the point.
    const Sprite title = Sprite::spr_pause_title;
    ASSERT_EQ(sprite_info(title).xorigin, 0);
    const art::Image title_image = art::render_frame(title, 0, 1);
    const auto title_points = solid_points(title_image, 30);
    ASSERT_GE(title_points.size(), 5u);
    for (const auto& [xs, ys] : {std::pair{-1.0, 1.0}, std::pair{1.0, -1.0}}) {
        canvas.begin_frame();
        const double x = xs < 0 ? 460 : 20;
        canvas.draw_sprite(title, 0, x, 400, xs, ys, 0, white, 1);
        canvas.end_frame();
        const Pixels m = grab(canvas);
        for (const auto& [u, v] : title_points)
            expect_colour(m, x + xs * (u + 0.5), 400 + ys * (v + 0.5),
                          &title_image.rgba[(static_cast<std::size_t>(v) * static_cast<std::size_t>(title_image.width) + static_cast<std::size_t>(u)) * 4]);
    }
    const auto points = solid_points(image, 30);
    Pixels p;
    // 90 degrees counter-clockwise on a y-down field: right turns into up.
    draw(240, 400, 1, 1, 90);
    p = grab(canvas);
    int checked = 0;
    for (const auto& [u, v] : points) {
        const double du = u + 0.5 - info.xorigin, dv = v + 0.5 - info.yorigin;
        expect_colour(p, 240 + dv, 400 - du, texel(u, v));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(CanvasFixture, TintOpacityAndScale) {
    const auto points = solid_points(image, 20);
    const Color red{255, 0, 0};
    draw(240, 400, 1, 1, 0, red);
    Pixels p = grab(canvas);
    for (const auto& [u, v] : points) expect_colour(p, 240 - info.xorigin + u + 0.5, 400 - info.yorigin + v + 0.5, texel(u, v), red);

    // Half opacity over black: half the colour.
    draw(240, 400, 1, 1, 0, white, 0.5);
    p = grab(canvas);
    const auto [u, v] = points.front();
    const std::uint8_t* t = texel(u, v);
    const auto got = p.at(static_cast<int>(240 - info.xorigin + u), static_cast<int>(400 - info.yorigin + v));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[static_cast<std::size_t>(k)], t[k] / 2, 4);

    // Scale 2 about the origin: a texel lands twice as far from it.
    draw(240, 400, 2, 2, 0);
    p = grab(canvas);
    for (const auto& [pu, pv] : points) {
        const double du = pu + 0.5 - info.xorigin, dv = pv + 0.5 - info.yorigin;
        expect_colour(p, 240 + 2 * du, 400 + 2 * dv, texel(pu, pv));
    }
}

TEST_F(CanvasFixture, FilledRectangleBlendsAndTheLastFrameCanBeCopied) {
    canvas.begin_frame();
    canvas.fill_rect(100, 100, 200, 150, Color{200, 100, 0}, 1);
    canvas.fill_rect(100, 100, 200, 150, Color{0, 0, 255}, 0.5);
    canvas.end_frame();
    Pixels p = grab(canvas);
    const auto in = p.at(150, 125);
    EXPECT_NEAR(in[0], 100, 3);
    EXPECT_NEAR(in[1], 50, 3);
    EXPECT_NEAR(in[2], 128, 3);
    EXPECT_EQ(p.at(99, 125), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(p.at(150, 151), (std::array<int, 3>{0, 0, 0}));

    // The still of the last frame, drawn back with blending off, replaces what is beneath.
    const SurfaceId s = canvas.surface_create(480, 800);
    ASSERT_TRUE(canvas.surface_exists(s));
    canvas.surface_copy_frame(s);
    canvas.begin_frame();
    canvas.fill_rect(0, 0, 480, 800, white, 1);
    canvas.draw_surface_opaque(s, 0, 0);
    canvas.end_frame();
    p = grab(canvas);
    EXPECT_NEAR(p.at(150, 125)[2], 128, 3);
    EXPECT_EQ(p.at(300, 300), (std::array<int, 3>{0, 0, 0}));
    canvas.lose_surfaces();
    EXPECT_FALSE(canvas.surface_exists(s));
}

TEST_F(CanvasFixture, PngIsTheFieldsSizeAndDensityScalesThePixels) {
    draw(240, 400, 1, 1, 0);
    const auto path = std::filesystem::temp_directory_path() / "plinkora-screenshot-test.png";
    ASSERT_TRUE(canvas.save_png(path.string()));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    unsigned char head[24] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    std::filesystem::remove(path);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 480);
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 800);

    auto twice = make_software_canvas(game_art(), 2);
    auto& c2 = static_cast<SdlCanvas&>(*twice);
    c2.begin_frame();
    c2.draw_sprite(sprite, 0, 240, 400, 1, 1, 0, white, 1);
    c2.end_frame();
    const Pixels p = grab(c2);
    EXPECT_EQ(p.w, 960);
    EXPECT_EQ(p.h, 1600);
    // Rasterised at density 2, not scaled up: the image is drawn from a texture twice the size.
    const art::Image big = art::render_frame(sprite, 0, 2);
    const auto points = solid_points(big, 20);
    for (const auto& [u, v] : points) {
        const std::uint8_t* t = &big.rgba[(static_cast<std::size_t>(v) * static_cast<std::size_t>(big.width) + static_cast<std::size_t>(u)) * 4];
        expect_colour(p, 480 - info.xorigin * 2 + u + 0.5, 800 - info.yorigin * 2 + v + 0.5, t);
    }
    EXPECT_EQ(make_software_canvas(game_art(), 0), nullptr);
}

TEST_F(CanvasFixture, ReadyMadeFaceDrawsUtf8TextCentredOnItsPoint) {
    BitmapFont face;
    face.ready_made = true;
    face.size = 30;
    canvas.begin_frame();
    canvas.draw_text(face, "Zoë", 240, 400, HAlign::center, VAlign::middle, white, 1);
    canvas.end_frame();
    const Pixels p = grab(canvas);
    int left = 480, right = -1, top = 800, bottom = -1;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 480; ++x)
            if (p.at(x, y)[0] > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "nothing drawn";
    EXPECT_NEAR((left + right) / 2.0, 240, 6);
    EXPECT_NEAR((top + bottom) / 2.0, 400, 12);
    EXPECT_GT(right - left, 30);  // three glyphs, not one
    EXPECT_NEAR(canvas.ready_text_width(30, "Zoë"), right - left, 10);
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// The window path: the finished field is letterboxed into the output, and an overlay is drawn
// in field units over the field, not over the bars. The bars carry the frame's backdrop on: a
// frame with none (a plain white field) leaves them black, never a copy of the field; a
// backdrop image gives its bands, which meet the field in the backdrop's own colours and
// darken away from it.
TEST(WindowPresent, FieldIsLetterboxedBetweenBandsOfItsBackdropAndTheOverlaySitsOnTheField) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 600, 800, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SdlCanvas canvas(game_art(), SDL_CreateSoftwareRenderer(surface), surface);
    EXPECT_DOUBLE_EQ(canvas.density(), 1);
    EXPECT_DOUBLE_EQ(canvas.letterbox().x, 60);
    canvas.begin_frame();
    canvas.fill_rect(0, 0, 480, 800, white, 1);
    canvas.end_frame();
    canvas.present([](SdlCanvas& c) { c.fill_rect(0, 0, 10, 10, Color{255, 0, 0}, 1); });
    auto at = [&](int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    for (const auto& [x, y] : {std::pair{30, 400}, {570, 400}, {2, 2}, {597, 797}}) {  // both bars
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(at(x, y), (std::array<int, 3>{0, 0, 0}));
    }
    EXPECT_EQ(at(300, 400), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(65, 5), (std::array<int, 3>{255, 0, 0}));     // overlay at field (5, 5)
    EXPECT_EQ(at(55, 5), (std::array<int, 3>{0, 0, 0}));
    // The overlay is not part of the field image that a still copies.
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas.read_field(rgba, w, h));
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 255);

    const SpriteInfo& field = canvas.sprite_info(Sprite::spr_field);
    canvas.begin_frame();
    canvas.draw_sprite(Sprite::spr_field, 0, field.xorigin, field.yorigin, 1, 1, 0, white, 1);
    canvas.fill_rect(0, 0, 40, 40, white, 1);  // a button at the field's edge: not in the band
    canvas.end_frame();
    canvas.present();
    const Sprite layers[] = {Sprite::spr_field};
    const art::Image band = game_art().backdrop_band(layers, BandSide::left);
    ASSERT_FALSE(band.rgba.empty());
    const std::uint8_t* join = &band.rgba[(static_cast<std::size_t>(band.height / 2) * band.width + band.width - 1) * 4];
    const auto near_field = at(59, 400), far_side = at(0, 400);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(near_field[ch], join[ch], 12) << ch;
    EXPECT_LT(far_side[0] + far_side[1] + far_side[2], near_field[0] + near_field[1] + near_field[2]);
    EXPECT_LT(at(59, 20)[0] + at(59, 20)[1] + at(59, 20)[2], 3 * 200) << "the white button shows in the band";
}

// A window that shows the picture already is left alone: nothing drawn, nothing presented.
// Anything that changes the picture, or may have lost it, draws it all again.
TEST(WindowPresent, ThePictureTheWindowShowsAlreadyIsNotDrawnAgain) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SdlCanvas canvas(game_art(), SDL_CreateSoftwareRenderer(surface), surface);
    const SurfaceId still = canvas.surface_create(100, 100);
    // A mark put straight into the window's pixels shows whether a present drew them anew.
    auto* first = static_cast<std::uint8_t*>(surface->pixels);
    const auto mark = [&] { first[0] = 255, first[1] = 0, first[2] = 255; };
    const auto marked = [&] { return first[0] == 255 && first[1] == 0 && first[2] == 255; };
    struct Frame {
        double x = 10;
        Color colour = white;
        const char* text = "12";
        Color overlay = Color{255, 0, 0};
    };
    const auto frame = [&](const Frame& f) {
        canvas.begin_frame();
        canvas.fill_rect(0, 0, 480, 800, Color{0, 40, 80}, 1);
        canvas.fill_rect(f.x, 10, f.x + 50, 60, f.colour, 1);
        canvas.draw_surface_opaque(still, 200, 200);
        BitmapFont face;
        face.ready_made = true;
        face.size = 30;
        canvas.draw_text(face, f.text, 240, 400, HAlign::center, VAlign::middle, white, 1);
        canvas.end_frame();
        return canvas.present([&](SdlCanvas& c) { c.fill_rect(100, 700, 140, 740, f.overlay, 1); });
    };
    ASSERT_TRUE(frame({}));
    mark();
    EXPECT_FALSE(frame({}));  // the same draws again: the window is left as it is
    EXPECT_TRUE(marked());

    struct Case {
        const char* change;
        std::function<bool()> present;
    };
    const std::vector<Case> cases{
        {"a draw moved", [&] { return frame({.x = 11}); }},
        {"a draw's colour", [&] { return frame({.colour = Color{255, 255, 254}}); }},
        {"a text", [&] { return frame({.text = "13"}); }},
        {"the overlay", [&] { return frame({.overlay = Color{0, 255, 0}}); }},
        {"the surface's pixels", [&] { canvas.surface_copy_frame(still); return frame({}); }},
        {"the window's picture lost", [&] { canvas.picture_lost(); return frame({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        frame({});                // the plain frame shown,
        ASSERT_FALSE(frame({}));  // then kept
        mark();
        EXPECT_TRUE(c.present());
        EXPECT_FALSE(marked());
    }
    // Kept, it is drawn again all the same after a second of presents left out.
    mark();
    int left_out = 0;
    while (!frame({}) && left_out < 1000) ++left_out;
    EXPECT_EQ(left_out, 60);
    EXPECT_FALSE(marked());
}

}  // namespace
}  // namespace plk
