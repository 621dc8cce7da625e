// Glyphs of the ready-made face, for texts that can hold any character (names on the
// high-score screen): the game's TTF first, then a face of the system's for what it lacks, at
// the same em size and on the same baseline, and a box for what no face covers.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "assets/art/art.hpp"
#include "assets/art/text.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "stb_truetype.h"
#pragma GCC diagnostic pop

namespace plk::art {
namespace {

std::mutex finder_mutex;
FaceFinder finder;

// Characters that shape others or only select a variant, and take no room of their own.
bool invisible(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF) || c == 0x00AD;
}

bool blank(char32_t c) { return c == U' ' || c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x3000; }

const stbtt_fontinfo* fallback_for(char32_t c) {
    std::optional<FaceFile> file;
    {
        std::lock_guard lock(finder_mutex);
        if (finder) file = finder(c);
    }
    return file ? face_from_file(*file) : nullptr;
}

// A hollow box the size of a capital, so that a character no face has shows as missing instead
// of vanishing or passing for another.
Glyph tofu(double em, double ascent) {
    Glyph g;
    const int w = std::max(3, static_cast<int>(std::lround(em * 0.5)));
    const int h = std::max(4, static_cast<int>(std::lround(em * 0.7)));
    const int t = std::max(1, static_cast<int>(std::lround(em * 0.06)));
    g.advance = em * 0.66;
    g.xoffset = std::round(em * 0.08);
    g.yoffset = std::round(ascent) - h;
    g.image.width = w, g.image.height = h;
    g.image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x >= t && x < w - t && y >= t && y < h - t) continue;
            std::uint8_t* p = &g.image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    return g;
}

}  // namespace

void set_fallback_faces(FaceFinder f) {
    std::lock_guard lock(finder_mutex);
    finder = std::move(f);
}

double em_pixels(double pixel_height) {
    const stbtt_fontinfo* fi = face();
    if (!fi) return pixel_height;
    return stbtt_ScaleForPixelHeight(fi, static_cast<float>(pixel_height)) / stbtt_ScaleForMappingEmToPixels(fi, 1);
}

double ascent_pixels(double pixel_height) {
    const stbtt_fontinfo* fi = face();
    if (!fi) return pixel_height;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(fi, &ascent, &descent, &gap);
    return ascent * stbtt_ScaleForPixelHeight(fi, static_cast<float>(pixel_height));
}

Glyph render_glyph(char32_t codepoint, double pixel_height) {
    Glyph g;
    const stbtt_fontinfo* main = face();
    if (!main || pixel_height <= 0) return g;
    g.image.width = g.image.height = 1;
    g.image.rgba.assign(4, 0);
    if (invisible(codepoint)) return g;
    const double em = em_pixels(pixel_height), ascent = ascent_pixels(pixel_height);

    const stbtt_fontinfo* fi = main;
    int index = stbtt_FindGlyphIndex(main, static_cast<int>(codepoint));
    float s = stbtt_ScaleForPixelHeight(main, static_cast<float>(pixel_height));
    if (index == 0 && !blank(codepoint)) {
        if (const stbtt_fontinfo* other = fallback_for(codepoint)) {
            if (const int i = stbtt_FindGlyphIndex(other, static_cast<int>(codepoint)); i != 0) {
                fi = other, index = i;
                s = stbtt_ScaleForMappingEmToPixels(other, static_cast<float>(em));
            }
        }
        if (index == 0) return tofu(em, ascent);
    }
    if (index == 0) index = stbtt_FindGlyphIndex(main, ' ');  // a blank the face lacks

    int adv, lsb;
    stbtt_GetGlyphHMetrics(fi, index, &adv, &lsb);
    g.advance = adv * s;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(fi, index, s, s, &x0, &y0, &x1, &y1);
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    g.xoffset = x0;
    g.yoffset = ascent + static_cast<float>(y0);
    if (w == 0 || h == 0) return g;
    g.image.width = w, g.image.height = h;
    g.image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    std::vector<unsigned char> cov(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(fi, cov.data(), w, h, w, s, s, index);
    for (std::size_t i = 0; i < cov.size(); ++i) {
        g.image.rgba[i * 4] = g.image.rgba[i * 4 + 1] = g.image.rgba[i * 4 + 2] = 255;
        g.image.rgba[i * 4 + 3] = cov[i];
    }
    return g;
}

double line_height(double pixel_height) {
    const stbtt_fontinfo* fi = face();
    if (!fi) return pixel_height;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(fi, &ascent, &descent, &gap);
    return (ascent - descent + gap) * stbtt_ScaleForPixelHeight(fi, static_cast<float>(pixel_height));
}

}  // namespace plk::art
