// Preloaded into a program under measurement: writes the monotonic time of its first
// SDL_RenderPresent to the file named by PLK_PRESENT_FILE, then presents as usual.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool first = true;
    real(renderer);
    if (!first) return;
    first = false;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (const char* path = std::getenv("PLK_PRESENT_FILE"))
        if (FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "%.9f\n", static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9);
            std::fclose(f);
        }
}
