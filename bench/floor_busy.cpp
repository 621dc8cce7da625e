// The like-for-like floor of the busy frame: bare SDL2 doing the least a game of bubbles needs
// each frame. A window the size of the game's, SDL_mixer open with one looping sound playing,
// 20 bubble textures (soft-edged, shaded discs at the size the game's bubbles take in that
// window), and 40 sprites a frame drawn scaled, tinted and translucent as they drift, over one
// clear, then presented. With --backdrop it also copies one opaque painted backdrop over the
// whole field first, as any game with a painted background must: the fair floor for the game's
// field. Runs N frames back to back, unpaced, and exits.
//
// usage: floor_busy [--frames N] [--backdrop]
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int texture_count = 20, sprites_per_frame = 40;

// A bubble: a shaded disc with a soft rim and a highlight, transparent outside.
std::vector<Uint8> bubble_pixels(int size, int variant) {
    std::vector<Uint8> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - r, dy = y + 0.5 - r, d = std::hypot(dx, dy);
            const double cover = std::clamp(r - d, 0.0, 1.0);
            const double shade = 0.55 + 0.45 * std::clamp(1 - std::hypot(dx + r / 3, dy + r / 3) / r, 0.0, 1.0);
            Uint8* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
            p[0] = static_cast<Uint8>(std::lround(shade * (120 + variant * 6)));
            p[1] = static_cast<Uint8>(std::lround(shade * (200 - variant * 4)));
            p[2] = static_cast<Uint8>(std::lround(shade * 250));
            p[3] = static_cast<Uint8>(std::lround(cover * (d > r * 0.8 ? 255 : 200)));
        }
    return px;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1;
    bool backdrop = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--backdrop") == 0)
            backdrop = true;
        else {
            std::fprintf(stderr, "usage: floor_busy [--frames N] [--backdrop]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "floor_busy: %s\n", SDL_GetError());
        return 1;
    }
    // The game's mixer set-up, with one looping tone always sounding as its music does.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        std::fprintf(stderr, "floor_busy: %s\n", Mix_GetError());
        return 1;
    }
    Mix_AllocateChannels(32);
    std::vector<Sint16> tone(44100 * 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<Sint16>(3000 * std::sin(static_cast<double>(i / 2) * 2 * M_PI * 220 / 44100));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(tone.data()), static_cast<Uint32>(tone.size() * 2));
    if (chunk) Mix_PlayChannel(-1, chunk, -1);

    SDL_Rect usable{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int h = std::max(400, usable.h * 85 / 100), w = h * 480 / 800;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "floor_busy: %s\n", SDL_GetError());
        return 1;
    }
    int ow = w, oh = h;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    const double density = std::min(ow / 480.0, oh / 800.0);
    // A bubble is 150 field units across.
    const int size = std::max(8, static_cast<int>(std::lround(150 * density)));
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < texture_count; ++i) {
        const std::vector<Uint8> px = bubble_pixels(size, i);
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size, size);
        SDL_UpdateTexture(t, nullptr, px.data(), size * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures.push_back(t);
    }
    // The field letterboxed in the window, painted with a vertical gradient and faint rings.
    const int field_w = static_cast<int>(std::lround(480 * density)), field_h = static_cast<int>(std::lround(800 * density));
    const SDL_FRect field{static_cast<float>((ow - field_w) / 2), static_cast<float>((oh - field_h) / 2),
                          static_cast<float>(field_w), static_cast<float>(field_h)};
    SDL_Texture* painted = nullptr;
    if (backdrop) {
        std::vector<Uint8> px(static_cast<std::size_t>(field_w) * static_cast<std::size_t>(field_h) * 4);
        for (int y = 0; y < field_h; ++y)
            for (int x = 0; x < field_w; ++x) {
                Uint8* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(field_w) + static_cast<std::size_t>(x)) * 4];
                const double t = static_cast<double>(y) / field_h, ring = 0.5 + 0.5 * std::sin(std::hypot(x - field_w / 2.0, y - field_h / 3.0) / 9);
                p[0] = static_cast<Uint8>(std::lround(20 + 30 * t + 6 * ring));
                p[1] = static_cast<Uint8>(std::lround(30 + 50 * t + 6 * ring));
                p[2] = static_cast<Uint8>(std::lround(70 + 90 * t));
                p[3] = 255;
            }
        painted = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, field_w, field_h);
        SDL_UpdateTexture(painted, nullptr, px.data(), field_w * 4);
    }
    for (int f = 0; f < frames; ++f) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        SDL_SetRenderDrawColor(renderer, 20, 30, 60, 255);
        SDL_RenderClear(renderer);
        if (painted) SDL_RenderCopyF(renderer, painted, nullptr, &field);
        for (int i = 0; i < sprites_per_frame; ++i) {
            SDL_Texture* t = textures[static_cast<std::size_t>(i % texture_count)];
            const double scale = 0.4 + 0.5 * ((i * 7) % 10) / 10.0;
            const double s = size * scale;
            const double x = std::fmod(i * 97.0 + f * (1 + i % 3), ow + s) - s;
            const double y = std::fmod(i * 53.0 + f * (2 + i % 4), oh + s) - s;
            SDL_SetTextureColorMod(t, static_cast<Uint8>(180 + i * 2), static_cast<Uint8>(255 - i * 3), 230);
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(150 + (i * 11) % 100));
            const SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(s), static_cast<float>(s)};
            SDL_RenderCopyF(renderer, t, nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
    }
    Mix_HaltChannel(-1);
    if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    if (painted) SDL_DestroyTexture(painted);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
