#pragma once
// A texture owned by its handle, which gives it back to the renderer when it goes.
#include <SDL.h>

#include <memory>

namespace plk {

struct TextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureFree>;

// Every image and target in the format SDL's software renderer blends fastest (several times
// faster than a mixed pair); accelerated renderers take it natively too.
inline constexpr Uint32 texture_format = SDL_PIXELFORMAT_ARGB8888;

// A texture to draw into, blending off, filtered; null on failure.
inline Texture make_target(SDL_Renderer* renderer, int width, int height, Uint32 format = texture_format) {
    Texture t(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height));
    if (t) {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
}

}  // namespace plk
