// frame: CPU time per rendered frame of the busiest moment of the busy replay, drawn through
// the desktop drawing code (SdlCanvas over SDL's software renderer, into its off-screen field
// target). The frame's SDL draw calls are written out so that bench/floor_frame draws the same
// quads with bare SDL2.
//
// plinkora-bench is linked with --wrap for the SDL calls that put pixels down, so the calls
// the canvas makes can be listed exactly.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "app/sim_runner.hpp"
#include "bench/bench.hpp"
#include "bench/capture_canvas.hpp"
#include "assets/art/art.hpp"
#include "runtime/sdl/sdl_canvas.hpp"
#include "runtime/sdl/software_canvas.hpp"

namespace {

FILE* quad_log = nullptr;
std::string pixel_prefix;  // each listed texture's pixels go to PREFIX<id>.pixels
std::map<SDL_Texture*, int> texture_ids;
struct Pixels {
    Uint32 format = 0;
    int pitch = 0;
    std::vector<Uint8> bytes;
};
std::map<SDL_Texture*, Pixels> uploaded;
int quads = 0, fills = 0;

int texture_id(SDL_Texture* t) {
    const auto it = texture_ids.find(t);
    if (it != texture_ids.end()) return it->second;
    const int id = static_cast<int>(texture_ids.size());
    texture_ids[t] = id;
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    const auto up = uploaded.find(t);
    std::fprintf(quad_log, "tex %d %d %d %s\n", id, w, h,
                 up == uploaded.end() ? "none" : SDL_GetPixelFormatName(up->second.format));
    if (up != uploaded.end())
        if (FILE* f = std::fopen((pixel_prefix + std::to_string(id) + ".pixels").c_str(), "wb")) {
            // Rows of the image as uploaded, packed.
            const std::size_t row = static_cast<std::size_t>(w) * 4;
            for (int y = 0; y < h; ++y)
                std::fwrite(up->second.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(up->second.pitch),
                            1, row, f);
            std::fclose(f);
        }
    return id;
}

void log_copy(const char* op, SDL_Texture* t, const SDL_FRect* dst, double angle, const SDL_FPoint* centre,
              int flip) {
    ++quads;
    if (!quad_log || !t) return;
    const int id = texture_id(t);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &a);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    const SDL_FRect d = dst ? *dst : SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)};
    std::fprintf(quad_log, "%s %d %.3f %.3f %.3f %.3f %.4f %.3f %.3f %d %u %u %u %u\n", op, id, d.x, d.y, d.w, d.h,
                 angle, centre ? centre->x : d.w / 2, centre ? centre->y : d.h / 2, flip, r, g, b, a);
}

}  // namespace

extern "C" {
int __real_SDL_RenderCopyF(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);
int __real_SDL_RenderCopyExF(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                             const SDL_FPoint*, SDL_RendererFlip);
int __real_SDL_RenderFillRectF(SDL_Renderer*, const SDL_FRect*);
int __real_SDL_UpdateTexture(SDL_Texture*, const SDL_Rect*, const void*, int);

// Whole-texture uploads are kept, so that the floor can draw the very same pixels.
int __wrap_SDL_UpdateTexture(SDL_Texture* t, const SDL_Rect* rect, const void* pixels, int pitch) {
    int w = 0, h = 0;
    Uint32 format = 0;
    SDL_QueryTexture(t, &format, nullptr, &w, &h);
    if (!rect && pixels && pitch > 0) {
        Pixels& p = uploaded[t];
        p.format = format;
        p.pitch = pitch;
        const Uint8* from = static_cast<const Uint8*>(pixels);
        p.bytes.assign(from, from + static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h));
    }
    return __real_SDL_UpdateTexture(t, rect, pixels, pitch);
}

int __wrap_SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    log_copy("copy", t, dst, 0, nullptr, 0);
    return __real_SDL_RenderCopyF(r, t, src, dst);
}
int __wrap_SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                             const SDL_FPoint* centre, SDL_RendererFlip flip) {
    log_copy("copyex", t, dst, angle, centre, static_cast<int>(flip));
    return __real_SDL_RenderCopyExF(r, t, src, dst, angle, centre, flip);
}
int __wrap_SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
    ++fills;
    if (quad_log && rect) {
        Uint8 cr = 0, cg = 0, cb = 0, ca = 0;
        SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
        std::fprintf(quad_log, "fill %.3f %.3f %.3f %.3f %u %u %u %u\n", rect->x, rect->y, rect->w, rect->h, cr, cg, cb,
                     ca);
    }
    return __real_SDL_RenderFillRectF(r, rect);
}
}

namespace plkbench {
namespace {

// The frame drawn whole: the canvas keeps a frame's draws and draws them when it is shown,
// leaving out a present of the very picture shown already, which each replay of one frame is.
void draw(const std::vector<DrawCall>& busiest, plk::SdlCanvas& canvas) {
    replay(busiest, canvas);
    canvas.picture_lost();
    canvas.present();
}

}  // namespace

// frame REPLAY FRAMES QUADS_OUT ITERATIONS [FRAME]: the busiest frame of a run, or frame FRAME
// of the replay; prints
// `cpu_us_per_frame frame_index sprite_calls particles texts rects sdl_quads sdl_fills`.
int frame(const std::vector<std::string>& args) {
    if (args.size() < 4) return 2;
    const std::uint64_t frames = std::stoull(args[1]);
    const int iterations = std::stoi(args[3]);
    const std::int64_t chosen = args.size() > 4 ? std::stoll(args[4]) : -1;
    plk::SimConfig config;
    if (!load_replay(args[0], config.script)) return 1;
    auto capture_owned = std::make_unique<CaptureCanvas>();
    CaptureCanvas* capture = capture_owned.get();
    config.image_canvas = std::move(capture_owned);
    plk::Simulation sim(std::move(config));

    std::vector<DrawCall> busiest;
    std::uint64_t busiest_frame = 0;
    int best = -1, best_particles = 0, best_texts = 0, best_rects = 0, best_sprites = 0;
    for (std::uint64_t f = 0; f < frames; ++f) {
        sim.step();
        if (chosen >= 0 ? static_cast<std::int64_t>(f) != chosen : !sim.game().exists(plk::Kind::controller))
            continue;  // a moment of a run
        int particles = 0, texts = 0, rects = 0, sprites = 0, quads_estimate = 0;
        for (const DrawCall& c : capture->calls()) {
            if (c.type == DrawCall::Type::sprite) {
                ++sprites;
                ++quads_estimate;
                if (c.sprite == plk::Sprite::spr_particle) ++particles;
            } else if (c.type == DrawCall::Type::rect) {
                ++rects;
                ++quads_estimate;
            } else {
                ++texts;
                quads_estimate += static_cast<int>(c.text.size());
            }
        }
        if (quads_estimate > best) {
            best = quads_estimate;
            busiest = capture->calls();
            busiest_frame = f;
            best_particles = particles;
            best_texts = texts;
            best_rects = rects;
            best_sprites = sprites;
        }
    }
    if (best < 0) {
        std::cerr << "plinkora-bench: the replay has no run\n";
        return 1;
    }

    std::unique_ptr<plk::ImageCanvas> owned = plk::make_software_canvas(plk::game_art(), 1);
    if (!owned) {
        std::cerr << "plinkora-bench: no software renderer: " << SDL_GetError() << "\n";
        return 1;
    }
    plk::SdlCanvas& canvas = static_cast<plk::SdlCanvas&>(*owned);
    for (int i = 0; i < 5; ++i) draw(busiest, canvas);  // rasterises the art it needs
    quad_log = std::fopen(args[2].c_str(), "w");
    pixel_prefix = args[2] + ".tex";
    if (!quad_log) {
        std::cerr << "plinkora-bench: cannot write " << args[2] << "\n";
        return 1;
    }
    quads = fills = 0;
    draw(busiest, canvas);
    std::fclose(quad_log);
    quad_log = nullptr;
    const int frame_quads = quads, frame_fills = fills;

    const double c0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < iterations; ++i) draw(busiest, canvas);
    const double c1 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    std::printf("%.2f %llu %d %d %d %d %d %d\n", (c1 - c0) / iterations * 1e6,
                static_cast<unsigned long long>(busiest_frame), best_sprites, best_particles, best_texts, best_rects,
                frame_quads, frame_fills);
    if (const char* shot = std::getenv("PLK_BENCH_SHOT")) canvas.save_png(shot);
    return 0;
}

}  // namespace plkbench
