/*
 * Turns text into pixel masks and blends them into a Raster as a drop shadow, an outline and a
 * gradient fill. A font file is loaded into a Face, lay_out sets the pen position of each
 * character, and from there the work splits: measure_text reads glyph boxes only, while draw_text
 * has make_mask rasterise the glyphs and derive the outline from their coverage. The main face is
 * loaded once per process, on the first call of face(), so the font path has to be settled before
 * that. While a TextMaskScope lives, draw_text also shares finished masks between identical draws
 * on its thread.
 */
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

// `info` holds a pointer into the bytes of `data`, so the two must live together. Moving a Face
// keeps it valid, since a moved vector hands over its buffer; a copy's `info` would still point at
// the original's bytes.
struct Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

// Every failure (no file, an empty one, a short read, an index the file lacks) returns a Face with
// `ok` false, so callers must test it before using `info`.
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
            // The offset is negative when the file has no face of that index; it must be ruled out
            // before stbtt_InitFont reads there.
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
// Each byte is taken as one code point from 0 to 255, so a multi-byte UTF-8 character would be set
// as several glyphs. `advance`, when given, receives the pen after the last character, spaces
// included.
std::vector<Placed> lay_out(const stbtt_fontinfo* fi, std::string_view text, float em, float* advance) {
    std::vector<Placed> out;
    const float s = em_scale(fi, em);
    float pen = 0;
    int prev = 0;
    for (char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        // Kerning belongs to the pair, so it moves the pen before this character is placed; `prev`
        // is 0 only when there is no left neighbour yet.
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
    // A quarter of the largest float stands for "no ink known", leaving room to add a step without
    // overflow.
    constexpr float inf = std::numeric_limits<float>::max() / 4;
    constexpr float diag = 1.41421356f;
    std::vector<float> d(cov.size());
    // A partly covered pixel starts at its rough distance from the glyph's edge: coverage 0.2
    // gives 0.3, and 0.5 or more gives 0.
    for (std::size_t i = 0; i < cov.size(); ++i) d[i] = cov[i] > 0 ? std::max(0.f, 0.5f - cov[i]) : inf;
    auto at = [&](int x, int y) -> float& { return d[static_cast<std::size_t>(y) * w + x]; };
    // Downwards, each pixel learns from its left neighbour and the three above, which are already
    // settled for this pass; the upward pass below brings in the other four. Steps cost 1 straight
    // and 1.41 diagonally, so a pixel 3 across and 1 down from ink gets 1.41 + 2 = 3.41, where the
    // true distance is 3.16.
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

// A function-local static is built on first use, so the path can be set even during the start-up
// of other globals.
std::string& data_dir_font() {
    static std::string path;
    return path;
}

}  // namespace

// Has no effect on face() once that has run, since the loaded face is kept.
void set_font_path(std::string path) { data_dir_font() = std::move(path); }

// The first match wins: a non-empty environment variable, the path given to set_font_path, then
// the built-in path and the installed one, each if it exists. The first two are not checked for
// existence. With nothing found the built-in path is returned anyway, and loading it then fails in
// load_face.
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
    // Initialised once even when threads race here; a failed load is kept too, so it is not tried
    // again.
    static const Face f = load_face(font_path(), 0);
    return f.ok ? &f.info : nullptr;
}

const stbtt_fontinfo* face_from_file(const FaceFile& file) {
    // Read once each; a few faces at most over a launch, kept for it.
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;
    std::lock_guard lock(mutex);
    // The path and the index together form the key, as one file can hold several faces. The
    // returned pointer stays good because entries are not removed and each Face has its own
    // allocation.
    auto& slot = faces[{file.path, file.index}];
    if (!slot) slot = std::make_unique<Face>(load_face(file.path, file.index));
    return slot->ok ? &slot->info : nullptr;
}

// Works in local units without rasterising. Without a face, or with text that has no ink, the
// edges are all 0 and `empty` stays true; text of spaces still reports its advance.
TextExtent measure_text(std::string_view text, float em) {
    TextExtent e;
    const stbtt_fontinfo* fi = face();
    if (!fi) return e;
    const float s = em_scale(fi, em);
    e.left = e.top = std::numeric_limits<float>::max();
    e.right = e.bottom = std::numeric_limits<float>::lowest();
    for (const Placed& p : lay_out(fi, text, em, &e.advance)) {
        int x0, y0, x1, y1;
        // Characters without an outline, such as a space, have no box and must not stretch the
        // extent.
        if (!stbtt_GetCodepointBox(fi, p.codepoint, &x0, &y0, &x1, &y1)) continue;
        e.empty = false;
        e.left = std::min(e.left, p.x + static_cast<float>(x0) * s);
        e.right = std::max(e.right, p.x + static_cast<float>(x1) * s);
        // Font units run upwards and image rows downwards, so the glyph's upper edge y1, negated,
        // becomes the top.
        e.top = std::min(e.top, -static_cast<float>(y1) * s);
        e.bottom = std::max(e.bottom, -static_cast<float>(y0) * s);
    }
    if (e.empty) e.left = e.right = e.top = e.bottom = 0;
    return e;
}

// The masks of one draw: the glyphs' coverage and the outline around it, on a grid of device
// pixels whose top-left is (x0, y0).
struct TextMask {
    std::string text;
    float em = 0, ds = 0, bx = 0, by = 0, outline_px = 0, shadow_px = 0;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> cov, outline;
    // Floats are compared exactly: a shift of a fraction of a pixel already changes the coverage.
    // Colours and gloss are left out because they are applied at blending, so draws that differ
    // only in them share a mask.
    bool same(std::string_view t, float e, float d, float x, float y, float o, float sh) const {
        return text == t && em == e && ds == d && bx == x && by == y && outline_px == o && shadow_px == sh;
    }
};

namespace {

// The store a TextMaskScope on this thread puts in use; none otherwise.
thread_local TextMasks* masks_in_use = nullptr;

// The union of the glyphs' device-pixel boxes, padded for the outline and the shadow, and
// the masks over it (left empty when `with_pixels` is false). Empty (w == 0) when no glyph inks.
TextMask make_mask(const stbtt_fontinfo* fi, std::string_view text, float em, float ds, float bx, float by,
                   float outline_px, float shadow_px, bool with_pixels) {
    TextMask m;
    m.text = std::string(text), m.em = em, m.ds = ds, m.bx = bx, m.by = by, m.outline_px = outline_px,
    m.shadow_px = shadow_px;
    const float s = em_scale(fi, em * ds);
    const std::vector<Placed> glyphs = lay_out(fi, text, em, nullptr);
    // An outline of 6 pixels with a shadow of 4.5 gives ceil(10.5) + 2 = 13 pixels on each side.
    const int pad = static_cast<int>(std::ceil(outline_px + std::abs(shadow_px))) + 2;
    int mx0 = std::numeric_limits<int>::max(), my0 = mx0, mx1 = std::numeric_limits<int>::min(), my1 = mx1;
    struct Box4 { int x0, y0, x1, y1; float sx; int ox; };
    std::vector<Box4> boxes;
    for (const Placed& p : glyphs) {
        const float gx = bx + p.x * ds;
        // The pen is split into a whole pixel and a fraction: 13.75 becomes column 13 and a shift
        // of 0.75, which the rasteriser applies so that spacing is not rounded.
        const int ox = static_cast<int>(std::floor(gx));
        const float sx = gx - static_cast<float>(ox);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(fi, p.codepoint, s, s, sx, 0, &x0, &y0, &x1, &y1);
        // Stored before the test for an empty box, so that boxes[i] keeps matching glyphs[i] in
        // the loop below.
        boxes.push_back({x0, y0, x1, y1, sx, ox});
        if (x1 <= x0 || y1 <= y0) continue;
        mx0 = std::min(mx0, ox + x0), mx1 = std::max(mx1, ox + x1);
        my0 = std::min(my0, y0), my1 = std::max(my1, y1);
    }
    // With no inked glyph the limits are still at their starting extremes, and the mask goes back
    // with w == 0.
    if (mx1 <= mx0) return m;
    const int base_y = static_cast<int>(std::floor(by));
    const float sy = by - static_cast<float>(base_y);
    my0 -= 1, my1 += 1;  // room for the sub-pixel vertical shift
    m.x0 = mx0 - pad, m.y0 = base_y + my0 - pad;
    m.w = mx1 - mx0 + 2 * pad, m.h = my1 - my0 + 2 * pad;
    if (!with_pixels) return m;
    m.cov.assign(static_cast<std::size_t>(m.w) * m.h, 0.f);
    std::vector<unsigned char> tmp;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Box4& b = boxes[i];
        // One row more than the box, which was taken without the vertical shift `sy`; a height of
        // 1 therefore means an empty box.
        const int gw = b.x1 - b.x0, gh = b.y1 - b.y0 + 1;
        if (gw <= 0 || gh <= 1) continue;
        tmp.assign(static_cast<std::size_t>(gw) * gh, 0);
        stbtt_MakeCodepointBitmapSubpixel(fi, tmp.data(), gw, gh, gw, s, s, b.sx, sy, glyphs[i].codepoint);
        const int dx = b.ox + b.x0 - m.x0, dy = base_y + b.y0 - m.y0;
        for (int y = 0; y < gh; ++y)
            for (int xx = 0; xx < gw; ++xx) {
                float& c = m.cov[static_cast<std::size_t>(y + dy) * m.w + xx + dx];
                // Boxes of neighbouring glyphs can overlap, and the larger coverage must win, or
                // the blank corner of one would erase the ink of the other.
                c = std::max(c, tmp[static_cast<std::size_t>(y) * gw + xx] / 255.f);
            }
    }
    const std::vector<float> dist = distance_outside(m.cov, m.w, m.h);
    m.outline.resize(m.cov.size());
    // The edge fades over one pixel: for an outline of 3, distance 2.5 gives 1, 3 gives 0.5 and
    // 3.5 gives 0. Pixels under the glyph are covered too, so the fill leaves no gap along its
    // edge.
    for (std::size_t i = 0; i < m.cov.size(); ++i) m.outline[i] = clamp01(outline_px + 0.5f - dist[i]);
    return m;
}

}  // namespace

// Defined here, where TextMask is complete; the header only declares it, and the vector needs the
// full type to destroy its elements.
TextMasks::TextMasks() = default;
TextMasks::~TextMasks() = default;

// Scopes may nest, but must end in reverse order on the thread that opened them, and the store
// must outlive its scope.
TextMaskScope::TextMaskScope(TextMasks& masks) : previous_(masks_in_use) { masks_in_use = &masks; }
TextMaskScope::~TextMaskScope() { masks_in_use = previous_; }

void draw_text(Raster& r, std::string_view text, float x, float baseline, float em, const TextStyle& st) {
    const stbtt_fontinfo* fi = face();
    if (!fi || text.empty()) return;
    const float ds = r.dev_scale();
    const float outline_px = st.outline_width * ds;
    const float shadow_px = st.shadow_dy * ds;
    const float bx = r.dev_x(x), by = r.dev_y(baseline);
    const int shadow_rows = static_cast<int>(std::lround(std::max(shadow_px, 0.f)));

    // A big image is drawn band by band, each band running the whole recipe: a text that
    // reaches none of the band's rows (its shadow included) is not worth its masks yet.
    const auto misses_band = [&](const TextMask& k) {
        // A mask at row 100, 40 high, with a shadow 3 rows down ends before row 143, so a band
        // starting there skips it.
        return k.w == 0 || k.y0 >= r.end_row() || k.y0 + k.h + shadow_rows <= r.first_row();
    };
    const TextMask* m = nullptr;
    std::vector<TextMask>* kept = masks_in_use ? &masks_in_use->kept_ : nullptr;
    if (kept)
        for (const TextMask& k : *kept)
            if (k.same(text, em, ds, bx, by, outline_px, shadow_px)) m = &k;
    TextMask made;
    if (m) {
        if (misses_band(*m)) return;
    } else {
        // The box alone decides first, which spares rasterising and the distance sweep for a text
        // outside this band.
        if (misses_band(make_mask(fi, text, em, ds, bx, by, outline_px, shadow_px, false))) return;
        made = make_mask(fi, text, em, ds, bx, by, outline_px, shadow_px, true);
        if (kept) {
            kept->push_back(std::move(made));
            // The address is taken after the push, which may have moved the whole vector.
            m = &kept->back();
        } else {
            m = &made;
        }
    }

    // Painted from back to front: the shadow is the outline's mask moved down, the outline covers
    // it, and the fill comes last.
    if (shadow_px > 0 && st.shadow.a > 0) r.blend_mask(m->outline, m->w, m->h, m->x0, m->y0 + shadow_rows, st.shadow);
    if (outline_px > 0) r.blend_mask(m->outline, m->w, m->h, m->x0, m->y0, st.outline);
    const float top = baseline - cap_height * em, span = cap_height * em;
    r.blend_mask(m->cov, m->w, m->h, m->x0, m->y0, [&](float, float ly) {
        // `t` runs from 0 at the top of the capitals to 1 on the baseline; descenders are clamped
        // to the bottom colour.
        const float t = clamp01((ly - top) / span);
        Rgba c = mix(st.top, st.bottom, t);
        // The gloss is full at the top of the capitals, half at t = 0.225 and gone at 0.45.
        if (t < 0.45f) c = lighten(c, st.gloss * (1 - t / 0.45f));
        return c;
    });
}

// Horizontally the ink is centred, not the advance. Vertically the capitals' height counts,
// whatever the letters, so texts with and without descenders share a baseline: at em 64 it lies
// about 25 units below cy.
void draw_text_centred(Raster& r, std::string_view text, float cx, float cy, float em, const TextStyle& st) {
    const TextExtent e = measure_text(text, em);
    draw_text(r, text, cx - (e.left + e.right) / 2, cy + cap_height * em / 2, em, st);
}

}  // namespace plk::art
