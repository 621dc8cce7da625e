// Glyphs of the ready-made face, for texts that can hold any character (names on the
// high-score screen): the game's TTF first, then a face of the system's for what it lacks, at
// the same em size and on the same baseline, and a box for what no face covers.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "assets/art/art.hpp"
#include "assets/art/text.hpp"
#include "runtime/utf8.hpp"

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

namespace {

// The face, glyph and scale that draw a character; no face when none has it (a box).
struct Pick {
    const stbtt_fontinfo* fi = nullptr;
    int index = 0;
    float s = 0;
};
Pick pick(const stbtt_fontinfo* main, char32_t codepoint, double pixel_height) {
    Pick p{main, stbtt_FindGlyphIndex(main, static_cast<int>(codepoint)), stbtt_ScaleForPixelHeight(main, static_cast<float>(pixel_height))};
    if (p.index == 0 && !blank(codepoint)) {
        if (const stbtt_fontinfo* other = fallback_for(codepoint)) {
            if (const int i = stbtt_FindGlyphIndex(other, static_cast<int>(codepoint)); i != 0)
                return {other, i, stbtt_ScaleForMappingEmToPixels(other, static_cast<float>(em_pixels(pixel_height)))};
        }
        return {};
    }
    if (p.index == 0) p.index = stbtt_FindGlyphIndex(main, ' ');  // a blank the face lacks
    return p;
}

// The code point at `at`, moving past it; a broken sequence reads as one unknown character.
char32_t next_codepoint(std::string_view t, std::size_t& at) {
    const auto b = static_cast<unsigned char>(t[at++]);
    const int more = b < 0x80 ? 0 : b >> 5 == 6 ? 1 : b >> 4 == 14 ? 2 : b >> 3 == 30 ? 3 : -1;
    if (more < 0) return U'?';
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (at >= t.size() || (static_cast<unsigned char>(t[at]) & 0xC0) != 0x80) return U'?';
        c = (c << 6) | (static_cast<unsigned char>(t[at++]) & 0x3F);
    }
    return c;
}

}  // namespace

double ready_text_width(std::string_view t, double size) {
    const stbtt_fontinfo* main = face();
    if (!main || size <= 0) return 0;
    double width = 0;
    for (std::size_t at = 0; at < t.size();) {
        const char32_t c = next_codepoint(t, at);
        if (invisible(c)) continue;
        const Pick p = pick(main, c, size);
        if (!p.fi) {
            width += em_pixels(size) * 0.66;  // the box
            continue;
        }
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(p.fi, p.index, &adv, &lsb);
        width += adv * p.s;
    }
    return width;
}

std::string fit_ready_text(std::string_view t, double size, double max_width) {
    if (ready_text_width(t, size) <= max_width) return std::string(t);
    static constexpr std::string_view ellipsis = "\u2026";
    std::size_t end = t.size();
    while (end > 0) {
        do --end;  // back to the start of a character as a reader sees it
        while (end > 0 && !character_boundary(t, end));
        std::string cut(t.substr(0, end));
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        cut += ellipsis;
        if (ready_text_width(cut, size) <= max_width) return cut;
    }
    return std::string(ellipsis);
}

Glyph render_glyph(char32_t codepoint, double pixel_height) {
    Glyph g;
    const stbtt_fontinfo* main = face();
    if (!main || pixel_height <= 0) return g;
    g.image.width = g.image.height = 1;
    g.image.rgba.assign(4, 0);
    if (invisible(codepoint)) return g;
    const double em = em_pixels(pixel_height), ascent = ascent_pixels(pixel_height);
    const Pick p = pick(main, codepoint, pixel_height);
    if (!p.fi) return missing_glyph(em, ascent);
    const stbtt_fontinfo* fi = p.fi;
    const int index = p.index;
    const float s = p.s;

    int adv, lsb;
    stbtt_GetGlyphHMetrics(fi, index, &adv, &lsb);
    g.advance = adv * s;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(fi, index, s, s, &x0, &y0, &x1, &y1);
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    g.xoffset = x0;
    g.yoffset = ascent + static_cast<float>(y0);
    if (w == 0 || h == 0) return g;
    std::vector<std::uint8_t> cov(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(fi, cov.data(), w, h, w, s, s, index);
    g.image = art::coverage_image(cov, w, h);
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
