// Full-screen images and the big words: the sea background, covers, the splash, the logo
// and the countdown numerals.
#include "assets/art/recipes.hpp"
#include "assets/art/text.hpp"

namespace plk::art {
namespace {

// Repeatable pseudo-random value from 0 to 1 inclusive, built on wrapping unsigned arithmetic. It
// must depend on nothing but its arguments: a recipe runs again for each band of rows, and a
// circle that moved between runs would be cut at the band edge. Different salts give one index
// unrelated values for position, size and alpha.
float hash01(int i, int salt) {
    unsigned h = static_cast<unsigned>(i) * 2246822519u ^ static_cast<unsigned>(salt) * 3266489917u;
    h ^= h >> 13, h *= 668265263u, h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65535.f;
}

void full(Raster& r, Rgba c) {
    // A hugely negative distance puts each pixel deep inside the shape, so coverage is 1 right up
    // to the image border with no soft edge.
    r.fill({0, 0, 480, 800}, [](float, float) { return -1e6f; }, c);
}

// A star by the score (its text starts at x 37) and a heart by the health (at x 310), both
// level with the numbers (top at y 10).
void hud_icons(Raster& r) {
    const auto pts = star_points(19, 29, 15, 6.5f, 5);
    // Subtracting 2.2 from the distance grows the star into a dark rim, and the padding of 4
    // leaves room for that growth. The plain star then covers the middle.
    r.fill(polygon_bounds(pts, 4), [&](float x, float y) { return sd_polygon(x, y, pts) - 2.2f; }, rgb(90, 44, 0));
    r.fill(polygon_bounds(pts), [&](float x, float y) { return sd_polygon(x, y, pts); },
           [](float, float y) { return mix(rgb(255, 248, 190), rgb(255, 160, 10), clamp01((y - 14) / 30)); });
    // Three layers, back to front: a dark heart, a smaller bright one that leaves a rim, and a
    // small pale highlight up and to the left.
    heart(r, 298, 30, 26, rgb(90, 0, 24));
    heart(r, 298, 30, 22, rgb(255, 56, 96));
    heart(r, 295, 26, 7, rgb(255, 190, 205, 0.85f));
}

void background(Raster& r) {
    r.fill({0, 0, 480, 800}, [](float, float) { return -1e6f; }, [](float x, float y) {
        const float t = y / 800;
        // Both halves share the colour at t = 0.45 (y = 360), so the gradient has no visible step
        // there.
        Rgba c = t < 0.45f ? mix(rgb(120, 215, 250), rgb(40, 150, 225), t / 0.45f)
                           : mix(rgb(40, 150, 225), rgb(16, 48, 124), (t - 0.45f) / 0.55f);
        // Soft light shafts slanting down from the surface.
        const float shaft = std::sin((x + y * 0.35f) * 0.022f) * std::sin((x + y * 0.35f) * 0.0071f + 1.3f);
        // The shaft value is constant along lines where x + 0.35y is constant, which gives the
        // slant. Negative products are dropped so shafts only lighten, by at most 12% at the top
        // and fading to nothing at the bottom.
        return lighten(c, std::max(0.f, shaft) * 0.12f * (1 - t));
    });
    for (int i = 0; i < 34; ++i) {
        const float x = 480 * hash01(i, 1), y = 800 * hash01(i, 2);
        // Multiplying two hashes favours small bubbles; the radius still ranges from 6 to 50.
        const float rad = 6 + 44 * hash01(i, 3) * hash01(i, 4);
        const float a = 0.05f + 0.1f * hash01(i, 5);
        r.fill({x - rad, y - rad, x + rad, y + rad}, [=](float px, float py) { return sd_circle(px, py, x, y, rad); },
               [=](float px, float py) {
                   const float d = len(px - x, py - y) / rad;
                   // The alpha is flat out to 0.6 of the radius, then climbs to a brighter rim:
                   // with a = 0.1 it goes from 0.05 to 0.14.
                   return rgb(220, 245, 255, a * (0.5f + 0.9f * smooth(0.6f, 1, d)));
               });
        circle(r, x - rad * 0.35f, y - rad * 0.4f, rad * 0.18f, rgb(255, 255, 255, a * 1.5f));
    }
    // A gentle seabed glow along the bottom.
    r.fill({0, 640, 480, 800}, [](float, float) { return -1e6f; },
           [](float, float y) { return rgb(60, 200, 220, 0.18f * smooth(640, 800, y)); });
}

// The play field under a run: the same sea, deeper and calmer, so bubbles stand out on it.
void field(Raster& r) {
    r.fill({0, 0, 480, 800}, [](float, float) { return -1e6f; }, [](float x, float y) {
        const float t = y / 800;
        const Rgba c = mix(rgb(22, 92, 160), rgb(8, 26, 70), t);
        const float shaft = std::sin((x + y * 0.35f) * 0.018f) * std::sin((x + y * 0.35f) * 0.0063f + 0.4f);
        return lighten(c, std::max(0.f, shaft) * 0.07f * (1 - t));
    });
    // Salts 11 to 15 keep this layout different from the one in background, which uses 1 to 5.
    for (int i = 0; i < 22; ++i) {
        const float x = 480 * hash01(i, 11), y = 800 * hash01(i, 12);
        const float rad = 3 + 16 * hash01(i, 13) * hash01(i, 14);
        const float a = 0.04f + 0.06f * hash01(i, 15);
        circle(r, x, y, rad, rgb(200, 235, 255, a));
    }
    // The HUD strip reads better on a slightly darker band.
    r.fill({0, 0, 480, 110}, [](float, float) { return -1e6f; },
           [](float, float y) { return rgb(4, 12, 40, 0.35f * (1 - smooth(60, 110, y))); });
    // Drawn last so the darkened strip does not dim the icons.
    hud_icons(r);
}

void publisher(Raster& r) {
    r.fill({0, 0, 480, 800}, [](float, float) { return -1e6f; }, [](float x, float y) {
        // Measured from slightly above the middle; the bottom corners lie about 501 units away, so
        // they come out close to the darkest colour.
        const float d = len(x - 240, y - 360) / 520;
        return mix(rgb(58, 40, 96), rgb(12, 8, 26), smooth(0, 1, d));
    });
    // A falloff of 1.6 takes the table path in glow.
    glow(r, 240, 340, 200, rgb(160, 120, 255, 0.35f), 1.6f);
    TextStyle st;
    st.top = rgb(255, 246, 220), st.bottom = rgb(240, 190, 120), st.outline = rgb(30, 16, 50), st.outline_width = 4;
    st.shadow_dy = 4;
    // The emblem is placed by pen and baseline rather than by its middle, so it is moved 82.5 left
    // and 58.5 down to sit around the glow's centre at (240, 340).
    draw_emblem(r, 240 - 0.55f * 150, 340 + 0.39f * 150, 150, st);
    draw_text_centred(r, "QUILLMOTH", 240, 500, 62, st);
    // Copies the big style, then switches off its outline, shadow and gloss for the small line.
    TextStyle small = st;
    small.top = small.bottom = rgb(200, 180, 240), small.outline_width = 0, small.shadow_dy = 0, small.gloss = 0;
    draw_text_centred(r, "GAMES", 240, 560, 30, small);
}

// The word in bubble letters: each letter its own colour, a white rim and a dark outer edge.
void logo(Raster& r) {
    const std::string_view word = "PLINKORA";
    // Both colour tables are indexed by letter position, so each needs at least as many entries as
    // the word has letters.
    static const Rgba tops[] = {rgb(255, 190, 120), rgb(255, 245, 150), rgb(170, 240, 255), rgb(170, 255, 170),
                                rgb(255, 170, 200), rgb(255, 220, 140), rgb(200, 190, 255), rgb(160, 235, 255)};
    static const Rgba bottoms[] = {rgb(240, 80, 20), rgb(240, 180, 0), rgb(30, 130, 230), rgb(40, 170, 60),
                                   rgb(230, 50, 110), rgb(245, 130, 10), rgb(120, 80, 230), rgb(20, 160, 210)};
    float em = 100;
    const TextExtent whole = measure_text(word, em);
    if (whole.empty) return;
    // Only ever shrinks: a word 520 wide at size 100 would drop to size 75, while one under 390
    // keeps its size.
    em *= std::min(1.f, 390 / (whole.right - whole.left));
    // Measured again because the extents belong to the final size. The word is then centred on x =
    // 220, with the capitals' middle at y = 85.
    const TextExtent e = measure_text(word, em);
    const float x0 = 220 - (e.left + e.right) / 2, base = 85 + cap_height * em / 2;
    TextStyle dark;
    dark.top = dark.bottom = dark.outline = rgb(18, 34, 86), dark.outline_width = 11, dark.gloss = 0;
    dark.shadow_dy = 0;
    // All the dark backs go down before any coloured face; in a single pass, the wide outline of
    // one letter would cover part of its left neighbour.
    for (std::size_t pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < word.size(); ++i) {
            // The pen position comes from the advance of the text before this letter, so drawing
            // letters singly keeps the word's spacing.
            const float pen = measure_text(word.substr(0, i), em).advance;
            const float bob = (i % 2 ? 5.f : -5.f);
            if (pass == 0) {
                draw_text(r, word.substr(i, 1), x0 + pen, base + bob, em, dark);
                continue;
            }
            TextStyle st;
            st.top = tops[i], st.bottom = bottoms[i], st.outline = rgb(255, 255, 255), st.outline_width = 4.5f, st.gloss = 0.35f;
            draw_text(r, word.substr(i, 1), x0 + pen, base + bob, em, st);
        }
    for (int i = 0; i < 5; ++i) {
        // Odd bubbles float above the word at y 18 to 28, even ones below it at 150 to 158.
        const float x = 30 + 380 * hash01(i, 9), y = i % 2 ? 18 + 10 * hash01(i, 8) : 150 + 8 * hash01(i, 7);
        const float rad = 5 + 6 * hash01(i, 6);
        circle(r, x, y, rad, rgb(255, 255, 255, 0.35f));
        ring(r, x, y, rad - 0.5f, 0.9f, rgb(255, 255, 255, 0.9f));
        circle(r, x - rad * 0.35f, y - rad * 0.35f, rad * 0.25f, rgb(255, 255, 255, 0.95f));
    }
}

void numeral(Raster& r, int frame) {
    static const char* words[] = {"3", "2", "1", "GO!"};
    static const Rgba tops[] = {rgb(255, 200, 150), rgb(255, 245, 160), rgb(180, 255, 180), rgb(190, 245, 255)};
    static const Rgba bottoms[] = {rgb(240, 70, 40), rgb(245, 175, 0), rgb(40, 180, 60), rgb(20, 150, 230)};
    // The remainder keeps large frame numbers within the four entries, but a negative frame would
    // index before the arrays.
    const std::string_view w = words[frame % 4];
    float em = 190;
    const TextExtent e = measure_text(w, em);
    if (e.empty) return;
    // Shrinks only words wider than 225 units, so narrower ones stay at size 190.
    em *= std::min(1.f, 225 / (e.right - e.left));
    TextStyle dark;
    dark.top = dark.bottom = dark.outline = rgb(18, 34, 86), dark.outline_width = 13, dark.gloss = 0;
    dark.shadow_dy = 7, dark.shadow = rgb(0, 0, 0, 0.3f);
    // The dark copy goes first with the wider outline, which stays visible as an edge around the
    // white one drawn over it.
    draw_text_centred(r, w, 130, 100, em, dark);
    TextStyle st;
    st.top = tops[frame % 4], st.bottom = bottoms[frame % 4], st.outline = rgb(255, 255, 255), st.outline_width = 5;
    st.gloss = 0.35f;
    draw_text_centred(r, w, 130, 100, em, st);
}

}  // namespace

// Returning true claims the sprite and ends the search in draw_recipe; false passes it on to the
// next family.
bool draw_screen_family(Raster& r, Sprite s, int frame) {
    switch (s) {
        case Sprite::spr_tittle_background: background(r); return true;
        case Sprite::spr_field: field(r); return true;
        case Sprite::spr_dark_layer: full(r, rgb(255, 255, 255)); return true;
        case Sprite::spr_fade: full(r, rgb(8, 14, 34)); return true;
        case Sprite::spr_publisher: publisher(r); return true;
        case Sprite::spr_title: logo(r); return true;
        case Sprite::spr_numbers: numeral(r, frame); return true;
        // These are claimed without drawing, which keeps them from falling through to
        // draw_strip_frame.
        case Sprite::none:
        case Sprite::spr_counter: return true;  // nothing to see: the countdown director stands off-screen
        default: return false;
    }
}

}  // namespace plk::art
