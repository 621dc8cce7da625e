// The desktop drawing code skips work its pixels allow (no blend for an opaque backdrop, no
// stretch each frame, no turn for a round dot, a fill for a one-colour image, no clear under a
// backdrop that covers the field; on OpenGL, the backdrop copied texel on pixel and only the
// part of an image that shows drawn); the picture must stay the one that plain SDL draws.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "assets/art/art.hpp"
#include "runtime/platform/image_traits.hpp"
#include "runtime/sdl/sdl_canvas.hpp"
#include "runtime/sdl/software_canvas.hpp"
#include "runtime/sprite.hpp"

namespace plk {
namespace {

TEST(ImageTraits, WhatThePixelsAllow) {
    struct Case {
        Sprite sprite;
        bool opaque, one_colour, round;
    };
    for (const Case& c : {Case{Sprite::spr_particle, false, false, true}, Case{Sprite::spr_bubble, false, false, false},
                          Case{Sprite::spr_bomb, false, false, false}, Case{Sprite::spr_star, false, false, false},
                          Case{Sprite::spr_pause, false, false, false}, Case{Sprite::spr_field, true, false, false},
                          Case{Sprite::spr_fade, true, true, false}})
        for (const double density : {0.5, 1.0, 1.0875, 2.0}) {
            const SpriteInfo& info = sprite_info(c.sprite);
            const double scale = density * info.detail;
            const art::Image im = art::render_frame(c.sprite, 0, scale);
            SCOPED_TRACE(testing::Message() << "sprite " << static_cast<int>(c.sprite) << " at density " << density);
            EXPECT_EQ(fully_opaque(im), c.opaque);
            EXPECT_EQ(all_one_colour(im), c.one_colour);
            EXPECT_EQ(looks_unturned(im, info.xorigin * scale, info.yorigin * scale), c.round);
        }
    // A round dot turned about a point off its centre moves: not unturned about that point.
    const art::Image dot = art::render_frame(Sprite::spr_particle, 0, 2);
    EXPECT_FALSE(looks_unturned(dot, 10, 26));
    EXPECT_FALSE(fully_opaque(art::Image{}));
    EXPECT_FALSE(all_one_colour(art::Image{}));
}

TEST(ImageTraits, ThePartThatShowsReachesOnePixelPastTheLastVisibleOne) {
    struct Case {
        std::vector<std::pair<int, int>> visible;  // pixels with any opacity, in a 7 x 5 image
        PixelBox box;
    };
    for (const Case& c : {Case{{{3, 2}}, {2, 1, 3, 3}}, Case{{{0, 0}}, {0, 0, 2, 2}}, Case{{{6, 4}, {1, 3}}, {0, 2, 7, 3}},
                          Case{{}, {0, 0, 0, 0}}}) {
        art::Image im;
        im.width = 7;
        im.height = 5;
        im.rgba.assign(7 * 5 * 4, 0);
        for (const auto& [x, y] : c.visible) im.rgba[static_cast<std::size_t>(y * 7 + x) * 4 + 3] = 1;
        const PixelBox b = shown_box(im);
        SCOPED_TRACE(testing::Message() << c.visible.size() << " visible pixels");
        EXPECT_EQ(b.x, c.box.x);
        EXPECT_EQ(b.y, c.box.y);
        EXPECT_EQ(b.width, c.box.width);
        EXPECT_EQ(b.height, c.box.height);
    }
}

// The field as plain SDL draws it: each image rasterised as the canvas does, stretched, turned,
// tinted and blended by SDL's software renderer into a black 480 x 800 target.
class Reference {
public:
    Reference()
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          target_(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 480, 800)) {
        SDL_SetRenderTarget(renderer_, target_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    ~Reference() {
        for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
        SDL_DestroyTexture(target_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void draw(Sprite s, double x, double y, double scale, double angle, Color tint, double alpha) {
        const SpriteInfo& info = sprite_info(s);
        const art::Image im = art::render_frame(s, 0, info.detail);
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, im.width, im.height);
        std::vector<std::uint8_t> native(im.rgba.size());
        SDL_ConvertPixels(im.width, im.height, SDL_PIXELFORMAT_RGBA32, im.rgba.data(), im.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, native.data(), im.width * 4);
        SDL_UpdateTexture(t, nullptr, native.data(), im.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(alpha * 255)));
        textures_.push_back(t);
        const SDL_FRect dest{static_cast<float>(x - info.xorigin * scale), static_cast<float>(y - info.yorigin * scale),
                             static_cast<float>(info.width * scale), static_cast<float>(info.height * scale)};
        const SDL_FPoint centre{static_cast<float>(info.xorigin * scale), static_cast<float>(info.yorigin * scale)};
        SDL_RenderCopyExF(renderer_, t, nullptr, &dest, -angle, &centre, SDL_FLIP_NONE);
    }
    std::vector<std::uint8_t> pixels() {
        std::vector<std::uint8_t> rgba(480 * 800 * 4);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), 480 * 4);
        return rgba;
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    SDL_Texture* target_;
    std::vector<SDL_Texture*> textures_;
};

struct Difference {
    int largest = 0;
    int pixels_off = 0;  // pixels with a channel more than 2 levels off
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        int worst = 0;
        for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a[i + k] - b[i + k]));
        d.largest = std::max(d.largest, worst);
        if (worst > 2) ++d.pixels_off;
    }
    return d;
}

struct Draw {
    Sprite sprite;
    double x, y, scale, angle;
    Color tint;
    double alpha;
};

class ShortcutsFixture : public ::testing::Test {
protected:
    std::unique_ptr<ImageCanvas> owned = make_software_canvas(game_art(), 1);
    SdlCanvas& canvas = static_cast<SdlCanvas&>(*owned);

    // Draws the frame through the canvas after a frame of white (which a missed clear would
    // leave showing) and returns how far it lies from plain SDL's picture.
    Difference against_reference(const std::vector<Draw>& draws) {
        canvas.begin_frame();
        canvas.fill_rect(0, 0, 480, 800, white, 1);
        canvas.end_frame();
        Reference ref;
        canvas.begin_frame();
        for (const Draw& d : draws) {
            canvas.draw_sprite(d.sprite, 0, d.x, d.y, d.scale, d.scale, d.angle, d.tint, d.alpha);
            ref.draw(d.sprite, d.x, d.y, d.scale, d.angle, d.tint, d.alpha);
        }
        canvas.end_frame();
        std::vector<std::uint8_t> got;
        int w = 0, h = 0;
        EXPECT_TRUE(canvas.read_field(got, w, h));
        return compare(got, ref.pixels());
    }
};

TEST_F(ShortcutsFixture, AnOpaqueBackdropIsThePictureSdlStretchesAndBlends) {
    // Drawn first and covering the field: the clear is skipped, so nothing of the white
    // frame before may remain.
    const Difference d = against_reference({{Sprite::spr_field, 0, 0, 1, 0, white, 1}});
    EXPECT_EQ(d.largest, 0);
    // Tinted, translucent, smaller and turned, over another picture: blended as before.
    const Difference e = against_reference({{Sprite::spr_bomb, 240, 400, 1, 0, white, 1},
                                            {Sprite::spr_field, 100, 100, 0.5, 0, Color{255, 128, 0}, 0.6},
                                            {Sprite::spr_field, 20, 500, 0.25, 30, white, 1}});
    // Made smaller from its stretched copy it is resampled twice: a level or two more.
    EXPECT_LE(e.largest, 4);
}

TEST_F(ShortcutsFixture, TheFieldIsClearedUnderAnythingThatLeavesItUncovered) {
    // The field's own backdrop, but moved: the strip it uncovers is black, not last frame's white.
    const Difference moved = against_reference({{Sprite::spr_field, 0, 30, 1, 0, white, 1}});
    EXPECT_EQ(moved.largest, 0);
    // Drawn half transparent, the backdrop does not hide what lies beneath.
    const Difference faint = against_reference({{Sprite::spr_field, 0, 0, 1, 0, white, 0.5}});
    EXPECT_LE(faint.largest, 2);
    const Difference small = against_reference({{Sprite::spr_bomb, 240, 400, 0.7, 0, white, 1}});
    EXPECT_LE(small.largest, 2);
    // A frame with nothing drawn is black.
    canvas.begin_frame();
    canvas.fill_rect(0, 0, 480, 800, white, 1);
    canvas.end_frame();
    canvas.begin_frame();
    canvas.end_frame();
    std::vector<std::uint8_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas.read_field(got, w, h));
    for (const std::size_t at : {std::size_t{0}, std::size_t{(400 * 480 + 240) * 4}})
        EXPECT_EQ(got[at] + got[at + 1] + got[at + 2], 0);
}

TEST_F(ShortcutsFixture, DotsDrawnUnturnedAndReadyShrunkMatchTheTurnedOnes) {
    std::vector<Draw> dots;
    for (int i = 0; i < 24; ++i)
        dots.push_back({Sprite::spr_particle, 40.0 + 75 * (i % 6), 60.0 + 150 * (i / 6), 0.1 + 0.05 * i, 13.0 * i + 7,
                        Color{static_cast<std::uint8_t>(40 + 9 * i), 200, 120}, 1});
    // Turned, plain SDL resamples each dot and places it up to a pixel off, by its rounding;
    // drawn unturned, each dot must lie in the same place to within that, with the same amount
    // of colour.
    std::vector<std::uint8_t> got;
    int w = 0, h = 0;
    canvas.begin_frame();
    Reference turned;
    for (const Draw& d : dots) {
        canvas.draw_sprite(d.sprite, 0, d.x, d.y, d.scale, d.scale, d.angle, d.tint, d.alpha);
        turned.draw(d.sprite, d.x, d.y, d.scale, d.angle, d.tint, d.alpha);
    }
    canvas.end_frame();
    ASSERT_TRUE(canvas.read_field(got, w, h));
    const std::vector<std::uint8_t> want = turned.pixels();
    for (const Draw& d : dots) {
        double mass[2] = {0, 0}, cx[2] = {0, 0}, cy[2] = {0, 0};
        for (int y = static_cast<int>(d.y) - 30; y < d.y + 30; ++y)
            for (int x = static_cast<int>(d.x) - 30; x < d.x + 30; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * 480 + static_cast<std::size_t>(x)) * 4;
                for (int k = 0; k < 2; ++k) {
                    const std::vector<std::uint8_t>& p = k == 0 ? got : want;
                    const double m = p[i] + p[i + 1] + p[i + 2];
                    mass[k] += m;
                    cx[k] += m * x;
                    cy[k] += m * y;
                }
            }
        SCOPED_TRACE(testing::Message() << "dot at scale " << d.scale);
        // SDL's turn loses a dot of a few pixels altogether; drawn unturned it stays a dot.
        EXPECT_GT(mass[0], 0);
        if (d.scale < 0.3) continue;
        ASSERT_GT(mass[1], 0);
        EXPECT_NEAR(mass[0] / mass[1], 1, 0.12);
        EXPECT_NEAR(cx[0] / mass[0], cx[1] / mass[1], 1.2);
        EXPECT_NEAR(cy[0] / mass[0], cy[1] / mass[1], 1.2);
    }
    // Unturned, the same dots are the very pixels SDL stretches and blends.
    for (Draw& dot : dots) dot.angle = 0;
    EXPECT_EQ(against_reference(dots).largest, 0);
    // A dot off the field's edge is cut off there, not squeezed.
    EXPECT_EQ(against_reference({{Sprite::spr_particle, 2, 300, 0.8, 0, white, 1},
                                 {Sprite::spr_particle, 479, 799, 0.6, 0, white, 1}})
                  .largest,
              0);
}

TEST_F(ShortcutsFixture, AOneColourImageIsTheSameAsItsRectangle) {
    const Difference d = against_reference({{Sprite::spr_bomb, 240, 400, 1, 0, white, 1},
                                            {Sprite::spr_fade, 0, 0, 1, 0, Color{0, 0, 0}, 0.6},
                                            {Sprite::spr_fade, 0, 0, 0.5, 0, Color{255, 255, 255}, 0.3}});
    EXPECT_LE(d.largest, 2);
}


// A window's OpenGL renderer (Mesa's software rasteriser under the tests' virtual display): the
// backdrop's ready-stretched copy, drawn texel on pixel, must be the picture GL makes by
// stretching the backdrop itself; where the backdrop does not lie on whole pixels, it is
// stretched as before.
class GlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        // The game's window on a 1024-pixel-high display: 1.0875 pixels a field unit.
        window_ = SDL_CreateWindow("shortcuts", 0, 0, 522, 870, SDL_WINDOW_HIDDEN);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
                            : nullptr;
        SDL_RendererInfo info{};
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) != "opengl")
            GTEST_SKIP() << "no OpenGL renderer";
        SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    }

    // Plain SDL on this renderer: the backdrop rasterised as the canvas does, then stretched
    // (filtered, unblended) into a field-sized target at `y` field units down.
    std::vector<std::uint8_t> plain_backdrop(double density, double y) {
        const SpriteInfo& info = sprite_info(Sprite::spr_field);
        const art::Image im = art::render_frame(Sprite::spr_field, 0, density * info.detail);
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, im.width,
                                           im.height);
        SDL_UpdateTexture(t, nullptr, im.rgba.data(), im.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        const int fw = static_cast<int>(std::lround(480 * density)), fh = static_cast<int>(std::lround(800 * density));
        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fw, fh);
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_FRect dest{0, static_cast<float>(y * density), static_cast<float>(info.width * density),
                             static_cast<float>(info.height * density)};
        SDL_RenderCopyF(renderer_, t, nullptr, &dest);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh) * 4);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), fw * 4);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
        SDL_DestroyTexture(t);
        return rgba;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
};

TEST_F(GlWindow, TheBackdropsReadyStretchedCopyIsThePictureGlStretches) {
    SdlCanvas canvas(game_art(), renderer_);
    // Down by whole pixels (the copy), by none, and by a fraction of one (stretched as before).
    for (const double y : {0.0, 20.0 / canvas.density(), 0.37}) {
        SCOPED_TRACE(testing::Message() << "backdrop at y " << y);
        canvas.begin_frame();
        canvas.draw_sprite(Sprite::spr_field, 0, 0, y, 1, 1, 0, white, 1);
        canvas.end_frame();
        std::vector<std::uint8_t> got;
        int w = 0, h = 0;
        ASSERT_TRUE(canvas.read_field(got, w, h));
        const Difference d = compare(got, plain_backdrop(canvas.density(), y));
        // Set off by whole pixels, plain SDL's rectangle lands a hair off them: a level at most.
        EXPECT_LE(d.largest, 1);
    }
}


// One image drawn by the canvas: a negative scale mirrors it.
struct Sprited {
    Sprite sprite;
    int frame;
    double x, y, xscale, yscale, angle;
    Color tint;
    double alpha;
};

TEST_F(GlWindow, ImagesDrawnOnlyWhereTheyShowAreThePictureGlBlends) {
    SdlCanvas canvas(game_art(), renderer_);
    const double density = canvas.density();
    // Images with wide transparent margins (a ring, the first frames of a fireball, a bubble's
    // soft edge), grown, shrunk and placed off whole pixels, tinted and translucent, one cut
    // by the field's edge, over the backdrop.
    const std::vector<Sprited> draws{{Sprite::spr_explosion_g_o, 0, 240.3, 400.7, 1.37, 1.37, 0, white, 1},
                                     {Sprite::spr_explosion_g_o, 2, 101.5, 650.25, 0.61, 0.61, 0, Color{255, 200, 120}, 0.8},
                                     {Sprite::spr_pop_ring, 0, 360.9, 210.2, 1.9, 1.9, 0, white, 0.7},
                                     {Sprite::spr_bubble, 0, 77.7, 120.1, 0.43, 0.43, 0, Color{120, 255, 200}, 1},
                                     {Sprite::spr_bubble, 0, 470.2, 790.6, 1.2, 1.2, 0, white, 0.5}};
    canvas.begin_frame();
    canvas.draw_sprite(Sprite::spr_field, 0, 0, 0, 1, 1, 0, white, 1);
    for (const Sprited& d : draws) canvas.draw_sprite(d.sprite, d.frame, d.x, d.y, d.xscale, d.yscale, 0, d.tint, d.alpha);
    canvas.end_frame();
    std::vector<std::uint8_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas.read_field(got, w, h));

    // Plain SDL: every image whole, its transparent margins blended too.
    std::vector<SDL_Texture*> textures;
    const auto texture = [&](Sprite s, int frame, SDL_BlendMode mode) {
        const art::Image im = art::render_frame(s, frame, density * sprite_info(s).detail);
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, im.width,
                                           im.height);
        SDL_UpdateTexture(t, nullptr, im.rgba.data(), im.width * 4);
        SDL_SetTextureBlendMode(t, mode);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures.push_back(t);
        return t;
    };
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_SetRenderTarget(renderer_, target);
    const SpriteInfo& field = sprite_info(Sprite::spr_field);
    const SDL_FRect all{0, 0, static_cast<float>(field.width * density), static_cast<float>(field.height * density)};
    SDL_RenderCopyF(renderer_, texture(Sprite::spr_field, 0, SDL_BLENDMODE_NONE), nullptr, &all);
    for (const Sprited& d : draws) {
        const SpriteInfo& info = sprite_info(d.sprite);
        SDL_Texture* t = texture(d.sprite, d.frame, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, d.tint.r, d.tint.g, d.tint.b);
        SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(d.alpha * 255)));
        const SDL_FRect dest{static_cast<float>((d.x - info.xorigin * d.xscale) * density),
                             static_cast<float>((d.y - info.yorigin * d.yscale) * density),
                             static_cast<float>(info.width * d.xscale * density),
                             static_cast<float>(info.height * d.yscale * density)};
        SDL_RenderCopyF(renderer_, t, nullptr, &dest);
    }
    std::vector<std::uint8_t> want(got.size());
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, want.data(), w * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    // The same pixels but for the rounding of the smaller rectangles' coordinates: a level or so.
    const Difference d = compare(got, want);
    EXPECT_LE(d.largest, 2);
    EXPECT_EQ(d.pixels_off, 0);
}


// Small images share atlas pages, so that a run of them is one draw: each must still be the
// picture its own texture makes, turned, mirrored, tinted or shrunk, beside its neighbours on
// the page, and again after it has been let go and made anew in another place.
TEST_F(GlWindow, ImagesSharingAPageAreThePicturesOfTheirOwnTextures) {
    SdlCanvas canvas(game_art(), renderer_);
    const double density = canvas.density();
    std::vector<Sprited> draws{{Sprite::spr_bubble, 0, 80.3, 120.6, 1, 1, 0, white, 1},
                               {Sprite::spr_orange_bubble, 0, 300.1, 150.2, 0.8, 0.8, 0, white, 0.9},
                               {Sprite::spr_bomb, 0, 150.5, 420.7, 1.1, 1.1, 33, Color{255, 220, 200}, 1},
                               {Sprite::spr_star, 0, 390.2, 500.4, -1, 1, 0, white, 1},
                               {Sprite::spr_pause, 0, 240, 650.5, 1, -1.3, 0, Color{180, 255, 255}, 0.7}};
    for (int i = 0; i < 12; ++i)
        draws.push_back({i % 2 ? Sprite::spr_pop_ring : Sprite::spr_particle, 0, 40.0 + 37 * i, 740.0 - 9 * i,
                         0.3 + 0.07 * i, 0.3 + 0.07 * i, 0, Color{static_cast<std::uint8_t>(90 + 13 * i), 200, 255},
                         0.5 + 0.04 * i});

    // Plain SDL: each image in a texture of its own.
    const auto plain = [&](const std::vector<Sprited>& list) {
        std::vector<SDL_Texture*> textures;
        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                static_cast<int>(std::lround(480 * density)),
                                                static_cast<int>(std::lround(800 * density)));
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Sprited& d : list) {
            const SpriteInfo& info = sprite_info(d.sprite);
            const art::Image im = art::render_frame(d.sprite, d.frame, density * info.detail);
            SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                               im.width, im.height);
            SDL_UpdateTexture(t, nullptr, im.rgba.data(), im.width * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            SDL_SetTextureColorMod(t, d.tint.r, d.tint.g, d.tint.b);
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(d.alpha * 255)));
            textures.push_back(t);
            const double ax = std::abs(d.xscale), ay = std::abs(d.yscale);
            const double ox = (d.xscale < 0 ? info.width - info.xorigin : info.xorigin) * ax * density;
            const double oy = (d.yscale < 0 ? info.height - info.yorigin : info.yorigin) * ay * density;
            const SDL_FRect dest{static_cast<float>(d.x * density - ox), static_cast<float>(d.y * density - oy),
                                 static_cast<float>(info.width * ax * density),
                                 static_cast<float>(info.height * ay * density)};
            const SDL_FPoint centre{static_cast<float>(ox), static_cast<float>(oy)};
            const int flip = (d.xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d.yscale < 0 ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(renderer_, t, nullptr, &dest, -d.angle, &centre, static_cast<SDL_RendererFlip>(flip));
        }
        int w = 0, h = 0;
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        return rgba;
    };
    const auto drawn = [&](const std::vector<Sprited>& list) {
        canvas.begin_frame();
        for (const Sprited& d : list)
            canvas.draw_sprite(d.sprite, d.frame, d.x, d.y, d.xscale, d.yscale, d.angle, d.tint, d.alpha);
        canvas.end_frame();
        std::vector<std::uint8_t> got;
        int w = 0, h = 0;
        EXPECT_TRUE(canvas.read_field(got, w, h));
        return got;
    };

    Difference d = compare(drawn(draws), plain(draws));
    EXPECT_LE(d.largest, 2);
    EXPECT_EQ(d.pixels_off, 0);

    // Ten seconds of frames without the bubbles: they are let go, and their places on the page
    // go to the images made next (the other bubbles, of the same size), before they come back.
    for (int i = 0; i < 660; ++i) drawn({draws[2]});
    const std::vector<Sprited> after{{Sprite::spr_blue_bubble, 0, 80.3, 120.6, 1, 1, 0, white, 1},
                                     {Sprite::spr_green_bubble, 0, 300.1, 150.2, 0.8, 0.8, 0, white, 0.9},
                                     {Sprite::spr_bubble, 0, 200.7, 300.3, 1.2, 1.2, 0, white, 1},
                                     {Sprite::spr_orange_bubble, 0, 330.2, 620.9, 0.6, 0.6, 0, Color{255, 255, 160}, 1},
                                     draws[2]};
    d = compare(drawn(after), plain(after));
    EXPECT_LE(d.largest, 2);
    EXPECT_EQ(d.pixels_off, 0);
}

}  // namespace
}  // namespace plk
