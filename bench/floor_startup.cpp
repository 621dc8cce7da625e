// The floor of the startup and memory benchmarks: bare SDL2 opening a window the size of the
// game's, making 20 textures, drawing them and presenting; once, or N times with --frames N.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    int frames = 1;
    // Any other arguments leave one frame, and a count that is not a number reads as 0 and is
    // raised to 1.
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) frames = std::max(1, std::atoi(argv[2]));
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "floor_startup: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect usable{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The height comes first and the width follows at 480:800. A usable height of 1024 gives 870
    // by 522.
    const int h = std::max(400, usable.h * 85 / 100), w = h * 480 / 800;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // A failed window skips the renderer, so the single null check below covers both.
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "floor_startup: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<SDL_Texture*> textures;
    std::vector<Uint8> px(128 * 128 * 4);
    for (int i = 0; i < 20; ++i) {
        // The cast wraps at 256, so k = 40 in texture 0 stores 280 as 24. Alpha varies along with
        // the colours, which gives blending partly transparent pixels to work on.
        for (std::size_t k = 0; k < px.size(); ++k) px[k] = static_cast<Uint8>(k * 7 + i * 13);
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 128, 128);
        // The upload copies the pixels, so the one buffer can be refilled for the next texture.
        SDL_UpdateTexture(t, nullptr, px.data(), 128 * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    for (int f = 0; f < frames; ++f) {
        SDL_Event ev;
        // Empties the event queue each frame without acting on it, so a close request does not cut
        // the run short.
        while (SDL_PollEvent(&ev)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < 20; ++i) {
            // Four columns by five rows: texture 19 lands at 360, 600. Columns are 120 apart and
            // tiles 128 wide, so neighbours in a row overlap by 8.
            const SDL_Rect dst{(i % 4) * 120, (i / 4) * 150, 128, 128};
            SDL_RenderCopy(renderer, textures[static_cast<std::size_t>(i)], nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
    }
    // Textures go before their renderer, because destroying the renderer frees its textures and
    // would leave these pointers dangling.
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
