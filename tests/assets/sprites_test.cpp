// The sprite table and the pixels drawn for it agree, and every image has something to see.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/art/art.hpp"
#include "assets/art/recipes.hpp"
#include "runtime/sprite.hpp"

namespace plk {
namespace {

bool invisible(Sprite s) { return s == Sprite::none || s == Sprite::spr_counter; }

double coverage(const art::Image& img) {
    double sum = 0;
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) sum += img.rgba[i];
    return sum / 255.0 / (img.width * img.height);
}

TEST(SpriteTable, EveryEntryIsSane) {
    for (int i = 0; i < sprite_count; ++i) {
        const Sprite s = static_cast<Sprite>(i);
        const SpriteInfo& info = sprite_info(s);
        SCOPED_TRACE(std::string(name_of(s)));
        EXPECT_EQ(info.id, s);
        EXPECT_GE(info.frames, 1);
        EXPECT_GT(info.width, 0);
        EXPECT_GT(info.height, 0);
        EXPECT_GE(info.xorigin, 0);
        EXPECT_LE(info.xorigin, info.width);
        EXPECT_GE(info.yorigin, 0);
        EXPECT_LE(info.yorigin, info.height);
        EXPECT_GE(info.left, 0);
        EXPECT_GE(info.top, 0);
        EXPECT_LT(info.left, info.right);
        EXPECT_LT(info.top, info.bottom);
        EXPECT_LE(info.right, info.width);
        EXPECT_LE(info.bottom, info.height);
    }
}

TEST(SpriteTable, FrameCountsTheGameRelieson) {
    const std::pair<Sprite, int> expected[] = {
        {Sprite::spr_bubble, 4}, {Sprite::spr_orange_bubble, 4}, {Sprite::spr_blue_bubble, 4},
        {Sprite::spr_yellow_bubble, 4}, {Sprite::spr_green_bubble, 4}, {Sprite::spr_bomb, 5},
        {Sprite::spr_bomb_detonator, 1}, {Sprite::spr_numbers, 4}, {Sprite::spr_share_button, 3},
        {Sprite::spr_sound_controller_on, 2}, {Sprite::spr_tutorial, 10},  // nine pages and the one past the last
        {Sprite::spr_pause, 2},
        {Sprite::spr_restart, 2}, {Sprite::spr_play_button, 2}, {Sprite::spr_forward_button, 2},
        {Sprite::spr_back_button, 2},
        // Font strips: the digits, '0'..'T', '+'..'5', and the 42-character letter map.
        {Sprite::spr_font_score, 10}, {Sprite::spr_font_life, 10}, {Sprite::spr_font_card, 'T' - '0' + 1},
        {Sprite::spr_font_label, '5' - '+' + 1}, {Sprite::spr_font_label_life, '5' - '+' + 1},
        {Sprite::spr_font_letters, 42},
    };
    for (const auto& [s, frames] : expected) EXPECT_EQ(sprite_info(s).frames, frames) << name_of(s);
}

TEST(SpriteTable, GrowingBubblesSpanAThirdOfTheField) {
    for (Sprite s : {Sprite::spr_bubble, Sprite::spr_orange_bubble, Sprite::spr_blue_bubble,
                     Sprite::spr_yellow_bubble, Sprite::spr_green_bubble, Sprite::spr_life_bubble}) {
        const SpriteInfo& info = sprite_info(s);
        EXPECT_EQ(info.width, 150);
        EXPECT_EQ(info.height, 150);
        EXPECT_EQ(info.xorigin, 75);
        EXPECT_EQ(info.yorigin, 75);
        EXPECT_EQ(info.shape, Shape::ellipse);
    }
    // The game-ending explosion lasts about a second at 0.6 frames a frame and 60 frames a second.
    EXPECT_NEAR(sprite_info(Sprite::spr_explosion_g_o).frames / 0.6 / 60, 1.0, 0.2);
}

TEST(RenderFrame, SizeFollowsDensityAndEveryFrameShowsSomething) {
    for (int i = 0; i < sprite_count; ++i) {
        const Sprite s = static_cast<Sprite>(i);
        const SpriteInfo& info = sprite_info(s);
        SCOPED_TRACE(std::string(name_of(s)));
        for (double density : {1.0, 2.0}) {
            for (int f = 0; f < info.frames; ++f) {
                // Density 2 is checked on the first frame only, to keep the suite quick.
                if (density == 2 && f > 0) break;
                const art::Image img = art::render_frame(s, f, density);
                ASSERT_EQ(img.width, static_cast<int>(std::ceil(info.width * density)));
                ASSERT_EQ(img.height, static_cast<int>(std::ceil(info.height * density)));
                ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width) * img.height * 4);
                if (!invisible(s) && !(s == Sprite::spr_font_letters && f == 40)) {
                    EXPECT_GT(coverage(img), 0.002) << "frame " << f << " density " << density;
                }
            }
        }
    }
}

TEST(RenderFrame, PressedFramesDifferFromNormalOnes) {
    for (Sprite s : {Sprite::spr_pause, Sprite::spr_restart, Sprite::spr_play_button, Sprite::spr_main_button,
                     Sprite::spr_share_button, Sprite::spr_sound_controller_on, Sprite::spr_back_button}) {
        EXPECT_NE(art::render_frame(s, 0, 1).rgba, art::render_frame(s, 1, 1).rgba) << name_of(s);
    }
    EXPECT_NE(art::render_frame(Sprite::spr_share_button, 1, 1).rgba, art::render_frame(Sprite::spr_share_button, 2, 1).rgba);
}

TEST(RenderFrame, ArmourFramesAddShellsOutsideTheBubble) {
    // The outer band (radius 62..75) gains ink with every armour layer.
    for (Sprite s : {Sprite::spr_bubble, Sprite::spr_green_bubble}) {
        double previous = -1;
        for (int armour = 0; armour < 4; ++armour) {
            const art::Image img = art::render_frame(s, armour, 1);
            double ink = 0;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    const double d = std::hypot(x + 0.5 - 75, y + 0.5 - 75);
                    if (d > 62 && d < 75) ink += img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3];
                }
            EXPECT_GT(ink, previous) << name_of(s) << " armour " << armour;
            previous = ink;
        }
    }
}

// Luminance only, as a player who cannot tell the colours apart would see it.
std::vector<double> grey(const art::Image& img) {
    std::vector<double> g(static_cast<std::size_t>(img.width) * img.height);
    for (std::size_t i = 0; i < g.size(); ++i) {
        const std::uint8_t* p = &img.rgba[i * 4];
        g[i] = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) * p[3] / 255.0;
    }
    return g;
}

TEST(RenderFrame, GrowingKindsDifferWithoutColour) {
    const Sprite kinds[] = {Sprite::spr_bubble, Sprite::spr_orange_bubble, Sprite::spr_blue_bubble,
                            Sprite::spr_yellow_bubble, Sprite::spr_green_bubble};
    // Normalise each image's luminance so that only the pattern of its marks counts, and
    // compare the central area where the point marks are.
    std::vector<std::vector<double>> marks;
    for (Sprite s : kinds) {
        const art::Image img = art::render_frame(s, 0, 1);
        const std::vector<double> g = grey(img);
        std::vector<double> centre;
        for (int y = 40; y < 110; ++y)
            for (int x = 40; x < 110; ++x) centre.push_back(g[static_cast<std::size_t>(y) * img.width + x]);
        double mean = 0;
        for (double v : centre) mean += v;
        mean /= static_cast<double>(centre.size());
        for (double& v : centre) v = v > mean + 40 ? 1 : 0;  // the bright marks
        marks.push_back(centre);
    }
    for (std::size_t a = 0; a < marks.size(); ++a)
        for (std::size_t b = a + 1; b < marks.size(); ++b) {
            double differ = 0;
            for (std::size_t i = 0; i < marks[a].size(); ++i) differ += std::abs(marks[a][i] - marks[b][i]);
            EXPECT_GT(differ, 60) << name_of(kinds[a]) << " vs " << name_of(kinds[b]);
        }
}

TEST(RenderFrame, IsDeterministic) {
    for (Sprite s : {Sprite::spr_tittle_background, Sprite::spr_explosion_g_o, Sprite::spr_font_card})
        EXPECT_EQ(art::render_frame(s, 3, 1).rgba, art::render_frame(s, 3, 1).rgba) << name_of(s);
}

}  // namespace
}  // namespace plk

// Big images are made band by band (all at once, or a band a step for a backend that spreads
// them over its frames); every band must see exactly what one pass over the whole image would
// draw there, at the edges of shapes, texts and composed pictures alike.
TEST(RenderFrame, BandsGiveTheSamePixelsAsOnePass) {
    for (plk::Sprite s : {plk::Sprite::spr_tittle_background, plk::Sprite::spr_field,
                          plk::Sprite::spr_publisher, plk::Sprite::spr_game_over,
                          plk::Sprite::spr_tutorial, plk::Sprite::spr_title, plk::Sprite::spr_misc}) {
        for (double density : {1.0, 2.0, 2.4375}) {
            const plk::SpriteInfo& info = plk::sprite_info(s);
            plk::art::Raster whole(info.width, info.height, density);
            plk::art::draw_recipe(whole, s, 1 % info.frames);
            const plk::art::Image one = whole.to_image();
            const plk::art::Image banded = plk::art::render_frame(s, 1 % info.frames, density);
            ASSERT_EQ(banded.width, one.width);
            ASSERT_EQ(banded.height, one.height);
            EXPECT_TRUE(banded.rgba == one.rgba) << plk::name_of(s) << " at density " << density;
            // Step by step, with other images made between the steps.
            const auto maker = plk::game_art().frame_maker(s, 1 % info.frames, density);
            int steps = 1;
            for (; !maker->step(); ++steps) plk::art::render_frame(plk::Sprite::spr_title, 0, 1);
            EXPECT_GT(steps, 1) << plk::name_of(s) << ": big enough for more than one band";
            EXPECT_TRUE(maker->take().rgba == one.rgba) << plk::name_of(s) << " in steps at density " << density;
        }
    }
}
