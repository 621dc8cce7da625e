// Preloaded into a program to photograph its real window: just before the Nth
// SDL_RenderPresent (N from PLK_SHOT_PRESENT) reads back what the renderer drew into the window
// and writes it to PLK_SHOT_FILE as a binary PPM, then presents as usual.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static long count = 0;
    static const long wanted = std::getenv("PLK_SHOT_PRESENT") ? std::atol(std::getenv("PLK_SHOT_PRESENT")) : -1;
    if (++count == wanted)
        if (const char* path = std::getenv("PLK_SHOT_FILE")) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer, &w, &h);
            std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
            if (w > 0 && h > 0 && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) == 0)
                if (FILE* f = std::fopen(path, "wb")) {
                    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
                    std::fwrite(rgb.data(), 1, rgb.size(), f);
                    std::fclose(f);
                }
        }
    real(renderer);
}
