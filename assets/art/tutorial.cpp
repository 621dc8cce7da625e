// The nine tutorial illustrations, composed from the game's own sprites on a soft card.
#include "assets/art/font_strips.hpp"
#include "assets/art/recipes.hpp"
#include "assets/art/sprite_layout.hpp"
#include "assets/art/text.hpp"
#include "runtime/sprite.hpp"

namespace plk::art {
namespace {

using S = Sprite;
constexpr float pi = 3.14159265f;

// A text made of a strip's frames, centred on (cx, cy); a blank frame is a word space.
void strip_text(Raster& r, S strip, std::string_view text, float cx, float cy, float scale) {
    // An id that has no strip geometry draws nothing.
    const StripGeometry* g = strip_geometry(strip);
    if (!g) return;
    const auto spans = frame_spans(strip);
    // A character the strip lacks gives -1. Both loops below must skip it alike, or the measured
    // width and the drawn text would disagree.
    auto frame_of = [&](char c) { return static_cast<int>(g->chars.find(c)); };
    auto advance = [&](int f) {
        const FrameSpan sp = spans[static_cast<std::size_t>(f)];
        const float w = static_cast<float>(sp.right - sp.left);
        // The inked width plus a gap of 2, in strip units; a blank frame counts as 0.3 em, so at
        // em 40 a space takes 12 + 2 = 14.
        return (w > 0 ? w : g->em * 0.3f) + 2;
    };
    float width = 0;
    for (char c : text)
        if (const int f = frame_of(c); f >= 0) width += advance(f);
    float pen = cx - width * scale / 2;
    for (char c : text) {
        const int f = frame_of(c);
        if (f < 0) continue;
        const FrameSpan sp = spans[static_cast<std::size_t>(f)];
        // The frame is moved left by its blank margin, so that its ink, not its edge, starts at
        // the pen. Strips have their origin at the top left, hence half the scaled height is taken
        // off cy.
        place(r, strip, f, pen - static_cast<float>(sp.left) * scale, cy - g->height() * scale / 2, scale);
        pen += advance(f) * scale;
    }
}

// A pointing hand whose fingertip is at (x, y).
void hand(Raster& r, float x, float y, float s) {
    // Five overlapping rounded boxes form the silhouette; the first, the pointing finger, has its
    // top edge at y and is centred on x. `grow` widens the edges and the corner radii by the same
    // amount, which keeps the border even all round.
    auto shape = [&](float grow, Rgba c) {
        round_rect(r, x - 7 * s - grow, y - grow, x + 7 * s + grow, y + 36 * s + grow, 7 * s + grow, c);
        round_rect(r, x - 9 * s - grow, y + 22 * s - grow, x + 30 * s + grow, y + 62 * s + grow, 13 * s + grow, c);
        round_rect(r, x + 5 * s - grow, y + 18 * s - grow, x + 18 * s + grow, y + 38 * s + grow, 6 * s + grow, c);
        round_rect(r, x + 16 * s - grow, y + 22 * s - grow, x + 29 * s + grow, y + 42 * s + grow, 6 * s + grow, c);
        round_rect(r, x - 22 * s - grow, y + 30 * s - grow, x - 4 * s + grow, y + 46 * s + grow, 7 * s + grow, c);
    };
    // The two offsets cancel out: only the translucent shadow lies 4 * s lower, and the border and
    // the fill are placed from (x, y) again.
    r.push(0, 4 * s);
    shape(2.5f * s, rgb(0, 0, 0, 0.25f));
    r.push(0, -4 * s);
    shape(2.5f * s, rgb(30, 40, 70));
    // The whole border is painted before the whole fill, so no border line shows where the boxes
    // overlap.
    shape(0, rgb(255, 236, 214));
    round_rect(r, x - 3 * s, y + 3 * s, x + 3 * s, y + 10 * s, 2.5f * s, rgb(255, 255, 255, 0.8f));
}

void tap_ripple(Raster& r, float x, float y, float rad) {
    ring(r, x, y, rad, 2.5f, rgb(255, 255, 255, 0.8f));
    ring(r, x, y, rad * 0.6f, 2, rgb(255, 255, 255, 0.5f));
}

// Draws `n` evenly spaced rays from radius r0 to r1. They start at 10 degrees, so 8 rays stand at
// 10, 55, 100 and so on, clear of the axes.
void burst_lines(Raster& r, float x, float y, float r0, float r1, int n, Rgba c) {
    for (int i = 0; i < n; ++i) {
        const float a = (static_cast<float>(i) * 360.f / static_cast<float>(n) + 10) * pi / 180;
        segment(r, {x + r0 * std::cos(a), y + r0 * std::sin(a)}, {x + r1 * std::cos(a), y + r1 * std::sin(a)}, 3, c);
    }
}

// The tip is exactly at b. The two points must differ, because the direction is divided by their
// distance.
void arrow(Raster& r, Vec a, Vec b, Rgba c) {
    const float dx = b.x - a.x, dy = b.y - a.y, l = len(dx, dy), ux = dx / l, uy = dy / l;
    // The shaft stops 14 units short of the tip while the head reaches back 22, so they overlap by
    // 8 and no gap shows. From (210, 245) to (210, 300) the shaft ends at y 286, and the head's
    // base runs from x 196 to 224 at y 278.
    segment(r, a, {b.x - ux * 14, b.y - uy * 14}, 5, c);
    polygon(r, {{b.x, b.y}, {b.x - ux * 22 - uy * 14, b.y - uy * 22 + ux * 14}, {b.x - ux * 22 + uy * 14, b.y - uy * 22 - ux * 14}}, c);
}

void no_sign(Raster& r, float x, float y, float rad) {
    // The wider dark ring goes first and remains visible as a rim around the red one.
    ring(r, x, y, rad, 9, rgb(120, 0, 0, 0.6f));
    ring(r, x, y, rad, 7, rgb(235, 40, 40));
    // 0.7071 is the cosine of 45 degrees, so the bar's ends fall on the ring's circle.
    const float d = rad * 0.7071f;
    segment(r, {x - d, y - d}, {x + d, y + d}, 7, rgb(235, 40, 40));
}

// Paints one illustration in the 420-unit square, whose middle is `c`. What is placed later covers
// what came before, so hands, rays and signs follow the sprites they belong to. The caller passes
// only pages below the last frame, which leaves the ninth page, p = 8, to the default case.
void page(Raster& r, int p) {
    const float c = 210;
    switch (p) {
        case 0:
            place(r, S::spr_orange_bubble, 0, 100, 150, 0.8f);
            place(r, S::spr_blue_bubble, 0, 320, 130, 0.7f);
            place(r, S::spr_bubble, 0, 190, 285, 1.1f);
            tap_ripple(r, 200, 290, 40);
            hand(r, 205, 295, 1.6f);
            strip_text(r, S::spr_font_label, "+1", 300, 250, 1.3f);
            // The keyboard's way to pause, where a first-time player reads.
            strip_text(r, S::spr_font_letters, "ESC SPACE OR P: PAUSE", c, 38, 0.62f);
            break;
        case 1: {
            const S kinds[] = {S::spr_bubble, S::spr_orange_bubble, S::spr_blue_bubble, S::spr_yellow_bubble, S::spr_green_bubble};
            const char* labels[] = {"+1", "+2", "+3", "+4", "+5"};
            for (int i = 0; i < 5; ++i) {
                // Three bubbles above, at x 70, 210 and 350, and two below, moved by half a step
                // to x 140 and 280.
                const float x = 70 + 140 * static_cast<float>(i % 3) + (i >= 3 ? 70 : 0), y = i < 3 ? 120 : 290;
                place(r, kinds[i], 0, x, y, 0.78f);
                strip_text(r, S::spr_font_label, labels[i], x, y + 72, 1);
            }
            break;
        }
        case 2:
            place(r, S::spr_life_bubble, 1, c, 190, 1.6f);
            strip_text(r, S::spr_font_label_life, "+5", c + 110, 320, 1.6f);
            // A larger dark heart under a smaller bright one makes the border; the other hearts
            // are built the same way.
            heart(r, c - 120, 330, 56, rgb(120, 10, 40));
            heart(r, c - 120, 330, 46, rgb(255, 70, 110));
            hand(r, c + 20, 230, 1.5f);
            break;
        case 3:
            for (int i = 0; i < 5; ++i) {
                // Angles 200 to 340 in steps of 35 form an arch, as y grows downwards: the middle
                // one, 270 degrees, is the highest, at (210, 120). The arrow then leads from
                // inside the arch to the icon below.
                const float a = (200 + 35 * static_cast<float>(i)) * pi / 180;
                place(r, S::spr_bomb_detonator, 0, c + 150 * std::cos(a), 250 + 130 * std::sin(a), 0.7f);
            }
            arrow(r, {c, 245}, {c, 300}, rgb(255, 230, 80));
            place(r, S::spr_bomb_detonator_icon, 0, c, 350, 1.1f);
            break;
        case 4:
            place(r, S::spr_bomb_detonator_icon, 0, c - 40, 170, 2.3f);
            tap_ripple(r, c - 40, 190, 60);
            hand(r, c - 30, 200, 1.7f);
            place(r, S::spr_yellow_bubble, 0, 70, 330, 0.5f);
            place(r, S::spr_green_bubble, 0, 350, 320, 0.5f);
            // At scale 0.5 the bubble's image reaches 37.5 units from its centre, so rays from 45
            // to 60 stay outside it.
            burst_lines(r, 70, 330, 45, 60, 8, rgb(255, 255, 255, 0.8f));
            burst_lines(r, 350, 320, 45, 60, 8, rgb(255, 255, 255, 0.8f));
            break;
        case 5:
            place(r, S::spr_bomb, 0, 110, 170, 1.1f);
            // Three of the bomb's five frames: the first, the middle and the last, with the sign
            // over the last.
            place(r, S::spr_bomb, 2, 310, 170, 1.1f);
            place(r, S::spr_bomb, 4, c, 320, 1.1f);
            no_sign(r, c, 320, 78);
            break;
        case 6:
            place(r, S::spr_green_bubble, 0, 150, 200, 1.5f);
            // The rays start at 118, just beyond the 112.5 units that the bubble's image reaches
            // at scale 1.5.
            burst_lines(r, 150, 200, 118, 150, 12, rgb(255, 240, 200, 0.9f));
            place(r, S::spr_explosion_bomb, 1, 150, 200, 1.4f);
            heart(r, 320, 300, 76, rgb(120, 10, 40));
            heart(r, 320, 300, 64, rgb(255, 70, 110));
            strip_text(r, S::spr_font_label_life, "-1", 320, 380, 1.4f);
            break;
        case 7:
            // The lettering sits well below the image's origin: (153.67 - 75) * 0.75 = 59 units at
            // this scale, so the origin goes to y 51.
            place(r, S::spr_game_over_tittle, 0, c, 110 - (title_lettering_y - 75) * 0.75f, 0.75f);  // lettering at 110
            heart(r, c, 280, 150, rgb(60, 60, 80));
            heart(r, c, 280, 136, rgb(120, 130, 150));
            for (int i = 0; i < 6; ++i) {
                const float y = 220 + 22 * static_cast<float>(i);
                // Each piece starts where the last one ended, the side changing with the parity of
                // `i`, which gives one unbroken crack from y 220 to 352.
                segment(r, {c + (i % 2 ? -12.f : 12.f), y}, {c + (i % 2 ? 12.f : -12.f), y + 22}, 4, rgb(30, 30, 50));
            }
            strip_text(r, S::spr_font_life, "0", c + 110, 360, 1.4f);
            break;
        default:
            place(r, S::spr_share_button, 0, c, 190, 1.7f);
            hand(r, c + 30, 230, 1.5f);
            place(r, S::spr_hi_score_mini_button, 0, 80, 340, 0.6f);
            place(r, S::spr_submmit_hi_score_button, 0, 340, 340, 0.7f);
            break;
    }
}

// Past the last page: the player has seen it all.
void ready(Raster& r) {
    const float c = 210;
    glow(r, c, 200, 150, rgb(255, 240, 160, 0.45f), 1.5f);
    place(r, S::spr_play_button, 0, c, 230, 0.95f);
    for (int i = 0; i < 5; ++i) {
        // The arch of the detonator page again, here on a true circle around the button; the
        // middle star, at the top, is the largest.
        const float a = (200 + 35 * static_cast<float>(i)) * pi / 180;
        place(r, S::spr_star, 0, c + 150 * std::cos(a), 230 + 150 * std::sin(a), i == 2 ? 0.9f : 0.6f);
    }
    TextStyle st;
    st.top = rgb(255, 250, 210), st.bottom = rgb(255, 170, 30), st.outline = rgb(90, 40, 0), st.outline_width = 4;
    st.shadow_dy = 3, st.shadow = rgb(0, 0, 0, 0.3f);
    draw_text_centred(r, "READY!", c, 370, 64, st);
}

// One dot a page under the text plate, the current page's lit; past the last, all are.
void page_dots(Raster& r, int p, float y) {
    // The extra frame past the last page gets no dot, so there are 9.
    const int pages = tutorial_frames - 1;
    for (int i = 0; i < pages; ++i) {
        // Centred on x 210 with steps of 22: the first dot is at 122, the fifth at 210 and the
        // last at 298.
        const float x = 210 + (static_cast<float>(i) - (pages - 1) / 2.f) * 22;
        const bool lit = i == p || p >= pages;
        circle(r, x, y + 1, lit ? 7.5f : 5.5f, rgb(0, 10, 40, 0.4f));
        circle(r, x, y, lit ? 7 : 5, lit ? rgb(255, 214, 70) : rgb(200, 230, 255, 0.55f));
        if (lit) circle(r, x - 2, y - 2, 2.2f, rgb(255, 255, 255, 0.8f));
    }
}

}  // namespace

// Paints the card first, then the illustration, the text plate and the dots over it. Any `p` from
// the last frame upwards shows the closing picture, which has no text plate.
void draw_tutorial_page(Raster& r, int p) {
    const float s = static_cast<float>(tutorial_size), h = static_cast<float>(tutorial_height);
    round_rect(r, 6, 12, s - 6, s - 2, 40, rgb(0, 0, 0, 0.25f));
    // The first function gives the shape as a signed distance, the second its colour, which runs
    // from light at the top to darker blue at the bottom.
    r.fill({4, 4, s - 4, s - 8}, [=](float x, float y) { return sd_round_rect(x, y, 4, 4, s - 4, s - 8, 40); },
           [=](float, float y) { return mix(rgb(120, 210, 250, 0.5f), rgb(30, 90, 190, 0.5f), y / s); });
    // The absolute distance less 2 keeps only a band 2 units to either side of the inner outline.
    // That outline is inset by 6 with radius 38, so the band's outer edge meets the card's own,
    // inset by 4 with radius 40.
    r.fill({4, 4, s - 4, s - 8}, [=](float x, float y) { return std::abs(sd_round_rect(x, y, 6, 6, s - 6, s - 10, 38)) - 2; },
           rgb(200, 240, 255, 0.8f));
    if (p >= tutorial_frames - 1) {
        ready(r);
    } else {
        page(r, p);
        // The text plate: rows from y 609 to 733 on the field, image rows 449 to 573.
        const float top = 429, bottom = 568;
        // The pale box is 2 units larger on every side than the gradient one above it and shows as
        // a rim.
        round_rect(r, 2, top, s - 2, bottom, 24, rgb(150, 215, 255, 0.5f));
        gradient_round_rect(r, 4, top + 2, s - 4, bottom - 2, 22, rgb(12, 40, 100, 0.72f), rgb(6, 20, 60, 0.78f));
    }
    // At y 584 the dots stand below the plate, which ends at 568.
    page_dots(r, p, h - 16);
}

}  // namespace plk::art
