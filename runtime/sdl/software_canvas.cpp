#include "runtime/sdl/software_canvas.hpp"

#include <SDL.h>

#include <cmath>

#include "runtime/color.hpp"
#include "runtime/sdl/sdl_canvas.hpp"

namespace plk {

std::unique_ptr<ImageCanvas> make_software_canvas(const ArtSource& art, double density) {
    if (!(density > 0) || density > 8) return nullptr;
    const int w = static_cast<int>(std::lround(view_width * density));
    const int h = static_cast<int>(std::lround(view_height * density));
    // The software renderer needs no video subsystem, so this works with no display at all.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlCanvas>(art, renderer, surface);
}

}  // namespace plk
