// The bitmap-font strips, from the game's TTF.
#include <array>

#include "assets/art/font_strips.hpp"
#include "assets/art/recipes.hpp"
#include "assets/art/text.hpp"
#include "runtime/sprite.hpp"

namespace plk::art {
namespace {

TextStyle strip_style(Sprite s, float outline, float shadow) {
    TextStyle st;
    st.outline_width = outline;
    st.shadow_dy = shadow;
    // Score and label strips share the gold look, and the two life strips the pink one. The letter
    // strip has no case of its own and takes the default.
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

// Both draw_emblem and build_spans use this, so the drawn width and the reported span change
// together.
float emblem_width(float em) { return 1.0f * em; }

// The studio's emblem, a small moth; the letter strip's "[" shows it.
void draw_emblem(Raster& r, float x, float baseline, float em, const TextStyle& st) {
    const float h = cap_height * em, w = emblem_width(em);
    const float cx = x + w / 2, cy = baseline - h / 2;
    // Draws the whole moth with its parts enlarged by grow. A call with the outline width gives a
    // silhouette, and a later one with 0 lays the coloured moth on it, leaving the outline as a
    // rim.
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
        // Shifts the drawing down for the shadow. The opposite push afterwards takes the shift
        // back; without it the rim and the fill would land on the shadow.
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
    // The frame must already be in range, as chars is indexed unchecked. build_spans loops within
    // the string, and draw_strip_frame tests the frame first.
    return g.id == Sprite::spr_font_letters && g.chars[static_cast<std::size_t>(frame)] == '[';
}

// Indexed by the sprite's number. Sprites that are not font strips keep an empty list.
struct SpanTable {
    std::array<std::vector<FrameSpan>, sprite_count> spans;
};

// Adds one entry per character, blanks included, so that entry i belongs to frame i. A span starts
// at 1 because left() puts the ink at 1 + outline. For example, ink 17 wide with outline 2.5 gives
// {1, 23}: the ink covers 3.5 to 20.5 and the outline adds 2.5 on both sides.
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
    // Taking off e.left cancels the gap before the character's ink, so the ink starts exactly at
    // left(), as the spans from build_spans assume.
    draw_text(r, ch, g->left() - e.left, g->baseline(), g->em, st);
}

}  // namespace plk::art

namespace plk {

std::span<const FrameSpan> frame_spans(Sprite s) {
    // Built on the first call and kept until the program ends, so the returned spans stay valid.
    // C++ makes this initialisation happen once even with several threads.
    static const art::SpanTable table = art::build_spans();
    return table.spans[static_cast<std::size_t>(s)];
}

}  // namespace plk
