// What the texture cache holds: a long animation played through keeps only the frames it drew
// lately, while an animation that cycles, and the images of a screen, stay made.
#include <gtest/gtest.h>

#include <SDL.h>

#include "assets/art/art.hpp"
#include "runtime/sdl/texture_cache.hpp"

namespace plk {
namespace {

TEST(TextureCache, ALongAnimationPlayedThroughHoldsOnlyItsLatestFramesAndCyclingOnesStay) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    {
        TextureCache cache(game_art(), renderer, true);
        cache.set_density(2.5);  // where the rainbow's frames too hold as much as a long animation's
        const int fireball = game_art().sprites().info(Sprite::spr_explosion_g_o).frames;
        const int rainbow = game_art().sprites().info(Sprite::spr_life_bubble).frames;
        ASSERT_GE(fireball, 24);
        int most_held = 0;
        // The fireball at its speed of 0.6 frames a game frame, with a life bubble turning beside it.
        for (int f = 0; f * 0.6 < fireball; ++f) {
            cache.next_frame();
            ASSERT_TRUE(cache.art(Sprite::spr_explosion_g_o, static_cast<int>(f * 0.6)));
            ASSERT_TRUE(cache.art(Sprite::spr_life_bubble, (f / 4) % rainbow));
            ASSERT_TRUE(cache.art(Sprite::spr_field, 0));
            most_held = std::max(most_held, cache.frames_held(Sprite::spr_explosion_g_o));
        }
        EXPECT_LE(most_held, 8);
        EXPECT_GT(most_held, 1);
        EXPECT_EQ(cache.frames_held(Sprite::spr_life_bubble), rainbow);
        EXPECT_EQ(cache.frames_held(Sprite::spr_field), 1);
        // Long after it ended, nothing of the fireball is held.
        for (int f = 0; f < 20; ++f) cache.next_frame();
        EXPECT_EQ(cache.frames_held(Sprite::spr_explosion_g_o), 0);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace plk
