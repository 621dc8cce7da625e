// Panels and titles of the game-over, pause and high-score screens.
#include "assets/art/recipes.hpp"
#include "assets/art/sprite_layout.hpp"
#include "assets/art/text.hpp"

namespace plk::art {
namespace {

TextStyle big_word(Rgba top, Rgba bottom) {
    TextStyle st;
    st.top = top, st.bottom = bottom, st.outline = rgb(255, 255, 255), st.outline_width = 4, st.gloss = 0.35f;
    return st;
}
// Fill and outline share one colour and the gloss is off, so the word becomes a solid silhouette
// to lie behind the real lettering. The shadow's drop grows with the width.
TextStyle dark_edge(float width) {
    TextStyle st;
    st.top = st.bottom = st.outline = rgb(18, 34, 86), st.outline_width = width, st.gloss = 0;
    st.shadow_dy = width * 0.6f, st.shadow = rgb(0, 0, 0, 0.3f);
    return st;
}

// A word fitted into a width, with a dark rim under a white one.
void headline(Raster& r, std::string_view w, float cx, float cy, float em, float max_width, Rgba top, Rgba bottom) {
    const TextExtent e = measure_text(w, em);
    if (e.empty) return;
    // Shrinks a word that is too wide but does not enlarge a narrow one. Ink 600 wide with a limit
    // of 450 gives a factor of 0.75, so an em of 92 becomes 69. Empty text has returned above,
    // before its width could be divided by.
    em *= std::min(1.f, max_width / (e.right - e.left));
    // The dark copy must come first and have the wider outline. At em 92 it is about 8.3 wide
    // against the white one's 4, so some 4.3 of dark shows around the white. Below an em of about
    // 44 the white would cover it.
    draw_text_centred(r, w, cx, cy, em, dark_edge(em * 0.09f));
    draw_text_centred(r, w, cx, cy, em, big_word(top, bottom));
}

void game_over_panel(Raster& r) {
    // A distance of -1e6 everywhere means "deep inside", so the whole rectangle is filled with no
    // edge to soften.
    r.fill({0, 0, 480, 800}, [](float, float) { return -1e6f; },
           [](float, float y) { return mix(rgb(10, 30, 80, 0.55f), rgb(4, 10, 36, 0.72f), y / 800); });
    auto frame_sd = [](float x, float y) { return std::abs(sd_round_rect(x, y, 14, 14, 466, 786, 30)) - 3; };
    r.fill({8, 8, 472, 792}, [&](float x, float y) { return frame_sd(x, y) - 2; }, rgb(8, 20, 60, 0.8f));
    r.fill({8, 8, 472, 792}, frame_sd, [](float, float y) { return mix(rgb(170, 235, 255), rgb(60, 150, 230), y / 800); });
    for (const Vec p : {Vec{14, 14}, Vec{466, 14}, Vec{14, 786}, Vec{466, 786}}) {
        circle(r, p.x, p.y, 11, rgb(20, 60, 140));
        glossy_sphere(r, p.x, p.y, 9, rgb(110, 225, 255));
        specular(r, p.x, p.y, 9);
    }
}

// Built from nested layers: shadow, light rim, then the blue face. The face is inset by 5 and its
// radius drops from 38 to 33 by the same amount, which keeps the rim equally thick round the
// corners.
void card(Raster& r) {
    const float w = static_cast<float>(card_width), h = 370;
    round_rect(r, 4, 10, w - 4, h, 38, rgb(0, 0, 0, 0.3f));
    round_rect(r, 2, 2, w - 2, h - 8, 38, rgb(170, 230, 255));
    gradient_round_rect(r, 7, 7, w - 7, h - 13, 33, rgb(44, 96, 196, 0.96f), rgb(18, 40, 116, 0.96f));
    r.fill({7, 7, w - 7, 130}, [=](float x, float y) { return sd_round_rect(x, y, 12, 12, w - 12, 130, 29); },
           [](float, float y) { return rgb(255, 255, 255, 0.16f * (1 - clamp01((y - 12) / 118))); });
    round_rect(r, 60, 178, w - 60, 182, 2, rgb(150, 210, 255, 0.45f));
    for (int i = 0; i < 3; ++i) {
        // Gives offsets of -18, 0 and 18 from the middle, so the dots sit evenly on the dividing
        // line, whose centre is y = 180.
        const float x = w / 2 + (static_cast<float>(i) - 1) * 18;
        circle(r, x, 180, 5, rgb(150, 215, 255));
    }
}

void new_best_badge(Raster& r) {
    const float c = 65;
    const auto burst = star_points(c, c, 62, 50, 16, 0);
    // The same burst grown by 2 in dark brown, painted first so that it remains as a rim around
    // the gold one. The bounds grow by 3 to hold it.
    r.fill(polygon_bounds(burst, 3), [&](float x, float y) { return sd_polygon(x, y, burst) - 2; }, rgb(120, 50, 0));
    r.fill(polygon_bounds(burst), [&](float x, float y) { return sd_polygon(x, y, burst); },
           [=](float, float y) { return mix(rgb(255, 240, 120), rgb(250, 150, 10), clamp01((y - 5) / 120)); });
    circle(r, c, c, 45, rgb(230, 40, 60));
    r.fill({c - 42, c - 42, c + 42, c + 42}, [=](float x, float y) { return sd_circle(x, y, c, c, 42); },
           [=](float, float y) { return mix(rgb(255, 100, 110), rgb(200, 20, 50), clamp01((y - c + 42) / 84)); });
    TextStyle st;
    st.top = rgb(255, 255, 255), st.bottom = rgb(255, 230, 150), st.outline = rgb(110, 10, 30), st.outline_width = 2.5f;
    draw_text_centred(r, "NEW", c, c - 15, 30, st);
    draw_text_centred(r, "BEST", c, c + 17, 27, st);
    // Comes last so that the highlight lies over the lettering as well as the red disc.
    specular(r, c, c, 42, 0.6f);
}

void score_table(Raster& r) {
    const float w = 470, head = static_cast<float>(score_heading_height);
    const float h = head + 400, top = static_cast<float>(score_background_yorigin) - 7;
    // The heading: two stars either side of the words.
    headline(r, "HIGH SCORES", w / 2, head * 0.5f, 64, 330, rgb(255, 246, 190), rgb(255, 160, 20));
    for (const float sx : {32.f, w - 32}) {
        const auto pts = star_points(sx, head * 0.5f, 22, 9, 5);
        r.fill(polygon_bounds(pts, 3), [&](float x, float y) { return sd_polygon(x, y, pts) - 2.5f; }, rgb(120, 60, 0));
        // The gradient covers the star's height: at 22 above the centre it is 0, at 22 below it is
        // 44 / 44 = 1.
        r.fill(polygon_bounds(pts), [&](float x, float y) { return sd_polygon(x, y, pts); },
               [=](float, float y) { return mix(rgb(255, 250, 200), rgb(255, 170, 20), clamp01((y - head * 0.5f + 22) / 44)); });
    }
    round_rect(r, 3, head + 6, w - 3, h, 26, rgb(0, 0, 0, 0.3f));
    round_rect(r, 1, head + 1, w - 1, h - 5, 26, rgb(150, 220, 255));
    gradient_round_rect(r, 5, head + 5, w - 5, h - 9, 22, rgb(36, 84, 180, 0.94f), rgb(16, 36, 104, 0.94f));
    // Gold, silver and bronze with dark numerals; the other ranks white on deep navy.
    static const Rgba medals[] = {rgb(255, 205, 40), rgb(214, 222, 236), rgb(222, 140, 66)};
    for (int i = 0; i < 10; ++i) {
        // Rows are 36 apart but 34 high, which leaves a gap of 2, and cy is the row's middle. The
        // fourth row (i = 3) starts at top + 108. Text placed over this table must keep the same
        // spacing.
        const float y0 = top + 36 * static_cast<float>(i), cy = y0 + 17;
        // Shades every second row, starting with the first, to guide the eye across.
        if (i % 2 == 0) round_rect(r, 10, y0, w - 10, y0 + 34, 12, rgb(255, 255, 255, 0.08f));
        const bool medal = i < 3;
        // medals has only three entries, so the index must stay behind this test.
        const Rgba m = medal ? medals[i] : rgb(14, 28, 76);
        circle(r, 29, cy, 14.5f, medal ? darken(m, 0.55f) : rgb(120, 170, 240));
        circle(r, 29, cy, 12.5f, m);
        if (medal) ring(r, 29, cy, 10.5f, 0.8f, lighten(m, 0.5f));
        TextStyle st;
        st.top = st.bottom = medal ? rgb(50, 24, 0) : rgb(255, 255, 255), st.outline_width = 0, st.gloss = 0;
        const std::string num = std::to_string(i + 1);
        // The tenth row holds two digits, so it uses a smaller size to fit the same disc.
        draw_text_centred(r, num, 29, cy, i == 9 ? 15.f : 18.f, st);
    }
}

}  // namespace

// Returns true when the sprite belongs here and has been drawn, and false without drawing
// otherwise. The frame is ignored, so every frame of these sprites looks the same.
bool draw_panel_family(Raster& r, Sprite s, int) {
    switch (s) {
        case Sprite::spr_game_over: game_over_panel(r); return true;
        case Sprite::spr_misc: card(r); return true;
        case Sprite::spr_game_over_tittle:
            headline(r, "GAME OVER", 260, title_lettering_y, 92, 450, rgb(255, 210, 150), rgb(235, 50, 40));
            return true;
        case Sprite::spr_new_hi_score: new_best_badge(r); return true;
        case Sprite::spr_pause_title:
            headline(r, "PAUSED", 215, 55, 96, 400, rgb(200, 250, 255), rgb(30, 150, 240));
            return true;
        case Sprite::spr_score_background: score_table(r); return true;
        default: return false;
    }
}

}  // namespace plk::art
