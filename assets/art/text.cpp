#include "assets/art/text.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
#pragma GCC diagnostic pop

namespace plk::art {
namespace {

struct Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

Face load_face(const std::string& path, int index) {
    Face f;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return f;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (size > 0) {
        f.data.resize(static_cast<std::size_t>(size));
        if (std::fread(f.data.data(), 1, f.data.size(), file) == f.data.size()) {
            const int offset = stbtt_GetFontOffsetForIndex(f.data.data(), index);
            f.ok = offset >= 0 && stbtt_InitFont(&f.info, f.data.data(), offset) != 0;
        }
    }
    std::fclose(file);
    return f;
}

float em_scale(const stbtt_fontinfo* fi, float em_pixels) { return stbtt_ScaleForMappingEmToPixels(fi, em_pixels); }

// Pen positions of each character, in local units, from pen 0.
struct Placed {
    int codepoint;
    float x;
};
std::vector<Placed> lay_out(const stbtt_fontinfo* fi, std::string_view text, float em, float* advance) {
    std::vector<Placed> out;
    const float s = em_scale(fi, em);
    float pen = 0;
    int prev = 0;
    for (char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        if (prev) pen += static_cast<float>(stbtt_GetCodepointKernAdvance(fi, prev, c)) * s;
        out.push_back({c, pen});
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(fi, c, &adv, &lsb);
        pen += static_cast<float>(adv) * s;
        prev = c;
    }
    if (advance) *advance = pen;
    return out;
}

// Distance (pixels) from each pixel to the inked area, by a two-pass chamfer sweep seeded
// from the coverage, so an outline of any width costs the same.
std::vector<float> distance_outside(const std::vector<float>& cov, int w, int h) {
    constexpr float inf = std::numeric_limits<float>::max() / 4;
    constexpr float diag = 1.41421356f;
    std::vector<float> d(cov.size());
    for (std::size_t i = 0; i < cov.size(); ++i) d[i] = cov[i] > 0 ? std::max(0.f, 0.5f - cov[i]) : inf;
    auto at = [&](int x, int y) -> float& { return d[static_cast<std::size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + 1);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + 1);
                if (x > 0) v = std::min(v, at(x - 1, y - 1) + diag);
                if (x + 1 < w) v = std::min(v, at(x + 1, y - 1) + diag);
            }
            at(x, y) = v;
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            float v = at(x, y);
            if (x + 1 < w) v = std::min(v, at(x + 1, y) + 1);
            if (y + 1 < h) {
                v = std::min(v, at(x, y + 1) + 1);
                if (x + 1 < w) v = std::min(v, at(x + 1, y + 1) + diag);
                if (x > 0) v = std::min(v, at(x - 1, y + 1) + diag);
            }
            at(x, y) = v;
        }
    return d;
}

}  // namespace

namespace {

std::string& data_dir_font() {
    static std::string path;
    return path;
}

}  // namespace

void set_font_path(std::string path) { data_dir_font() = std::move(path); }

std::string font_path() {
    if (const char* env = std::getenv("PLINKORA_FONT"); env && *env) return env;
    if (!data_dir_font().empty()) return data_dir_font();
    std::error_code ec;
    const std::string installed = std::string(PLINKORA_DATA_DIR) + "/fonts/Comfortaa-Bold.ttf";
    if (std::filesystem::exists(PLINKORA_FONT_PATH, ec)) return PLINKORA_FONT_PATH;
    if (std::filesystem::exists(installed, ec)) return installed;
    return PLINKORA_FONT_PATH;
}

const stbtt_fontinfo* face() {
    static const Face f = load_face(font_path(), 0);
    return f.ok ? &f.info : nullptr;
}

const stbtt_fontinfo* face_from_file(const FaceFile& file) {
    // Read once each; a few faces at most over a launch, kept for it.
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;
    std::lock_guard lock(mutex);
    auto& slot = faces[{file.path, file.index}];
    if (!slot) slot = std::make_unique<Face>(load_face(file.path, file.index));
    return slot->ok ? &slot->info : nullptr;
}

TextExtent measure_text(std::string_view text, float em) {
    TextExtent e;
    const stbtt_fontinfo* fi = face();
    if (!fi) return e;
    const float s = em_scale(fi, em);
    e.left = e.top = std::numeric_limits<float>::max();
    e.right = e.bottom = std::numeric_limits<float>::lowest();
    for (const Placed& p : lay_out(fi, text, em, &e.advance)) {
        int x0, y0, x1, y1;
        if (!stbtt_GetCodepointBox(fi, p.codepoint, &x0, &y0, &x1, &y1)) continue;
        e.empty = false;
        e.left = std::min(e.left, p.x + static_cast<float>(x0) * s);
        e.right = std::max(e.right, p.x + static_cast<float>(x1) * s);
        e.top = std::min(e.top, -static_cast<float>(y1) * s);
        e.bottom = std::max(e.bottom, -static_cast<float>(y0) * s);
    }
    if (e.empty) e.left = e.right = e.top = e.bottom = 0;
    return e;
}

void draw_text(Raster& r, std::string_view text, float x, float baseline, float em, const TextStyle& st) {
    const stbtt_fontinfo* fi = face();
    if (!fi || text.empty()) return;
    const float ds = r.dev_scale();
    const float s = em_scale(fi, em * ds);
    const std::vector<Placed> glyphs = lay_out(fi, text, em, nullptr);
    const float outline_px = st.outline_width * ds;
    const float shadow_px = st.shadow_dy * ds;
    const int pad = static_cast<int>(std::ceil(outline_px + std::abs(shadow_px))) + 2;

    // Device-pixel boxes of every glyph, then one mask over their union.
    const float bx = r.dev_x(x), by = r.dev_y(baseline);
    int mx0 = std::numeric_limits<int>::max(), my0 = mx0, mx1 = std::numeric_limits<int>::min(), my1 = mx1;
    struct Box4 { int x0, y0, x1, y1; float sx; int ox; };
    std::vector<Box4> boxes;
    for (const Placed& p : glyphs) {
        const float gx = bx + p.x * ds;
        const int ox = static_cast<int>(std::floor(gx));
        const float sx = gx - static_cast<float>(ox);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(fi, p.codepoint, s, s, sx, 0, &x0, &y0, &x1, &y1);
        boxes.push_back({x0, y0, x1, y1, sx, ox});
        if (x1 <= x0 || y1 <= y0) continue;
        mx0 = std::min(mx0, ox + x0), mx1 = std::max(mx1, ox + x1);
        my0 = std::min(my0, y0), my1 = std::max(my1, y1);
    }
    if (mx1 <= mx0) return;
    const int base_y = static_cast<int>(std::floor(by));
    const float sy = by - static_cast<float>(base_y);
    my0 -= 1, my1 += 1;  // room for the sub-pixel vertical shift
    const int ox0 = mx0 - pad, oy0 = base_y + my0 - pad;
    const int mw = mx1 - mx0 + 2 * pad, mh = my1 - my0 + 2 * pad;
    std::vector<float> cov(static_cast<std::size_t>(mw) * mh, 0.f);
    std::vector<unsigned char> tmp;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Box4& b = boxes[i];
        const int gw = b.x1 - b.x0, gh = b.y1 - b.y0 + 1;
        if (gw <= 0 || gh <= 1) continue;
        tmp.assign(static_cast<std::size_t>(gw) * gh, 0);
        stbtt_MakeCodepointBitmapSubpixel(fi, tmp.data(), gw, gh, gw, s, s, b.sx, sy, glyphs[i].codepoint);
        const int dx = b.ox + b.x0 - ox0, dy = base_y + b.y0 - oy0;
        for (int y = 0; y < gh; ++y)
            for (int xx = 0; xx < gw; ++xx) {
                float& c = cov[static_cast<std::size_t>(y + dy) * mw + xx + dx];
                c = std::max(c, tmp[static_cast<std::size_t>(y) * gw + xx] / 255.f);
            }
    }

    const std::vector<float> dist = distance_outside(cov, mw, mh);
    std::vector<float> outline(cov.size());
    for (std::size_t i = 0; i < cov.size(); ++i) outline[i] = clamp01(outline_px + 0.5f - dist[i]);

    if (shadow_px > 0 && st.shadow.a > 0) r.blend_mask(outline, mw, mh, ox0, oy0 + static_cast<int>(std::lround(shadow_px)), st.shadow);
    if (outline_px > 0) r.blend_mask(outline, mw, mh, ox0, oy0, st.outline);
    const float top = baseline - cap_height * em, span = cap_height * em;
    r.blend_mask(cov, mw, mh, ox0, oy0, [&](float, float ly) {
        const float t = clamp01((ly - top) / span);
        Rgba c = mix(st.top, st.bottom, t);
        if (t < 0.45f) c = lighten(c, st.gloss * (1 - t / 0.45f));
        return c;
    });
}

void draw_text_centred(Raster& r, std::string_view text, float cx, float cy, float em, const TextStyle& st) {
    const TextExtent e = measure_text(text, em);
    draw_text(r, text, cx - (e.left + e.right) / 2, cy + cap_height * em / 2, em, st);
}

}  // namespace plk::art
