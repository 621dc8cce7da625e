// The bitmap-font strips and the ready-made face, both from the game's TTF.
#include <array>

#include "assets/art/font_strips.hpp"
#include "assets/art/recipes.hpp"
#include "assets/art/text.hpp"
#include "runtime/sprite.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "stb_truetype.h"
#pragma GCC diagnostic pop

namespace plk::art {
namespace {

TextStyle strip_style(Sprite s, float outline, float shadow) {
    TextStyle st;
    st.outline_width = outline;
    st.shadow_dy = shadow;
    switch (s) {
        case Sprite::spr_font_score:
        case Sprite::spr_font_label:
            st.top = rgb(255, 250, 190), st.bottom = rgb(255, 178, 30), st.outline = rgb(90, 40, 10);
            break;
        case Sprite::spr_font_life:
        case Sprite::spr_font_label_life:
            st.top = rgb(255, 200, 215), st.bottom = rgb(240, 40, 90), st.outline = rgb(80, 10, 35);
            break;
        case Sprite::spr_font_card:
            st.top = rgb(255, 255, 255), st.bottom = rgb(150, 225, 255), st.outline = rgb(16, 40, 90);
            break;
        default:
            st.top = rgb(255, 255, 255), st.bottom = rgb(200, 225, 245), st.outline = rgb(18, 30, 66);
            break;
    }
    return st;
}

}  // namespace

float emblem_width(float em) { return 1.0f * em; }

// The studio's emblem, a small moth; the letter strip's "[" shows it.
void draw_emblem(Raster& r, float x, float baseline, float em, const TextStyle& st) {
    const float h = cap_height * em, w = emblem_width(em);
    const float cx = x + w / 2, cy = baseline - h / 2;
    auto wings = [&](float grow, Rgba upper, Rgba lower, Rgba body) {
        for (int side : {-1, 1}) {
            const float sx = static_cast<float>(side);
            ellipse(r, cx + sx * w * 0.25f, cy - h * 0.14f, w * 0.25f + grow, h * 0.33f + grow, upper);
            ellipse(r, cx + sx * w * 0.17f, cy + h * 0.25f, w * 0.16f + grow, h * 0.22f + grow, lower);
            segment(r, {cx + sx * w * 0.03f, cy - h * 0.3f}, {cx + sx * w * 0.16f, cy - h * 0.5f}, 0.05f * em + grow, body);
        }
        round_rect(r, cx - 0.07f * em - grow, cy - h * 0.36f - grow, cx + 0.07f * em + grow, cy + h * 0.45f + grow,
                   0.07f * em + grow, body);
    };
    if (st.shadow_dy > 0) {
        r.push(0, st.shadow_dy);
        wings(st.outline_width, st.shadow, st.shadow, st.shadow);
        r.push(0, -st.shadow_dy);
    }
    wings(st.outline_width, st.outline, st.outline, st.outline);
    wings(0, st.top, st.bottom, darken(st.bottom, 0.45f));
    circle(r, cx - w * 0.25f, cy - h * 0.16f, 0.08f * em, with_alpha(st.outline, 0.8f));
    circle(r, cx + w * 0.25f, cy - h * 0.16f, 0.08f * em, with_alpha(st.outline, 0.8f));
}

namespace {

bool is_emblem(const StripGeometry& g, int frame) {
    return g.id == Sprite::spr_font_letters && g.chars[static_cast<std::size_t>(frame)] == '[';
}

struct SpanTable {
    std::array<std::vector<FrameSpan>, sprite_count> spans;
};

SpanTable build_spans() {
    SpanTable t;
    for (const StripGeometry& g : strips) {
        auto& v = t.spans[static_cast<std::size_t>(g.id)];
        for (std::size_t i = 0; i < g.chars.size(); ++i) {
            if (is_emblem(g, static_cast<int>(i))) {
                v.push_back({1, 1 + emblem_width(g.em) + 2 * g.outline});
                continue;
            }
            const TextExtent e = measure_text(g.chars.substr(i, 1), g.em);
            if (e.empty) v.push_back({0, 0});
            else v.push_back({1, 1 + (e.right - e.left) + 2 * g.outline});
        }
    }
    return t;
}

}  // namespace

void draw_strip_frame(Raster& r, Sprite s, int frame) {
    const StripGeometry* g = strip_geometry(s);
    if (!g || frame < 0 || frame >= static_cast<int>(g->chars.size())) return;
    const TextStyle st = strip_style(s, g->outline, g->shadow);
    if (is_emblem(*g, frame)) {
        draw_emblem(r, g->left(), g->baseline(), g->em, st);
        return;
    }
    const std::string_view ch = g->chars.substr(static_cast<std::size_t>(frame), 1);
    const TextExtent e = measure_text(ch, g->em);
    if (e.empty) return;
    draw_text(r, ch, g->left() - e.left, g->baseline(), g->em, st);
}

namespace {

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
    const stbtt_fontinfo* fi = face();
    if (!fi || size <= 0) return 0;
    const float s = stbtt_ScaleForPixelHeight(fi, static_cast<float>(size));
    double width = 0;
    for (std::size_t at = 0; at < t.size();) {
        const char32_t c = next_codepoint(t, at);
        int index = stbtt_FindGlyphIndex(fi, static_cast<int>(c));
        if (index == 0 && c != U' ') index = stbtt_FindGlyphIndex(fi, '?');
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(fi, index, &adv, &lsb);
        width += adv * s;
    }
    return width;
}

std::string fit_ready_text(std::string_view t, double size, double max_width) {
    if (ready_text_width(t, size) <= max_width) return std::string(t);
    static constexpr std::string_view ellipsis = "\u2026";
    std::size_t end = t.size();
    while (end > 0) {
        do --end;  // back to the start of a character
        while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80);
        std::string cut(t.substr(0, end));
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        cut += ellipsis;
        if (ready_text_width(cut, size) <= max_width) return cut;
    }
    return std::string(ellipsis);
}

Glyph render_glyph(char32_t codepoint, double pixel_height) {
    Glyph g;
    const stbtt_fontinfo* fi = face();
    if (!fi || pixel_height <= 0) return g;
    int index = stbtt_FindGlyphIndex(fi, static_cast<int>(codepoint));
    if (index == 0 && codepoint != U' ') index = stbtt_FindGlyphIndex(fi, '?');
    const float s = stbtt_ScaleForPixelHeight(fi, static_cast<float>(pixel_height));
    int ascent, descent, gap, adv, lsb;
    stbtt_GetFontVMetrics(fi, &ascent, &descent, &gap);
    stbtt_GetGlyphHMetrics(fi, index, &adv, &lsb);
    g.advance = adv * s;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(fi, index, s, s, &x0, &y0, &x1, &y1);
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    g.xoffset = x0;
    g.yoffset = ascent * s + static_cast<float>(y0);
    g.image.width = std::max(1, w), g.image.height = std::max(1, h);
    g.image.rgba.assign(static_cast<std::size_t>(g.image.width) * g.image.height * 4, 0);
    if (w == 0 || h == 0) return g;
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

namespace plk {

std::span<const FrameSpan> frame_spans(Sprite s) {
    static const art::SpanTable table = art::build_spans();
    return table.spans[static_cast<std::size_t>(s)];
}

}  // namespace plk
