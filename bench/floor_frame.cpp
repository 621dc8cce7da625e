// The floor of the frame benchmark: bare SDL2 drawing the quads of the game's busiest frame
// (as plinkora-bench listed them: same textures, sizes, destinations, angles, tints and
// opacities; a plain copy where the quad neither turns nor mirrors) with SDL's software renderer into an off-screen 480 x 800 target,
// as the game's canvas does. Prints the CPU microseconds per frame.
//
// usage: floor_frame QUADS ITERATIONS
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Quad {
    bool fill = false;
    int texture = 0;
    SDL_FRect dst{};
    double angle = 0;
    SDL_FPoint centre{};
    int flip = 0;
    Uint8 r = 255, g = 255, b = 255, a = 255;
};

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A soft-edged disc, like most of the game's art: transparent corners, opaque middle.
// Textures hold the game's own pixels when plinkora-bench saved them (so that SDL's blitters
// meet the same transparent and opaque runs), otherwise a soft-edged disc.
SDL_Texture* make_texture(SDL_Renderer* renderer, int w, int h, Uint32 format, const std::string& pixels_file,
                          Uint32 pixels_format) {
    std::vector<Uint8> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::ifstream in(pixels_file, std::ios::binary);
    if (in && pixels_format != SDL_PIXELFORMAT_UNKNOWN &&
        in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()))) {
        std::vector<Uint8> converted(px.size());
        SDL_ConvertPixels(w, h, pixels_format, px.data(), w * 4, format, converted.data(), w * 4);
        px.swap(converted);
    } else {
        const double cx = w / 2.0, cy = h / 2.0, rad = std::min(w, h) / 2.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double d = std::hypot((x + 0.5 - cx) / (w / 2.0), (y + 0.5 - cy) / (h / 2.0)) * rad;
                const double cover = std::clamp(rad - d, 0.0, 1.0);
                Uint8* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = static_cast<Uint8>(80 + x % 170);
                p[1] = static_cast<Uint8>(120 + y % 130);
                p[2] = 200;
                p[3] = static_cast<Uint8>(std::lround(cover * 255));
            }
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: floor_frame QUADS ITERATIONS\n");
        return 2;
    }
    const int iterations = std::atoi(argv[2]);
    // The floor keeps every texture and the target in ARGB8888, the format SDL's software
    // renderer blends fastest. PLK_FLOOR_FORMAT=mixed uses RGBA32 textures on an RGBA8888
    // target instead, to show what a mixed pair costs.
    const char* mode = std::getenv("PLK_FLOOR_FORMAT");
    const bool mixed = mode && std::string(mode) == "mixed";
    const Uint32 texture_format = mixed ? Uint32{SDL_PIXELFORMAT_RGBA32} : Uint32{SDL_PIXELFORMAT_ARGB8888};
    const Uint32 target_format = mixed ? Uint32{SDL_PIXELFORMAT_RGBA8888} : Uint32{SDL_PIXELFORMAT_ARGB8888};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "floor_frame: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<SDL_Texture*> textures;
    std::vector<Quad> quads;
    std::ifstream in(argv[1]);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string op;
        s >> op;
        Quad q;
        unsigned r = 0, g = 0, b = 0, a = 0;
        if (op == "tex") {
            int id = 0, w = 0, h = 0;
            std::string format_name;
            s >> id >> w >> h >> format_name;
            Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
            for (Uint32 f : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA8888,
                             SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_BGRA8888})
                if (format_name == SDL_GetPixelFormatName(f)) format = f;
            textures.resize(static_cast<std::size_t>(id) + 1, nullptr);
            textures[static_cast<std::size_t>(id)] =
                make_texture(renderer, w, h, texture_format,
                             std::string(argv[1]) + ".tex" + std::to_string(id) + ".pixels", format);
            continue;
        } else if (op == "copy" || op == "copyex") {
            s >> q.texture >> q.dst.x >> q.dst.y >> q.dst.w >> q.dst.h >> q.angle >> q.centre.x >> q.centre.y >> q.flip >>
                r >> g >> b >> a;
        } else if (op == "fill") {
            q.fill = true;
            s >> q.dst.x >> q.dst.y >> q.dst.w >> q.dst.h >> r >> g >> b >> a;
        } else {
            continue;
        }
        q.r = static_cast<Uint8>(r);
        q.g = static_cast<Uint8>(g);
        q.b = static_cast<Uint8>(b);
        q.a = static_cast<Uint8>(a);
        quads.push_back(q);
    }
    if (quads.empty()) {
        std::fprintf(stderr, "floor_frame: no quads in %s\n", argv[1]);
        return 1;
    }
    SDL_Texture* target = SDL_CreateTexture(renderer, target_format, SDL_TEXTUREACCESS_TARGET, 480, 800);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);

    auto draw = [&] {
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Quad& q : quads) {
            if (q.fill) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer, q.r, q.g, q.b, q.a);
                SDL_RenderFillRectF(renderer, &q.dst);
                continue;
            }
            SDL_Texture* t = textures[static_cast<std::size_t>(q.texture)];
            SDL_SetTextureColorMod(t, q.r, q.g, q.b);
            SDL_SetTextureAlphaMod(t, q.a);
            // The least a bare program needs: a plain copy unless the quad turns or mirrors.
            if (q.angle != 0 || q.flip != 0)
                SDL_RenderCopyExF(renderer, t, nullptr, &q.dst, q.angle, &q.centre, static_cast<SDL_RendererFlip>(q.flip));
            else
                SDL_RenderCopyF(renderer, t, nullptr, &q.dst);
        }
        SDL_SetRenderTarget(renderer, nullptr);
    };
    for (int i = 0; i < 5; ++i) draw();
    const double c0 = cpu_seconds();
    for (int i = 0; i < iterations; ++i) draw();
    const double c1 = cpu_seconds();
    std::printf("%.2f %zu\n", (c1 - c0) / iterations * 1e6, quads.size());
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
}
